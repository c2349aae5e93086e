// Builds the game's pixel art from its text sources:
//   tools/arte/sprites/<name>.txt -> assets/sprites/<name>.png and <name>.json
//   tools/arte/tiles/<tema>.txt   -> assets/tiles/<tema>.png
//
//   construir_arte FUENTES ASSETS                 writes the pictures into ASSETS
//   construir_arte --comprobar FUENTES ASSETS TMP builds into TMP and compares with ASSETS
//   --hojas DIR (with either)                    also writes each picture at 4x into DIR, on a
//                                                dark ground with its frames marked, to look at
//
// The check fails when a committed picture or description differs from what its source makes,
// when one is missing, and when a picture under ASSETS/sprites or ASSETS/tiles has no source.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arte.h"
#include "engine/util/files.h"

namespace fs = std::filesystem;

namespace {

constexpr int TILE = 32;
// With 16 tiles of 32 pixels this makes each atlas 256 x 64.
constexpr int TILES_POR_FILA = 8;
constexpr int TILES = 16;

// One source to build. `carpeta` names the subfolder on both sides, under FUENTES and under
// ASSETS, and also decides which layout rules hold and whether a description is written.
struct Trabajo {
    std::string carpeta;  // "sprites" or "tiles"
    std::string nombre;
    fs::path fuente;
};

// An empty list can mean that there are no sources or that a name was refused, so the caller has
// to look at `err`, which is set only in the second case.
std::vector<Trabajo> listar(const fs::path& fuentes, std::string* err) {
    std::vector<Trabajo> v;
    for (const char* carpeta : {"sprites", "tiles"}) {
        const fs::path dir = fuentes / carpeta;
        // A folder that does not exist counts as one without sources. The loop below does not go
        // into subfolders.
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
            const std::string nombre = e.path().stem().string();
            // Names become file names in the game's lookups, which take only plain names.
            if (!eng::files::is_plain_name(nombre)) {
                *err = e.path().string() + ": el nombre solo puede tener a-z, 0-9 y _";
                return {};
            }
            v.push_back({carpeta, nombre, e.path()});
        }
    }
    // The order in which a directory is listed is not fixed. Sorting gives the same order of work
    // and messages on every run, sprites before tiles.
    std::sort(v.begin(), v.end(), [](const Trabajo& a, const Trabajo& b) {
        return a.carpeta != b.carpeta ? a.carpeta < b.carpeta : a.nombre < b.nombre;
    });
    return v;
}

// The layout rules of each kind of picture, beyond what the source format checks.
bool validar(const Trabajo& t, const arte::Fuente& f, std::string* err) {
    // An atlas has no description file beside it, so its layout must be the fixed one. A strip's
    // description gives the frame size and count but not the columns, so its frames have to lie in
    // one row; a `columnas` equal to the frame count means just that and is let through.
    if (t.carpeta == "tiles") {
        if (f.ancho != TILE || f.alto != TILE || f.cuadros != TILES || f.columnas != TILES_POR_FILA) {
            *err = " un atlas de tiles son 16 cuadros de 32 x 32 en columnas 8";
            return false;
        }
    } else if (f.columnas != 0 && f.columnas != f.cuadros) {
        *err = " una tira pone todos sus cuadros en una sola fila: quita 'columnas'";
        return false;
    }
    return true;
}

// Used for both modes: `assets` is the real folder when writing and TMP when checking. Messages
// name the source, as that is the file to edit.
bool escribir(const fs::path& assets, const Trabajo& t, const arte::Fuente& f, const eng::Image& img) {
    const fs::path dir = assets / t.carpeta;
    // The result is not looked at here: if the folder could not be made, save_png below fails and
    // reports it.
    eng::files::mkdirs(dir.string());
    std::string err;
    if (!img.save_png((dir / (t.nombre + ".png")).string(), &err)) {
        std::fprintf(stderr, "%s: %s\n", t.fuente.c_str(), err.c_str());
        return false;
    }
    if (t.carpeta == "sprites" && !eng::files::write_atomic((dir / (t.nombre + ".json")).string(), arte::descripcion(f))) {
        std::fprintf(stderr, "%s: no se pudo escribir la descripción\n", t.fuente.c_str());
        return false;
    }
    return true;
}

// A picture at 4x over a dark ground, a faint line between its frames (or tiles), to look at.
constexpr int ESCALA_HOJA = 4;
constexpr eng::Color FONDO_HOJA{0.16f, 0.14f, 0.2f};
constexpr eng::Color LINEA_HOJA{0.3f, 0.28f, 0.36f};

