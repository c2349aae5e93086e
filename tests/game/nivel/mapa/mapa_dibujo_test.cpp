// The tile map's drawing: tile choice from neighbours and depth, flat colours without an atlas,
// margins, liquid phases, cracks and exit glows, repaints after a block breaks, and a headless
// frame through the real renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/nivel/mapa/ayuda_mapa.h"
#include "engine/core/camera2d.h"
#include "engine/core/canvas_drawer.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "game/ui/lienzo_prueba.h"
#include "nivel/mapa_dibujo.h"
#include "comun/golden.h"

using mapa_prueba::Escena;
using mapa_prueba::sala;

namespace {

constexpr int T = Mapa::T;

// The atlas of the tests: tile i is one flat colour of its own.
eng::Color color_tile(int i) { return eng::Color::bytes(16 * i + 8, 255 - 16 * i, (i * 53) % 256); }

// A resource tree holding the atlases "tiles/prueba.png" (256 x 64) and "tiles/chico.png" (too small).
struct Atlas {
    std::filesystem::path raiz;
    std::string raiz_antes;
    Atlas() {
        raiz = std::filesystem::temp_directory_path() / ("eva_mapa_" + std::to_string(::getpid()));
        std::filesystem::create_directories(raiz / "assets" / "tiles");
        eng::Image img(Mapa::ATLAS_ANCHO, Mapa::ATLAS_ALTO);
        for (int i = 0; i < 16; ++i) img.fill_rect({(i % 8) * T, (i / 8) * T, T, T}, color_tile(i));
        EXPECT_TRUE(img.save_png((raiz / "assets/tiles/prueba.png").string()));
        EXPECT_TRUE(img.sub_image({0, 0, 128, 64}).save_png((raiz / "assets/tiles/chico.png").string()));
        // "hierba": the grass tiles clear in their top 6 rows, the ceiling in its bottom 4, and
        // the block with one clear pixel in its row 10.
        for (int i : {Mapa::TI_SUELO_A, Mapa::TI_SUELO_B}) img.fill_rect({(i % 8) * T, (i / 8) * T, T, 6}, eng::TRANSPARENT);
        img.fill_rect({(Mapa::TI_TECHO % 8) * T, (Mapa::TI_TECHO / 8) * T + T - 4, T, 4}, eng::TRANSPARENT);
        img.set_pixel((Mapa::TI_BLOQUE % 8) * T + 20, 10, eng::TRANSPARENT);
        EXPECT_TRUE(img.save_png((raiz / "assets/tiles/hierba.png").string()));
        raiz_antes = eng::files::resource_root();
        eng::files::set_resource_root(raiz.string());
        G.reiniciar();
    }
    ~Atlas() {
        G.reiniciar();
        eng::files::set_resource_root(raiz_antes);
        std::filesystem::remove_all(raiz);
    }
};

// The pixel at a world point in the topmost picture of the back (or front) nodes that paints it.
eng::Color pixel(Mapa& m, eng::Vec2 p, bool frente = false, int fase = 0) {
    eng::Color out = eng::TRANSPARENT;
    for (TrozoMapa* t : frente ? m.frentes() : m.trozos()) {
        const eng::Image& img = t->imagen(fase);
        const eng::IRect a = t->area();
        eng::Color c = img.get_pixel(int(p.x) - a.x, int(p.y) - a.y);
        if (c.a > 0) out = c;
    }
    return out;
}

// The point at cell-local pixel (lx, ly) of a cell.
eng::Vec2 en(Celda c, int lx = 16, int ly = 16) { return {float(c.x * T + lx), float(c.y * T + ly)}; }

bool igual(eng::Color a, eng::Color b, int tol = 1) {
    return std::abs(a.r8() - b.r8()) <= tol && std::abs(a.g8() - b.g8()) <= tol && std::abs(a.b8() - b.b8()) <= tol &&
           std::abs(a.a8() - b.a8()) <= tol;
}

// Which atlas tile shows at a cell's centre (-1: none of them).
int tile_en(Mapa& m, Celda c, bool frente = false, int fase = 0) {
    const eng::Color p = pixel(m, en(c), frente, fase);
    for (int i = 0; i < 16; ++i)
        if (igual(p, color_tile(i))) return i;
    return -1;
}

eng::Color sobre(eng::Color fondo, eng::Color c) {
    return {fondo.r + (c.r - fondo.r) * c.a, fondo.g + (c.g - fondo.g) * c.a, fondo.b + (c.b - fondo.b) * c.a, 1};
}

std::string fila(int n, char c) { return std::string(n, c); }

class MapaDibujo : public ::testing::Test {
protected:
    void SetUp() override {
        EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer here");
    }
    Atlas atlas;
};

}  // namespace

