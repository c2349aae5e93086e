// The enemies' committed strips against the tables that play them and the days that send them:
// every row's frames exist and hold a figure, the looping rows (walks, crawls, flights) move
// through four entries or more, and every figure's edge stands out from the backdrop of each day
// it appears on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actores/enemigos/tipos.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "game/actores/enemigos/ayuda_enemigos.h"

namespace {

using enemigos_prueba::EscenaEnemigos;
using enemigos_prueba::SUELO;

const std::string RAIZ = std::string(EVA_TEST_DIR) + "/../";

struct Tira {
    int fw = 0, fh = 0, n = 0;
    eng::Image img;
    eng::Image cuadro(int k) const { return img.sub_image({k * fw, 0, fw, fh}); }
};

Tira leer_tira(const std::string& nombre) {
    Tira t;
    const std::string base = RAIZ + "assets/sprites/" + nombre;
    if (const auto texto = eng::files::read_text(base + ".json")) {
        const eng::Json d = eng::jsonu::parse(*texto);
        t.fw = static_cast<int>(eng::jsonu::num(d, "fw", 0));
        t.fh = static_cast<int>(eng::jsonu::num(d, "fh", 0));
        t.n = static_cast<int>(eng::jsonu::num(d, "n", 0));
    }
    t.img = eng::Image::load_png(base + ".png", true);
    return t;
}

// Luma of a colour as the eye weighs it (Rec. 601 weights on the stored values), 0 to 1.
float luma(eng::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The day's backdrop as it sits behind the play: the middle layer laid over the bottom of the
// far one; the median luma of the lower two thirds, where the fighters stand.
float luma_del_fondo(int dia) {
    char tema[8];
    std::snprintf(tema, sizeof tema, "j%02d", dia);
    eng::Image lejos = eng::Image::load_png(RAIZ + "assets/bg/" + tema + "_lejos.png", true);
    if (lejos.empty()) return -1;
    const eng::Image medio = eng::Image::load_png(RAIZ + "assets/bg/" + tema + "_medio.png", true);
    const int dy = lejos.height() - medio.height();
    for (int y = 0; y < medio.height(); ++y)
        for (int x = 0; x < std::min(medio.width(), lejos.width()); ++x) {
            const eng::Color m = medio.get_pixel(x, y), l = lejos.get_pixel(x, y + dy);
            lejos.set_pixel(x, y + dy, {l.r + (m.r - l.r) * m.a, l.g + (m.g - l.g) * m.a, l.b + (m.b - l.b) * m.a, 1});
        }
    std::vector<float> l;
    for (int y = lejos.height() / 3; y < lejos.height(); ++y)
        for (int x = 0; x < lejos.width(); ++x) l.push_back(luma(lejos.get_pixel(x, y)));
    std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
    return l[l.size() / 2];
}

// How much of a figure's edge stands out from a backdrop of luma `fondo`: an edge pixel (opaque,
// beside a clear one or the frame's border) stands out when it, or an opaque pixel next to it
// (the rim just inside the outline), differs from the backdrop by at least `diferencia`. The
// fraction of the edge that does.
constexpr float DIFERENCIA = 0.2f;
constexpr float PARTE_MINIMA = 0.6f;
float borde_que_resalta(const eng::Image& c, float fondo) {
    auto opaco = [&](int x, int y) { return x >= 0 && y >= 0 && x < c.width() && y < c.height() && c.get_pixel(x, y).a > 0.5f; };
    int borde = 0, resalta = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (!opaco(x, y)) continue;
            const int vecinos[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            bool es_borde = false;
            float mayor = std::abs(luma(c.get_pixel(x, y)) - fondo);
            for (const auto& v : vecinos) {
                if (!opaco(v[0], v[1])) es_borde = true;
                else mayor = std::max(mayor, std::abs(luma(c.get_pixel(v[0], v[1])) - fondo));
            }
            if (!es_borde) continue;
            ++borde;
            resalta += mayor >= DIFERENCIA;
        }
    return borde > 0 ? static_cast<float>(resalta) / static_cast<float>(borde) : 0.0f;
}

// The enemy types a day's rooms send: the legend letters and the ambush waves of its level file.
std::set<std::string> tipos_del_dia(int dia) {
    char nombre[32];
    std::snprintf(nombre, sizeof nombre, "data/niveles/j%02d.txt", dia);
    const auto texto = eng::files::read_text(RAIZ + nombre);
    std::set<std::string> tipos;
    if (!texto) return tipos;
    const std::set<std::string> conocidos(TIPOS_ENEMIGO.begin(), TIPOS_ENEMIGO.end());
    // Every run of lower-case letters and underscores is a word that may name a type.
    std::string palabra;
    for (const char c : *texto + " ") {
        if ((c >= 'a' && c <= 'z') || c == '_') {
            palabra += c;
        } else {
            if (conocidos.count(palabra)) tipos.insert(palabra);
            palabra.clear();
        }
    }
    return tipos;
}

class TirasEnemigos : public EscenaEnemigos {};

TEST_F(TirasEnemigos, CadaFilaTieneSuTiraSusCuadrosYLosBuclesSeMueven) {
    abrir_sala();
    for (std::string_view tv : TIPOS_ENEMIGO) {
        const std::string tipo(tv);
        SCOPED_TRACE(tipo);
        Enemigo* e = crear(tipo, {600, tipo == "murcielago" || tipo == "zamuro" || tipo == "anima" || tipo == "luzmala" ? 200.0f : SUELO});
        ASSERT_TRUE(e && e->spr);
        for (const auto& [fila, f] : e->spr->tabla()) {
            SCOPED_TRACE(fila + " -> " + f.tira);
            const Tira t = leer_tira(f.tira);
            ASSERT_FALSE(t.img.empty()) << f.tira << ".png";
            ASSERT_GT(t.n, 0);
            EXPECT_EQ(t.img.width(), t.fw * t.n);
            EXPECT_EQ(t.img.height(), t.fh);
            // The box the level tests hits against fits in the frame.
            EXPECT_GE(t.fw, e->tam.x);
            EXPECT_GE(t.fh, e->tam.y);
            for (int k : f.frames) EXPECT_LT(k, t.n) << "frame " << k;
            if (f.bucle && f.fps > 0 && t.n > 1) {  // a one-frame strip is a still picture
                const size_t entradas = f.frames.empty() ? static_cast<size_t>(t.n) : f.frames.size();
                EXPECT_GE(entradas, 4u) << "a looping row of fewer than four entries barely moves";
                std::set<int> distintos(f.frames.begin(), f.frames.end());
                if (!f.frames.empty()) {
                    EXPECT_GE(distintos.size(), 3u);
                }
            }
            for (int k = 0; k < t.n; ++k) EXPECT_FALSE(t.cuadro(k).used_rect().empty()) << "frame " << k << " is empty";
        }
    }
}

TEST(TirasEnemigosFondos, ElBordeDeCadaEnemigoResaltaSobreElFondoDeSusDias) {
    int vistos = 0;
    for (int dia = 1; dia <= 10; ++dia) {
        const float fondo = luma_del_fondo(dia);
        ASSERT_GE(fondo, 0) << "day " << dia << " has no backdrop";
        for (const std::string& tipo : tipos_del_dia(dia)) {
            // The evil light's strip is never shown: it is a skull and a flame drawn in code.
            if (tipo == "luzmala") continue;
            const Tira t = leer_tira("en_" + tipo);
            ASSERT_FALSE(t.img.empty()) << "en_" << tipo;
            for (int k = 0; k < t.n; ++k) {
                const float parte = borde_que_resalta(t.cuadro(k), fondo);
                EXPECT_GE(parte, PARTE_MINIMA) << "en_" << tipo << " frame " << k << " on day " << dia
                                               << " (backdrop luma " << fondo << ")";
            }
            ++vistos;
        }
    }
    EXPECT_GT(vistos, 10) << "the level files name the days' enemies";
}

TEST(TirasEnemigosFondos, LaMedidaDistingueUnaFiguraQueSeFundeDeUnaQueResalta) {
    // A 6 x 6 dark square with a 1-pixel outline: on a backdrop of its own darkness nothing of
    // its edge stands out; with a light rim inside the outline all of it does.
    auto figura = [](eng::Color relleno, eng::Color filo) {
        eng::Image c(8, 8);
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 7; ++x) c.set_pixel(x, y, x == 1 || y == 1 || x == 6 || y == 6 ? eng::Color{0.08f, 0.05f, 0.1f} : relleno);
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                if (x == 2 || y == 2 || x == 5 || y == 5) c.set_pixel(x, y, filo);
        return c;
    };
    const eng::Color oscuro{0.15f, 0.1f, 0.2f}, claro{0.7f, 0.55f, 0.85f};
    EXPECT_EQ(borde_que_resalta(figura(oscuro, oscuro), 0.12f), 0.0f);
    EXPECT_GE(borde_que_resalta(figura(oscuro, claro), 0.12f), 0.8f) << "all but the four corners";
    // On a light backdrop the dark outline alone is enough.
    EXPECT_EQ(borde_que_resalta(figura(oscuro, oscuro), 0.6f), 1.0f);
}

}  // namespace
