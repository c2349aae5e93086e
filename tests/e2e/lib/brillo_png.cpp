// The mean brightness of a rectangle of a picture the game wrote, for the end-to-end scripts
// that check lighting without pinning the whole picture.
//   brillo_png <picture> <x> <y> <w> <h>
// Prints the mean luminance of the rectangle's pixels as a whole number from 0 to 255. A picture
// that cannot be read, or a rectangle that is not wholly inside it, is exit 2.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "uso: brillo_png <foto> <x> <y> <ancho> <alto>\n");
        return 2;
    }
    const eng::Image img = eng::Image::load_png(argv[1]);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    if (img.empty()) {
        std::fprintf(stderr, "%s cannot be read\n", argv[1]);
        return 2;
    }
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > img.width() || y + h > img.height()) {
        std::fprintf(stderr, "rectangle %d,%d %dx%d is not inside the %dx%d picture\n", x, y, w, h, img.width(),
                     img.height());
        return 2;
    }
    double suma = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) suma += img.get_pixel(i, j).luminance();
    std::printf("%ld\n", std::lround(255.0 * suma / (static_cast<double>(w) * h)));
    return 0;
}
