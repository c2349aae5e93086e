// The story pictures under the cutscenes' shot lists: every shot of the prologue, the ending, the
// credits and game over (and the prologue's stand-in for its third shot) is read from the tables
// the game plays, and its picture is looked at where the shot's layers draw: a lamp's flame is the
// brightest spot around its glow's centre, glowing eyes sit on bright red pixels, a coloured halo
// pulses over something of its own colour (game over's red moon), the ending's dissolving figure
// is dark on a lit floor, and the shot's camera frames a part of the picture with something in
// it, not a flat corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/util/files.h"
#include "pantallas/cine/tablas.h"

namespace {

using eng::Json;

double luminancia(const eng::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// A picture as the player would take it, in image units of a 640 x 360 frame.
struct Cuadro {
    eng::Image img;
    double k = 1.0;  // pixels per image unit
    eng::Color en(double x, double y) const {
        return img.get_pixel(static_cast<int>(x * k), static_cast<int>(y * k));
    }
    double lum(double x, double y) const { return luminancia(en(x, y)); }
};

const Cuadro& cuadro(const std::string& nombre) {
    static std::map<std::string, Cuadro> hechos;
    auto it = hechos.find(nombre);
    if (it == hechos.end()) {
        Cuadro c;
        c.img = eng::Image::load_png(eng::files::resource_root() + "/assets/" + nombre + ".png");
        c.k = c.img.empty() ? 1.0 : c.img.width() / 640.0;
        it = hechos.emplace(nombre, std::move(c)).first;
    }
    return it->second;
}

double num(const Json& v, size_t i) { return v.at(i).get<double>(); }

// Every shot of every list, with where it comes from for the messages; a shot's stand-in counts.
struct Plano {
    std::string donde;
    Json d;
};
std::vector<Plano> todos_los_planos() {
    std::vector<Plano> out;
    for (const char* lista : {"prologo", "final", "creditos", "gameover"}) {
        const Json& planos = cine::PLANOS()[lista];
        for (size_t i = 0; i < planos.size(); ++i) {
            const std::string donde = std::string(lista) + " " + std::to_string(i + 1);
            out.push_back({donde, planos[i]});
            if (planos[i].contains("si_falta")) out.push_back({donde + " (si_falta)", planos[i]["si_falta"]});
        }
    }
    return out;
}

TEST(CuadrosDeLasEscenas, CadaPlanoTieneSuCuadro) {
    const auto planos = todos_los_planos();
    ASSERT_GE(planos.size(), 26u);
    for (const Plano& p : planos) {
        const Cuadro& c = cuadro(p.d.at("img").get<std::string>());
        ASSERT_FALSE(c.img.empty()) << p.donde << ": no picture " << p.d["img"];
        EXPECT_EQ(c.img.width() * 9, c.img.height() * 16) << p.donde << ": not a 16:9 picture";
    }
}

TEST(CuadrosDeLasEscenas, LaLlamaDelCandilEsLoMasClaroAlrededor) {
    int vistos = 0;
    for (const Plano& p : todos_los_planos()) {
        const Cuadro& c = cuadro(p.d["img"].get<std::string>());
        for (const Json& capa : p.d["capas"]) {
            if (capa.value("tipo", "") != "candil") continue;
            ++vistos;
            const double x = num(capa["p"], 0), y = num(capa["p"], 1), r = capa.value("r", 60.0) / 3.0;
            const double centro = c.lum(x, y);
            double mas = 0.0;
            for (double dy = -r; dy <= r; dy += 1.0 / c.k)
                for (double dx = -r; dx <= r; dx += 1.0 / c.k) mas = std::max(mas, c.lum(x + dx, y + dy));
            EXPECT_GE(centro, 0.8) << p.donde << ": the lamp at (" << x << ", " << y << ") is not a flame";
            EXPECT_GE(centro, mas - 1e-6) << p.donde << ": something within " << r << " of the lamp at (" << x
                                          << ", " << y << ") is brighter than its flame";
        }
    }
    EXPECT_GE(vistos, 6);  // the prologue's lamps are there to be looked at
}

TEST(CuadrosDeLasEscenas, LosOjosBrillanEnRojo) {
    int vistos = 0;
    for (const Plano& p : todos_los_planos()) {
        const Cuadro& c = cuadro(p.d["img"].get<std::string>());
        for (const Json& capa : p.d["capas"]) {
            if (capa.value("tipo", "") != "ojos") continue;
            for (const Json& q : capa["puntos"]) {
                ++vistos;
                const eng::Color e = c.en(num(q, 0), num(q, 1));
                EXPECT_TRUE(e.r >= 0.75f && e.g <= 0.5f * e.r && e.b <= 0.5f * e.r)
                    << p.donde << ": the eye at (" << q[0] << ", " << q[1] << ") is (" << e.r << ", " << e.g << ", "
                    << e.b << ")";
            }
        }
    }
    EXPECT_GE(vistos, 5);
}

TEST(CuadrosDeLasEscenas, ElHaloCaeSobreAlgoDeSuColor) {
    int vistos = 0;
    for (const Plano& p : todos_los_planos()) {
        const Cuadro& c = cuadro(p.d["img"].get<std::string>());
        for (const Json& capa : p.d["capas"]) {
            if (capa.value("tipo", "") != "halo" || !capa.contains("color")) continue;
            ++vistos;
            const Json& h = capa["color"];
            const eng::Color e = c.en(num(capa["p"], 0), num(capa["p"], 1));
            // the halo's strongest channel is the picture's there too, and clearly so
            const float canal[3] = {e.r, e.g, e.b};
            const double halo[3] = {num(h, 0), num(h, 1), num(h, 2)};
            const int mayor = static_cast<int>(std::max_element(halo, halo + 3) - halo);
            for (int k = 0; k < 3; ++k) {
                if (k == mayor) continue;
                EXPECT_GT(canal[mayor], 1.4f * canal[k]) << p.donde << ": under the halo at (" << capa["p"][0] << ", "
                                                         << capa["p"][1] << ") the picture is (" << e.r << ", " << e.g
                                                         << ", " << e.b << ")";
            }
            EXPECT_GT(canal[mayor], 0.45f) << p.donde << ": the halo pulses over a dark spot";
        }
    }
    EXPECT_GE(vistos, 1);
}

TEST(CuadrosDeLasEscenas, LoQueSeDeshaceEsOscuroSobreSueloClaro) {
    int vistos = 0;
    for (const Plano& p : todos_los_planos()) {
        const Cuadro& c = cuadro(p.d["img"].get<std::string>());
        for (const Json& capa : p.d["capas"]) {
            if (capa.value("tipo", "") != "deshacer") continue;
            ++vistos;
            const Json& r = capa["rect"];
            const double x0 = num(r, 0), y0 = num(r, 1), w = num(r, 2), h = num(r, 3);
            int oscuros = 0, todos = 0, arriba_oscuros = 0;
            for (double y = y0; y < y0 + h; y += 1.0 / c.k)
                for (double x = x0; x < x0 + w; x += 1.0 / c.k) {
                    ++todos;
                    oscuros += c.lum(x, y) <= 0.28;
                }
            // Its dark pixels are painted over with the colours of the row two units above it,
            // which must be floor, not more of the figure.
            for (double x = x0; x < x0 + w; x += 1.0 / c.k) arriba_oscuros += c.lum(x, y0 - 2) <= 0.28;
            const double parte = static_cast<double>(oscuros) / todos;
            EXPECT_TRUE(parte >= 0.15 && parte <= 0.75) << p.donde << ": " << parte * 100 << " % of the region is dark";
            EXPECT_EQ(arriba_oscuros, 0) << p.donde << ": the row above the region has dark pixels";
        }
    }
    EXPECT_EQ(vistos, 1);
}

TEST(CuadrosDeLasEscenas, CadaCamaraEncuadraAlgo) {
    for (const Plano& p : todos_los_planos()) {
        const Cuadro& c = cuadro(p.d["img"].get<std::string>());
        for (const char* clave : {"de", "a"}) {
            if (!p.d.contains(clave)) continue;
            const Json& r = p.d[clave];
            const double x0 = num(r, 0), y0 = num(r, 1), w = num(r, 2), h = num(r, 3);
            double suma = 0, suma2 = 0;
            int n = 0;
            for (double y = y0; y < y0 + h; y += 2.0)
                for (double x = x0; x < x0 + w; x += 2.0) {
                    const double l = c.lum(x, y);
                    suma += l;
                    suma2 += l * l;
                    ++n;
                }
            const double media = suma / n, desvio = std::sqrt(std::max(0.0, suma2 / n - media * media));
            EXPECT_GE(desvio, 0.04) << p.donde << ": the camera's " << clave << " (" << r[0] << ", " << r[1] << ", "
                                    << r[2] << ", " << r[3] << ") frames a flat corner";
        }
    }
}

}  // namespace