// Depth is the fewest steps across or down the grid from a "#" cell to a cell of the room that
// is not solid (never through the room's edge), 255 beyond the deepest counted.
TEST_F(MapaDibujo, DepthCountsStepsToTheNearestOpenCell) {
    auto referencia = [](const std::vector<std::string>& f, int x, int y) {
        if (f[y][x] != '#') return 0;
        int mejor = 255;
        for (int yy = 0; yy < static_cast<int>(f.size()); ++yy)
            for (int xx = 0; xx < static_cast<int>(f[yy].size()); ++xx)
                if (f[yy][xx] != '#') mejor = std::min(mejor, std::abs(xx - x) + std::abs(yy - y));
        return mejor <= Mapa::PROFUNDIDAD_MAX ? mejor : 255;
    };
    std::vector<std::vector<std::string>> salas;
    uint32_t azar = 12345;
    for (int densidad : {50, 80, 95}) {
        std::vector<std::string> f(17, std::string(23, '#'));
        for (std::string& fila : f)
            for (char& c : fila) {
                azar = azar * 1103515245u + 12345u;
                if (static_cast<int>((azar >> 16) % 100) >= densidad) c = (azar >> 8) % 2 ? '.' : '=';
            }
        salas.push_back(f);
    }
    salas.push_back(std::vector<std::string>(9, std::string(14, '#')));  // no air at all
    std::vector<std::string> rincon(12, std::string(12, '#'));
    rincon[11][11] = '.';  // air in one corner only
    salas.push_back(rincon);
    for (const auto& f : salas) {
        Escena e(sala(f), "prueba");
        for (int y = 0; y < static_cast<int>(f.size()); ++y)
            for (int x = 0; x < static_cast<int>(f[y].size()); ++x)
                ASSERT_EQ(e.mapa->profundidad({x, y}), referencia(f, x, y)) << x << "," << y << "\n" << f[0];
    }
}

TEST_F(MapaDibujo, GroundTilesFollowNeighboursAndDepth) {
    // A solid mass 9 cells thick between two air rows.
    std::vector<std::string> filas{"..."};
    for (int i = 0; i < 9; ++i) filas.push_back("###");
    filas.push_back("...");
    Escena e(sala(filas), "prueba");
    Mapa& m = *e.mapa;
    ASSERT_TRUE(m.hay_atlas());
    const std::vector<int> profundidad = {1, 2, 3, 4, 255, 4, 3, 2, 1};
    // The variants worked out from the cells' hashes: row 1 hashes odd (surface A); rows 2 and 8
    // hash to multiples of 3 (fill B), rows 3 and 7 do not (fill A).
    const std::vector<int> tiles = {Mapa::TI_SUELO_A,   Mapa::TI_RELLENO_B, Mapa::TI_RELLENO_A,
                                    Mapa::TI_PROFUNDO,  Mapa::TI_PROFUNDO,  Mapa::TI_PROFUNDO,
                                    Mapa::TI_RELLENO_A, Mapa::TI_RELLENO_B, Mapa::TI_TECHO};
    for (int y = 1; y <= 9; ++y) {
        EXPECT_EQ(m.profundidad({1, y}), profundidad[y - 1]) << y;
        EXPECT_EQ(tile_en(m, {1, y}), tiles[y - 1]) << "row " << y;
    }
    EXPECT_EQ(Mapa::hash_celda(1, 1), 1586519383);
    EXPECT_EQ(Mapa::hash_celda(1, 2), 1576639734);
    EXPECT_EQ(Mapa::hash_celda(0, 0), 1540483477);
    EXPECT_EQ(Mapa::hash_celda(1, 0), 1605836232);
    EXPECT_EQ(Mapa::hash_celda(5, 3), 1319562649);

    // Surface strips: the ceiling row gets a bottom strip; cells at the room's sides get none.
    EXPECT_TRUE(igual(pixel(m, en({1, 9}, 16, 30)), sobre(color_tile(Mapa::TI_TECHO), Mapa::COL_BORDE)));
    EXPECT_TRUE(igual(pixel(m, en({0, 5}, 0, 16)), color_tile(Mapa::TI_PROFUNDO)));

    // A "#" in the top row with air below is a ceiling, never a surface.
    Escena techo(sala({"#..", "...", "###"}), "prueba");
    EXPECT_EQ(tile_en(*techo.mapa, {0, 0}), Mapa::TI_TECHO);
    EXPECT_TRUE(igual(pixel(*techo.mapa, en({0, 0}, 16, 30)), sobre(color_tile(Mapa::TI_TECHO), Mapa::COL_BORDE)));
    EXPECT_TRUE(igual(pixel(*techo.mapa, en({0, 0}, 31, 10)), sobre(color_tile(Mapa::TI_TECHO), Mapa::COL_BORDE)))
        << "open on the right: a side strip";
    EXPECT_TRUE(igual(pixel(*techo.mapa, en({0, 0}, 0, 10)), color_tile(Mapa::TI_TECHO))) << "outside covers";
}