bool escribir_hoja(const fs::path& dir, const Trabajo& t, const arte::Fuente& f, const eng::Image& pintada) {
    const eng::Image img = pintada.scaled_nearest(ESCALA_HOJA);
    eng::Image hoja(img.width(), img.height(), FONDO_HOJA);
    hoja.blit(img, {0, 0, img.width(), img.height()}, 0, 0, true);
    const int fw = f.ancho * ESCALA_HOJA, fh = f.alto * ESCALA_HOJA;
    // Starts at the second frame, so the left edge gets no line. Each line is one pixel wide and
    // covers the first column of the frame to its right, a quarter of one enlarged pixel, so the
    // sheet keeps the size of the picture. The loop below does the same between rows.
    for (int x = fw; x < hoja.width(); x += fw) hoja.fill_rect({x, 0, 1, hoja.height()}, LINEA_HOJA);
    for (int y = fh; y < hoja.height(); y += fh) hoja.fill_rect({0, y, hoja.width(), 1}, LINEA_HOJA);
    // All sheets go into one folder, so the prefix keeps a tile atlas from overwriting the sheet
    // of a sprite with the same name.
    const std::string nombre = (t.carpeta == "tiles" ? "tiles_" : "") + t.nombre + "_4x.png";
    std::string err;
    // save_png is not reached when the folder cannot be made. `err` is then still empty, and the
    // message below uses that to tell the two failures apart.
    if (!eng::files::mkdirs(dir.string()) ||
        !hoja.save_png((dir / nombre).string(), &err, eng::Image::Png::Fast)) {
        std::fprintf(stderr, "%s: %s\n", (dir / nombre).c_str(), err.empty() ? "no se pudo crear la carpeta" : err.c_str());
        return false;
    }
    return true;
}

// Pixel by pixel: a PNG re-encoded by another library version still counts as the same picture.
std::string diferencia_png(const fs::path& hecho, const fs::path& guardado) {
    // An empty result means that the pictures are equal; otherwise the text names the first
    // difference found, row by row from the top. The sizes are compared before the pixels, since
    // the loops run over the size of `hecho` and read both.
    if (!fs::exists(guardado)) return "falta " + guardado.string();
    const eng::Image a = eng::Image::load_png(hecho.string(), true);
    const eng::Image b = eng::Image::load_png(guardado.string(), true);
    if (b.empty()) return "no se puede leer " + guardado.string();
    if (a.width() != b.width() || a.height() != b.height())
        return guardado.string() + " mide " + std::to_string(b.width()) + "x" + std::to_string(b.height()) +
               " y su fuente da " + std::to_string(a.width()) + "x" + std::to_string(a.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.get_rgba(x, y) != b.get_rgba(x, y))
                return guardado.string() + " difiere de su fuente en el píxel (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
    return "";
}

std::string diferencia_json(const fs::path& hecho, const fs::path& guardado) {
    if (!fs::exists(guardado)) return "falta " + guardado.string();
    // Both texts are parsed and compared as values, so spacing, line ends and the order of keys do
    // not count as a difference.
    const auto a = nlohmann::json::parse(eng::files::read_text(hecho.string()).value_or(""), nullptr, false);
    const auto b = nlohmann::json::parse(eng::files::read_text(guardado.string()).value_or(""), nullptr, false);
    if (a != b) return guardado.string() + " no es la descripción de su fuente: " + a.dump();
    return "";
}

