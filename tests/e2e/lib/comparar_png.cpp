// Compares a picture the game wrote with its reviewed golden image, for the end-to-end scripts.
//   comparar_png <picture> <golden> <tolerance> <max_bad> <diff_out>
// A pixel differs when any channel is off by more than <tolerance>; more than <max_bad> such
// pixels, or another size, is a mismatch: the picture is copied to <diff_out> for review and the
// exit code is 1. A missing or unreadable golden is exit 2. Only a match is exit 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "comun/diferencia_imagen.h"
#include "engine/render/image.h"
#include "engine/util/files.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "uso: comparar_png <foto> <golden> <tolerancia> <max_malos> <salida_diferencia>\n");
        return 2;
    }
    const std::string foto = argv[1], golden = argv[2], nueva = argv[5];
    const int tolerancia = std::atoi(argv[3]);
    const long max_malos = std::atol(argv[4]);
    if (!eng::files::exists(golden)) {
        std::fprintf(stderr, "no golden image %s\n", golden.c_str());
        return 2;
    }
    eng::Image ref = eng::Image::load_png(golden);
    eng::Image img = eng::Image::load_png(foto);
    if (ref.empty()) {
        std::fprintf(stderr, "golden image %s cannot be read\n", golden.c_str());
        return 2;
    }
    if (img.empty()) {
        std::fprintf(stderr, "picture %s cannot be read\n", foto.c_str());
        return 1;
    }
    if (img.width() != ref.width() || img.height() != ref.height()) {
        img.save_png(nueva);
        std::fprintf(stderr, "%s: size %dx%d differs from the golden's %dx%d; see %s\n", foto.c_str(), img.width(),
                     img.height(), ref.width(), ref.height(), nueva.c_str());
        return 1;
    }
    const golden::Diferencia d = golden::diferencia(img, ref, tolerancia);
    const long malos = d.malos;
    const int peor = d.peor;
    if (malos > max_malos) {
        img.save_png(nueva);
        std::fprintf(stderr, "%s: %ld pixels differ from %s (worst by %d); see %s\n", foto.c_str(), malos,
                     golden.c_str(), peor, nueva.c_str());
        return 1;
    }
    return 0;
}