TEST_F(MapaDibujo, SymbolTilesAndWallBackdrop) {
    Escena e(sala({".:=^|oB:.", "#########"}), "prueba");
    Mapa& m = *e.mapa;
    struct Caso {
        Celda c;
        int tile;
    };
    for (const Caso& c : std::vector<Caso>{{{2, 0}, Mapa::TI_PLATAFORMA},
                                           {{3, 0}, Mapa::TI_PUAS},
                                           {{4, 0}, Mapa::TI_COLUMNA},
                                           {{5, 0}, Mapa::TI_ARGOLLA},
                                           {{6, 0}, Mapa::TI_BLOQUE},
                                           {{0, 0}, -1}})
        EXPECT_EQ(tile_en(m, c.c), c.tile) << c.c.x;
    // The wall tile of ":" itself shows its hash variant: 1605836232 is not a multiple of 5.
    EXPECT_EQ(tile_en(m, {1, 0}), Mapa::TI_PARED_A);
}

TEST_F(MapaDibujo, FlatColoursWithoutAtlas) {
    const auto s = sala({"X..=^|oB.", "...:..:..", "#########"});
    for (const char* tema : {"", "sin_atlas", "chico", "../prueba"}) {
        eng::set_warnings_quiet(true);
        Escena e(s, tema);
        eng::set_warnings_quiet(false);
        Mapa& m = *e.mapa;
        EXPECT_FALSE(m.hay_atlas()) << tema;
        struct Caso {
            const char* que;
            eng::Vec2 p;
            eng::Color color;
        };
        const std::vector<Caso> casos = {
            {"grass on the surface", en({0, 2}, 1, 2), Mapa::COL_PASTO},
            {"line under the grass", en({0, 2}, 1, 6), Mapa::COL_PASTO.darkened(0.45f)},
            {"soil below the grass", en({0, 2}, 1, 30), Mapa::COL_SUELO},
            {"plank", en({3, 0}, 5, 4), Mapa::COL_MADERA},
            {"plank's lit top", en({3, 0}, 5, 0), Mapa::COL_MADERA.lightened(0.25f)},
            {"plank's dark line", en({3, 0}, 5, 7), Mapa::COL_MADERA.darkened(0.5f)},
            {"spike", en({4, 0}, 4, 30), Mapa::COL_PUAS},
            {"shaft", en({5, 0}, 16, 16), Mapa::COL_COLUMNA},
            {"shaft's lit edge", en({5, 0}, 10, 16), Mapa::COL_COLUMNA.lightened(0.15f)},
            {"ring hanger", en({6, 0}, 15, 2), Mapa::COL_HIERRO.darkened(0.4f)},
            {"ring", en({6, 0}, 22, 16), Mapa::COL_HIERRO},
            {"block", en({7, 0}, 8, 8), Mapa::COL_BLOQUE},
            {"block outline", en({7, 0}, 0, 8), Mapa::COL_BLOQUE.darkened(0.4f)},
            {"block mortar", en({7, 0}, 8, 16), Mapa::COL_BLOQUE.darkened(0.3f)},
            {"wall backdrop", en({3, 1}, 16, 16), Mapa::COL_PARED},
        };
        for (const Caso& c : casos) EXPECT_TRUE(igual(pixel(m, c.p), c.color)) << tema << ": " << c.que;
        EXPECT_EQ(pixel(m, en({5, 0}, 4, 16)).a, 0.0f) << "beside the shaft";
        EXPECT_EQ(pixel(m, en({4, 0}, 4, 10)).a, 0.0f) << "above the spikes' tips";
        EXPECT_EQ(pixel(m, en({6, 0}, 16, 16)).a, 0.0f) << "inside the ring";
    }
}

