// The route planner over small rooms: the path it finds, the nearest cell when none reaches
// the exit, a start above a deadly drop, ring pulls as edges, and its cap of cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/nivel/mapa/ayuda_mapa.h"
#include "piloto/modelo.h"
#include "piloto/ruta.h"

namespace {

using piloto::Modelo;
using piloto::Ruta;

struct Sala {
    Mapa mapa;
    piloto::TerrenoMapa terreno{&mapa};
    Modelo modelo;
    piloto::CacheJalones cache;
    explicit Sala(std::vector<std::string> filas) {
        mapa.cargar(mapa_prueba::sala(std::move(filas)), "");
        modelo.k = piloto::constantes_del_heroe();
        modelo.m = &terreno;
    }
    // The feet on the bottom of a cell, and the rectangle of an exit cell (the row above it too).
    static eng::Vec2 pies(int c, int f) { return Mapa::pies_celda({c, f}); }
    static eng::Rect2 salida(int c, int f) { return mapa_prueba::en_celdas(c, f - 1, 1, 2); }
};

std::string texto(const std::vector<Celda>& camino) {
    std::string s;
    for (const Celda& c : camino) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}

TEST(PilotoRuta, CaminoPorEscalonYHueco) {
    Sala s({
        "........................",
        "........................",
        "..........####..........",
        "..P.......####.......X..",
        "#########.##############",
    });
    Ruta r(s.modelo, s.cache);
    const std::vector<Celda> c = r.guia(Sala::pies(2, 3), Sala::salida(21, 3));
    ASSERT_GE(c.size(), 2u) << texto(c);
    EXPECT_EQ(c.front(), (Celda{2, 3}));
    EXPECT_LE(std::abs(c.back().x - 21), 1);
    // Every step is one of the edges the planner knows.
    for (size_t i = 1; i < c.size(); ++i) {
        const auto v = r.vecinas(c[i - 1]);
        EXPECT_NE(std::find(v.begin(), v.end(), c[i]), v.end()) << texto(c) << " at " << i;
    }
    // Up onto the block's top, two rows, on the way.
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const Celda& k) { return k.y == 1 && k.x >= 10 && k.x <= 13; }))
        << texto(c);
    EXPECT_TRUE(r.jalones.empty());
}

TEST(PilotoRuta, SinCaminoLlevaALaCeldaMasCercanaDeLaColumnaDeLaSalida) {
    struct Caso {
        const char* nombre;
        std::vector<std::string> filas;
        Celda fin;  // {-1, -1}: no path
    } casos[] = {
        {"un muro de cuatro filas: al pie",
         {"....................", "..........#.........", "..........#.........", "..........#.........",
          "..P.......#......X..", "####################"},
         {9, 4}},
        {"a igual columna, la más alta",
         {"..........#.........", "..........#.........", "..........#.........", ".........=#.........",
          "..P.......#......X..", "####################"},
         {9, 2}},
        {"nada más cerca que el comienzo",
         {"....................", "...#................", "...#................", "...#................",
          "..P#.............X..", "####################"},
         {-1, -1}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Sala s(k.filas);
        Ruta r(s.modelo, s.cache);
        const std::vector<Celda> c = r.guia(Sala::pies(2, 4), Sala::salida(17, 4));
        if (k.fin.x < 0) {
            EXPECT_TRUE(c.empty()) << texto(c);
        } else {
            ASSERT_FALSE(c.empty());
            EXPECT_EQ(c.back(), k.fin) << texto(c);
        }
    }
}

// In the air above a pit whose drop ends on spikes there is no start cell, so no path; the
// same pit with a floor has one.
TEST(PilotoRuta, SobreUnaCaidaALasPuasNoHayCamino) {
    const std::vector<std::string> puas{"....................", "....................", "....................",
                                        "....................", "......^.........X...", "####################"};
    Sala s(puas);
    Ruta r(s.modelo, s.cache);
    EXPECT_TRUE(r.guia(Sala::pies(6, 1), Sala::salida(16, 4)).empty());
    std::vector<std::string> sin = puas;
    sin[4][6] = '.';
    Sala t(sin);
    Ruta q(t.modelo, t.cache);
    EXPECT_FALSE(q.guia(Sala::pies(6, 1), Sala::salida(16, 4)).empty());
}

// A pit too wide to jump with a ring over it: the pull is an edge of the path, kept with its
// ring, and the ring edges of each cell are worked out once.
TEST(PilotoRuta, LasArgollasSonAristas) {
    Sala s({
        "..............................",
        "..............................",
        ".............o................",
        "..............................",
        "..............................",
        "..P.......................X...",
        "##########......##############",
    });
    const std::vector<eng::Vec2> argollas{Mapa::centro_celda({13, 2})};
    Ruta r(s.modelo, s.cache);
    const std::vector<Celda> sin = r.guia(Sala::pies(2, 5), Sala::salida(26, 5));
    ASSERT_FALSE(sin.empty());
    EXPECT_EQ(sin.back(), (Celda{9, 5})) << "without rings the far side cannot be reached";
    const std::vector<Celda> c = r.guia(Sala::pies(2, 5), Sala::salida(26, 5), argollas);
    ASSERT_GE(c.size(), 2u);
    EXPECT_LE(std::abs(c.back().x - 26), 1) << texto(c);
    ASSERT_EQ(r.jalones.size(), 1u);
    const piloto::PasoJalon& j = r.jalones.begin()->second;
    EXPECT_EQ(j.argolla, argollas[0]);
    EXPECT_EQ(j.dir, 1);
    EXPECT_GE(j.destino.x, 16);
    const size_t en_cache = s.cache.size();
    EXPECT_GT(en_cache, 0u);
    r.guia(Sala::pies(2, 5), Sala::salida(26, 5), argollas);
    EXPECT_EQ(s.cache.size(), en_cache);
}

// A room of open floor far larger than the cap: the search stops after 6000 cells and still
// leads to the nearest cell it took.
TEST(PilotoRuta, ElTopeDeCeldas) {
    std::vector<std::string> filas;
    const int ancho = 400;
    for (int f = 0; f < 60; ++f) filas.push_back(std::string(ancho, f % 2 ? '=' : '.'));  // a platform every other row
    filas.push_back(std::string(ancho, '#'));
    Sala s(filas);
    Ruta r(s.modelo, s.cache);
    const std::vector<Celda> c = r.guia(Sala::pies(2, 59), Sala::salida(ancho - 3, 59));
    EXPECT_EQ(r.tomadas, Ruta::MAX_CELDAS);
    ASSERT_GE(c.size(), 2u);
    EXPECT_GT(c.back().x, 2);
    EXPECT_LT(c.back().x, ancho - 4);
}

}  // namespace