// Expects TMP to hold a complete new build. It checks in both directions: first from each source
// to its saved files, then from each saved picture back to a source, which finds pictures whose
// source was removed or renamed. The result is the exit code of the program.
int comprobar(const fs::path& assets, const fs::path& tmp, const std::vector<Trabajo>& trabajos) {
    int fallos = 0;
    std::set<std::string> con_fuente;
    for (const Trabajo& t : trabajos) {
        // The key has the same form as `clave` in the second loop, folder, slash and file name;
        // the two must be changed together or every picture would seem to have no source.
        con_fuente.insert(t.carpeta + "/" + t.nombre + ".png");
        std::string d = diferencia_png(tmp / t.carpeta / (t.nombre + ".png"), assets / t.carpeta / (t.nombre + ".png"));
        // The description is looked at only when the picture matches, so a source adds one fault
        // at most. Tiles have none to compare.
        if (d.empty() && t.carpeta == "sprites")
            d = diferencia_json(tmp / t.carpeta / (t.nombre + ".json"), assets / t.carpeta / (t.nombre + ".json"));
        if (!d.empty()) {
            std::printf("ARTE distinto %s\n", d.c_str());
            ++fallos;
        }
    }
    for (const char* carpeta : {"sprites", "tiles"}) {
        const fs::path dir = assets / carpeta;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            // Only pictures are looked up here; descriptions and other files in the folder are
            // passed over.
            if (e.path().extension() != ".png") continue;
            const std::string clave = std::string(carpeta) + "/" + e.path().filename().string();
            if (con_fuente.count(clave)) continue;
            std::printf("ARTE sin_fuente %s\n", e.path().c_str());
            ++fallos;
        }
    }
    if (fallos == 0) std::printf("ARTE ok %zu\n", trabajos.size());
    else std::printf("ARTE %d fallos: reconstruye con 'cmake --build build --target arte' y revisa los dibujos\n", fallos);
    return fallos == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path hojas;
    // --hojas may stand anywhere, so it is removed together with its folder before the rest is
    // read by position. "--hojas H --comprobar F A T" becomes "--comprobar F A T", and once the
    // mode is taken off three names remain. The break is needed because erase moves the later
    // elements and the loop would go on with shifted positions.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--hojas" && i + 1 < args.size()) {
            hojas = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    const bool modo_comprobar = !args.empty() && args[0] == "--comprobar";
    if (modo_comprobar) args.erase(args.begin());
    // Exit code 2 marks a wrong call. Faults in the sources and differences found by the check
    // give 1.
    if (args.size() != (modo_comprobar ? 3u : 2u)) {
        std::fprintf(stderr,
                     "uso: construir_arte [--hojas DIR] FUENTES ASSETS\n"
                     "       construir_arte [--hojas DIR] --comprobar FUENTES ASSETS TMP\n");
        return 2;
    }
    const fs::path fuentes = args[0], assets = args[1];
    std::string err;
    const auto texto_paleta = eng::files::read_text((fuentes / "paleta.txt").string());
    if (!texto_paleta) {
        std::fprintf(stderr, "%s: no se puede leer\n", (fuentes / "paleta.txt").c_str());
        return 1;
    }
    const auto pal = arte::leer_paleta(*texto_paleta, &err);
    if (!pal) {
        // The message already begins with its line number, so no space follows the first colon and
        // the output reads file:line: reason.
        std::fprintf(stderr, "%s:%s\n", (fuentes / "paleta.txt").c_str(), err.c_str());
        return 1;
    }
    const auto trabajos = listar(fuentes, &err);
    // The test is on `err`, not on the list: having no sources at all is not a failure.
    if (!err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    const fs::path destino = modo_comprobar ? fs::path(args[2]) : assets;
    if (modo_comprobar) {
        std::error_code ec;
        // Deletes the TMP folder with everything in it, so the third argument must be a folder
        // kept for this purpose. Passing `ec` keeps a failure from throwing.
        fs::remove_all(destino, ec);
    }
    bool bien = true;
    // A faulty source does not stop the loop, so one run reports the faults of all sources. In
    // write mode the pictures of the good ones are therefore written even when the program ends
    // with 1.
    for (const Trabajo& t : trabajos) {
        const auto texto = eng::files::read_text(t.fuente.string());
        // The text is used only if it could be read, and validar below runs only on a source that
        // was parsed. Each step that fails leaves its reason in `err` for the one message below.
        const auto f = texto ? arte::leer_fuente(*texto, *pal, &err) : std::nullopt;
        if (!texto) err = "no se puede leer";
        if (!f || !validar(t, *f, &err)) {
            std::fprintf(stderr, "%s:%s\n", t.fuente.c_str(), err.c_str());
            bien = false;
            continue;
        }
        const eng::Image img = arte::pintar(*f, *pal);
        // The call stands to the left of && so that it runs even after an earlier failure; with
        // `bien` first, one bad source would stop all later pictures from being written. The sheet
        // below follows the same rule.
        bien = escribir(destino, t, *f, img) && bien;
        if (!hojas.empty()) bien = escribir_hoja(hojas, t, *f, img) && bien;
    }
    // The comparison needs every picture in TMP. After a failed build some could be missing there,
    // and the check would report differences that are not real.
    if (!bien) return 1;
    if (modo_comprobar) return comprobar(assets, destino, trabajos);
    std::printf("ARTE escrito %zu\n", trabajos.size());
    return 0;
}