TEST_F(MapaDibujo, CracksAndExitGlowWithOrWithoutAtlas) {
    std::vector<std::string> filas(12, "...");
    filas[3] = ".B.";
    filas[10] = ".X.";
    filas[11] = "###";
    for (const char* tema : {"prueba", ""}) {
        Escena e(sala(filas), tema);
        Mapa& m = *e.mapa;
        const eng::Color bloque = *tema ? color_tile(Mapa::TI_BLOQUE) : Mapa::COL_BLOQUE;
        EXPECT_TRUE(igual(pixel(m, en({1, 3}, 6, 3)), bloque));
        m.agrietar({1, 3});
        const eng::Color grieta{0.05f, 0.03f, 0.05f, 0.8f};
        EXPECT_TRUE(igual(pixel(m, en({1, 3}, 6, 3)), sobre(bloque, grieta))) << tema;
        EXPECT_TRUE(igual(pixel(m, en({1, 3}, 27, 15)), sobre(bloque, grieta))) << tema;

        // The exit in the top row of the second chunk row glows into the cell above it.
        const TrozoMapa* abajo = m.trozo_de({1, 10});
        ASSERT_NE(abajo, m.trozo_de({1, 9}));
        const eng::Color centro = pixel(m, en({1, 9}, 16, 16)), borde = pixel(m, en({1, 9}, 5, 16));
        EXPECT_NEAR(centro.a, 1 - 0.95f * 0.915f * 0.88f * 0.845f, 0.01f) << tema;
        EXPECT_NEAR(borde.a, 0.05f, 0.01f) << tema;
        EXPECT_EQ(pixel(m, en({1, 9}, 2, 16)).a, 0.0f);
        EXPECT_EQ(pixel(m, en({1, 8}, 16, 16)).a, 0.0f) << "two cells tall";
    }
}

TEST_F(MapaDibujo, BreakingABlockRepaintsItsNeighbours) {
    // Thirty columns, so chunks (0,0), (1,0) and (2,0) stand side by side.
    std::vector<std::string> filas{fila(30, '.'), "." + fila(11, '#') + fila(18, '.'),
                                   "." + fila(8, '#') + "#B#" + fila(18, '.'), fila(30, '#')};
    filas[2][1] = 'B';
    Escena e(sala(filas), "prueba");
    Mapa& m = *e.mapa;
    for (TrozoMapa* t : m.trozos()) t->imagen();
    const eng::Color suelo_sin_borde = pixel(m, en({1, 1}, 16, 30));
    EXPECT_TRUE(igual(pixel(m, en({2, 2}, 1, 16)), pixel(m, en({2, 2}, 16, 16)))) << "a block covers";

    m.romper({1, 2});
    ASSERT_EQ(m.trozos().size(), 3u);
    EXPECT_TRUE(m.trozos()[0]->pendiente());
    EXPECT_FALSE(m.trozos()[1]->pendiente());
    EXPECT_FALSE(m.trozos()[2]->pendiente());
    const int antes = m.trozos()[0]->pintadas();
    const int arriba = tile_en(m, {1, 1});
    EXPECT_TRUE(arriba == Mapa::TI_SUELO_A || arriba == Mapa::TI_SUELO_B) << "still a surface tile: " << arriba;
    EXPECT_TRUE(igual(pixel(m, en({1, 1}, 16, 30)), sobre(suelo_sin_borde, Mapa::COL_BORDE))) << "now open below";
    EXPECT_TRUE(igual(pixel(m, en({2, 2}, 1, 16)), sobre(pixel(m, en({2, 2}, 16, 16)), Mapa::COL_BORDE)))
        << "now open on the left";
    EXPECT_EQ(pixel(m, en({1, 2})).a, 0.0f) << "the broken cell is air";
    EXPECT_EQ(m.trozos()[0]->pintadas(), antes + 1);

    // A block on a chunk's edge repaints the chunk next to it too.
    m.romper({10, 2});
    EXPECT_TRUE(m.trozos()[0]->pendiente() && m.trozos()[1]->pendiente());
    EXPECT_FALSE(m.trozos()[2]->pendiente());
}

TEST_F(MapaDibujo, MarginsOfNarrowAndWideRooms) {
    auto sala_de = [](int ancho) { return sala({fila(ancho, '.'), fila(ancho, '.'), fila(ancho, '#')}); };
    {
        Escena e(sala_de(27), "prueba");  // 864 px: solid sides
        Mapa& m = *e.mapa;
        ASSERT_TRUE(m.lados_llenos());
        for (Celda c : std::vector<Celda>{{-1, -7}, {-5, 0}, {27, -7}, {31, 7}, {-5, 7}, {3, 3}, {3, 7}, {-1, 1}})
            EXPECT_EQ(tile_en(m, c), Mapa::TI_PROFUNDO) << c.x << "," << c.y;
        for (Celda c : std::vector<Celda>{{-6, 0}, {-1, -8}, {32, 7}, {3, 8}, {-1, 8}, {3, -1}, {3, 1}})
            EXPECT_EQ(pixel(m, en(c)).a, 0.0f) << c.x << "," << c.y;
    }
    {
        Escena e(sala_de(28), "prueba");  // 896 px: the sides copy the edge cells
        Mapa& m = *e.mapa;
        ASSERT_FALSE(m.lados_llenos());
        for (Celda c : std::vector<Celda>{{-1, 2}, {-5, 6}, {32, 2}, {30, 7}, {10, 5}})
            EXPECT_EQ(tile_en(m, c), Mapa::TI_PROFUNDO) << c.x << "," << c.y;
        for (Celda c : std::vector<Celda>{{-1, 0}, {-1, 1}, {-1, -1}, {-6, 2}, {33, 2}, {10, 8}})
            EXPECT_EQ(pixel(m, en(c)).a, 0.0f) << c.x << "," << c.y;
    }
}

TEST_F(MapaDibujo, LiquidSurfaceBodyMarginsAndPhase) {
    // Wide room: liquid at the left edge and in the bottom row continues into the margins.
    Escena e(sala({fila(30, '.'), "~~~" + fila(27, '.'), "~~~" + fila(27, '#')}), "prueba");
    Mapa& m = *e.mapa;
    ASSERT_EQ(m.frentes().size(), 1u);
    EXPECT_EQ(m.frentes()[0]->z_index, Mapa::Z_FRENTE);
    EXPECT_EQ(tile_en(m, {0, 1}, true, 0), Mapa::TI_LIQ_A);
    EXPECT_EQ(tile_en(m, {1, 1}, true, 0), Mapa::TI_LIQ_B);
    EXPECT_EQ(tile_en(m, {0, 1}, true, 1), Mapa::TI_LIQ_B) << "the crests swap";
    EXPECT_EQ(tile_en(m, {1, 2}, true), Mapa::TI_LIQ_RELLENO);
    for (Celda c : std::vector<Celda>{{-1, 1}, {-5, 2}, {1, 3}, {2, 7}, {-3, 7}})
        EXPECT_EQ(tile_en(m, c, true), Mapa::TI_LIQ_RELLENO) << c.x << "," << c.y;
    for (Celda c : std::vector<Celda>{{-1, 0}, {1, 8}, {3, 3}, {-6, 1}})
        EXPECT_EQ(pixel(m, en(c), true).a, 0.0f) << c.x << "," << c.y;
    EXPECT_EQ(pixel(m, en({1, 1})).a, 0.0f) << "liquid is not drawn by the back chunks";

    // The phase flips every 0.42 s of frame time.
    EXPECT_TRUE(m.is_processing());
    EXPECT_EQ(m.fase_liquido(), 0);
    for (int i = 0; i < 25; ++i) e.cuadro(1.0 / 60);
    EXPECT_EQ(m.fase_liquido(), 0);
    e.cuadro(1.0 / 60);
    EXPECT_EQ(m.fase_liquido(), 1);

    // Narrow room: the solid sides stay rock, with no liquid in front of them.
    Escena n(sala({"....", "~~..", "~~##"}), "prueba");
    EXPECT_EQ(pixel(*n.mapa, en({-1, 1}), true).a, 0.0f);
    EXPECT_EQ(tile_en(*n.mapa, {-1, 1}), Mapa::TI_PROFUNDO);
    EXPECT_EQ(tile_en(*n.mapa, {0, 4}, true), Mapa::TI_LIQ_RELLENO);

    Escena seco(sala({"..", "##"}));
    EXPECT_TRUE(seco.mapa->frentes().empty());
    EXPECT_FALSE(seco.mapa->is_processing());

    // Without an atlas: flat liquid below 5 px, crests of 2 px that move up and down.
    Escena plano(sala({"~~", "~~"}));
    Mapa& p = *plano.mapa;
    EXPECT_TRUE(igual(pixel(p, en({0, 0}, 1, 20), true), Mapa::COL_LIQUIDO));
    EXPECT_TRUE(igual(pixel(p, en({0, 1}, 1, 1), true), Mapa::COL_LIQUIDO)) << "body";
    const eng::Color cresta = Mapa::COL_LIQUIDO.lightened(0.35f);
    EXPECT_TRUE(igual(pixel(p, en({0, 0}, 1, 3), true, 0), cresta));
    EXPECT_EQ(pixel(p, en({0, 0}, 1, 5), true, 0).a, 1.0f);
    EXPECT_TRUE(igual(pixel(p, en({0, 0}, 9, 5), true, 0), cresta));
    EXPECT_EQ(pixel(p, en({0, 0}, 9, 3), true, 0).a, 0.0f);
    EXPECT_TRUE(igual(pixel(p, en({0, 0}, 1, 5), true, 1), cresta)) << "phase B swaps the crests";
}

TEST_F(MapaDibujo, DarkBandAndStablePictures) {
    const auto filas = std::vector<std::string>{"..#..", "#####"};
    Escena oscura(sala(filas, {{"oscuro", "1"}}));
    auto* banda = dynamic_cast<BandaOscura*>(oscura.mapa->child(2));
    ASSERT_NE(banda, nullptr) << "after the bodies, before the chunks";
    EXPECT_EQ(oscura.mapa->child(3), oscura.mapa->trozos()[0]->parent()) << "the first block of chunks";
    for (const char* valor : {"0", "si", "11"}) {
        Escena e(sala(filas, {{"oscuro", valor}}));
        EXPECT_FALSE(e.mapa->oscuro()) << valor;
        for (int i = 0; i < e.mapa->child_count(); ++i)
            EXPECT_EQ(dynamic_cast<BandaOscura*>(e.mapa->child(i)), nullptr) << valor;
    }

    // The same room always draws the same pictures.
    Escena a(sala({"......", ".####.", "######", "######"}));
    Escena b(sala({"......", ".####.", "######", "######"}));
    const eng::Image& ia = a.mapa->trozos()[0]->imagen();
    const eng::Image& ib = b.mapa->trozos()[0]->imagen();
    ASSERT_EQ(ia.width(), ib.width());
    EXPECT_EQ(0, std::memcmp(ia.data(), ib.data(), size_t(ia.width()) * ia.height() * 4));
}

TEST_F(MapaDibujo, HeadlessFrameDrawsGroundAndLiquidOverActors) {
    // A red actor behind the liquid (its layer is below the front nodes) and one in front.
    struct Actor : eng::Node2D {
        eng::Rect2 r;
        void _draw(eng::Canvas& c) override { c.rect(r, {1, 0, 0, 1}); }
    };
    std::vector<std::string> filas(9, fila(20, '.'));
    filas[8][18] = 'X';
    filas.push_back("#####~~~############");
    filas.push_back(fila(20, '#'));
    for (const char* tema : {"", "prueba"}) {
        Escena e(sala(filas), tema);
        auto* detras = e.arbol.root()->make_child<Actor>();
        detras->r = {5 * T + 4.0f, 9 * T + 8.0f, 20, 20};
        auto* delante = e.arbol.root()->make_child<Actor>();
        delante->r = {6 * T + 4.0f, 9 * T + 8.0f, 20, 20};
        delante->z_index = Mapa::Z_FRENTE + 1;
        e.cuadro();
        eng::CanvasDrawer dibujante;
        const eng::Image img = ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) {
            dibujante.draw(e.arbol, c, {640, 360}, nullptr);
        });
        ASSERT_EQ(img.width(), 640);
        const bool con_atlas = *tema != 0;
        // Both surface cells below hash even: surface variant B.
        const eng::Color superficie = con_atlas ? color_tile(Mapa::TI_SUELO_B) : Mapa::COL_PASTO;
        EXPECT_TRUE(igual(img.get_pixel(10, 9 * T + 2), superficie, 2)) << tema;
        const eng::Color bajo_liquido =
            con_atlas ? color_tile(Mapa::TI_SUELO_B) : Mapa::COL_PASTO;
        EXPECT_TRUE(igual(img.get_pixel(5 * T + 10, 10 * T + 2), bajo_liquido, 2)) << tema << ": ground under liquid";
        EXPECT_TRUE(igual(img.get_pixel(5 * T + 10, 9 * T + 20),
                          con_atlas ? color_tile(Mapa::TI_LIQ_B) : Mapa::COL_LIQUIDO, 2))
            << tema << ": the liquid covers the actor behind it";
        EXPECT_TRUE(igual(img.get_pixel(6 * T + 10, 9 * T + 20), {1, 0, 0, 1}, 2)) << tema;
        EXPECT_GT(img.get_pixel(18 * T + 16, 7 * T + 16).r, 0.2f) << tema << ": the exit glows";
        EXPECT_TRUE(igual(img.get_pixel(300, 100), eng::BLACK, 2)) << "air";
    }
}

// The rows the back chunks paint opaque across a span of columns, worked out from the cells: on
// the "hierba" atlas the grass covers its rows 6 to 31, the ceiling its rows 0 to 27; holes,
// blocks (and their breaking), margins beside and below the room, and a span reaching past the
// margins. A wide room of 30 x 5: air, air, ground, ground with a hole at column 10 and a
// block at 12, ground; its bottom margin (rows 5 to 9) is deep ground.
TEST_F(MapaDibujo, OpaqueRowsFromTheCells) {
    using Filas = std::vector<std::pair<int, int>>;
    std::string con_hueco = fila(30, '#');
    con_hueco[10] = '.';
    con_hueco[12] = 'B';
    const auto ancha = sala({fila(30, '.'), fila(30, '.'), fila(30, '#'), con_hueco, fila(30, '#')});
    struct Caso {
        const char* tema;
        int x0, x1;
        Filas esperadas;
    };
    const Caso casos[] = {
        {"hierba", 0, 640, {{70, 96}, {134, 320}}},   // the hole leaves its row out, grass below it
        {"hierba", 416, 640, {{70, 96}, {96, 128}, {128, 320}}},  // past the hole and the block: one run
        {"hierba", 351, 640, {{70, 96}, {134, 320}}},  // one pixel of the hole's column is enough
        {"hierba", -160, 100, {{70, 320}}},          // the left margin is deep ground beside the ground
        {"hierba", -161, 100, {}},                    // nothing is painted past the margin
        {"", 0, 640, {{64, 96}, {128, 320}}},         // flat tiles are opaque whole
    };
    for (const Caso& k : casos) {
        Escena e(ancha, k.tema);
        Filas f;
        e.mapa->filas_opacas(k.x0, k.x1, -100, 400, f);
        // Adjacent ranges come merged.
        Filas esperadas;
        for (const auto& r : k.esperadas) {
            if (!esperadas.empty() && esperadas.back().second == r.first) esperadas.back().second = r.second;
            else esperadas.push_back(r);
        }
        EXPECT_EQ(f, esperadas) << k.tema << " " << k.x0 << ".." << k.x1;
        // Cut to the rows asked for.
        e.mapa->filas_opacas(k.x0, k.x1, 80, 140, f);
        Filas cortadas;
        for (const auto& [a, b] : esperadas)
            if (std::max(a, 80) < std::min(b, 140)) cortadas.emplace_back(std::max(a, 80), std::min(b, 140));
        EXPECT_EQ(f, cortadas) << k.tema << " " << k.x0 << ".." << k.x1 << " cut";
    }
    // A block is opaque save one pixel: its row 10 is not covered; once broken, the grass under it
    // starts at row 6 of the cell below.
    Escena e(ancha, "hierba");
    Filas f;
    e.mapa->filas_opacas(352, 640, 0, 400, f);
    EXPECT_EQ(f, (Filas{{70, 106}, {107, 320}}));
    e.mapa->romper({12, 3});
    e.mapa->filas_opacas(352, 640, 0, 400, f);
    EXPECT_EQ(f, (Filas{{70, 96}, {134, 320}}));
    // A narrow room (sides solid from 7 rows above it to 5 below): a floating ground two rows
    // thick, grass on top and a ceiling under it; the air below it has no bottom margin.
    Escena n(sala({fila(12, '.'), fila(12, '.'), fila(12, '#'), fila(12, '#'), fila(12, '.')}), "hierba");
    n.mapa->filas_opacas(-160, 544, -400, 400, f);
    EXPECT_EQ(f, (Filas{{70, 124}}));
    n.mapa->filas_opacas(-160, 0, -400, 400, f);
    EXPECT_EQ(f, (Filas{{-224, 320}}));
    n.mapa->filas_opacas(-160, 545, -400, 400, f);
    EXPECT_TRUE(f.empty());
}

// What the query calls opaque is opaque in the chunks' own pictures, pixel by pixel, for rooms
// of every kind of cell (walls, blocks, cracks, exits, spikes, liquid, platforms).
TEST_F(MapaDibujo, OpaqueRowsAreOpaqueInThePictures) {
    const std::vector<std::vector<std::string>> salas = {
        {"..........................", "....=====....X...o........", "::::::::::::::::::::::::::",
         "###B####^^#####|####~~####", "##########################", "##########################"},
        {"............", "..::::::....", "###B#B######", "############"},
    };
    for (const char* tema : {"hierba", "prueba", ""})
        for (const auto& filas : salas) {
            Escena e(sala(filas), tema);
            e.mapa->agrietar({3, filas.size() == 6 ? 3 : 2});
            Mapa& m = *e.mapa;
            const int x0 = -Mapa::SOBRA * T, x1 = (m.ancho + Mapa::SOBRA) * T;
            std::vector<std::pair<int, int>> f;
            m.filas_opacas(x0, x1, -300, (m.alto + 8) * T, f);
            int filas_vistas = 0;
            for (const auto& [a, b] : f)
                for (int y = a; y < b; ++y, ++filas_vistas)
                    for (int x = x0; x < x1; ++x)
                        ASSERT_EQ(pixel(m, {float(x), float(y)}).a8(), 255) << tema << " (" << x << ", " << y << ")";
            EXPECT_GT(filas_vistas, 3 * T) << tema;
        }
}

// Headless, a chunk draws from its picture laid out in runs, leaving out its air (above the
// ground, between platforms, a chunk of sky with nothing at all) and copying its solid ground:
// the frame must be the very one its whole pictures give, for cameras on whole pixels, on
// halves (both signs) and in between.
TEST_F(MapaDibujo, HeadlessChunksLeaveOutTheirClearRowsToTheBit) {
    // 30 x 24 cells (three rows of chunks): sky, floating platforms and a block, an exit, liquid
    // and ground.
    std::vector<std::string> filas(24, fila(30, '.'));
    filas[12] = "....====.........=====........";
    filas[15] = "..........B.............###...";
    filas[19][25] = 'X';
    filas[20] = "#####~~~~#####################";
    for (int y = 21; y < 24; ++y) filas[y] = fila(30, '#');
    const eng::Vec2 esquinas[] = {{0, 0}, {100, 380}, {100.5f, 380.5f}, {-37.5f, 260.5f}, {410.25f, 395.75f}, {-200, -100}};
    for (const char* tema : {"", "prueba"})
        for (eng::Vec2 esquina : esquinas) {
            Escena e(sala(filas), tema);
            auto* cam = e.arbol.root()->make_child<eng::Camera2D>();
            cam->make_current();
            cam->position = esquina + eng::Vec2{320, 180};
            e.cuadro();
            eng::CanvasDrawer dibujante;
            const eng::Image img = ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) {
                ASSERT_TRUE(c.direct());
                dibujante.draw(e.arbol, c, {640, 360}, nullptr);
            });
            // The reference: every picture drawn whole, the back chunks and then the liquid (by
            // a texture where a corner on a half would stretch it by a pixel, as a chunk does).
            const eng::Image ref = ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) {
                c.set_transform(cam->view_transform({640, 360}));
                for (const auto* lista : {&e.mapa->trozos(), &e.mapa->frentes()})
                    for (TrozoMapa* t : *lista) {
                        const eng::Image& p = t->imagen(e.mapa->fase_liquido());
                        const eng::Vec2 pos{float(t->area().x), float(t->area().y)};
                        if (!c.image(p, pos)) c.texture(eng::Texture::from_image(p, false), pos);
                    }
            });
            ASSERT_EQ(img.width(), 640);
            int malos = 0;
            for (int y = 0; y < 360; ++y)
                for (int x = 0; x < 640; ++x) malos += img.get_rgba(x, y) != ref.get_rgba(x, y);
            EXPECT_EQ(malos, 0) << tema << " (" << esquina.x << ", " << esquina.y << ")";
        }
}
