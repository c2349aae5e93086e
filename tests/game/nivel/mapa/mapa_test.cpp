// The tile map's grid, queries, collision boxes, one-way platforms and breakable blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/nivel/mapa/ayuda_mapa.h"
#include "engine/physics/physics_world.h"
#include "engine/util/rng.h"
#include "nivel/mapa_dibujo.h"

using mapa_prueba::en_celdas;
using mapa_prueba::Escena;
using mapa_prueba::sala;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// EXPECT_EQ records a failure but lets the helper run on, so an unreadable or empty fixture yields
// a default Sala here, because calling front() on an empty vector would be undefined.
lector_nivel::Sala sala_mixta() {
    auto salas = lector_nivel::leer_archivo(mapa_prueba::FIX + "sala_mixta.txt");
    EXPECT_EQ(salas.size(), 1u);
    return salas.empty() ? lector_nivel::Sala{} : salas.front();
}

// Sorts a copy by top edge, then left edge, then size, so two box lists compare equal whatever
// order the map emitted them in.
std::vector<eng::Rect2> ordenadas(std::vector<eng::Rect2> v) {
    std::sort(v.begin(), v.end(), [](const eng::Rect2& a, const eng::Rect2& b) {
        return std::tie(a.pos.y, a.pos.x, a.size.x, a.size.y) < std::tie(b.pos.y, b.pos.x, b.size.x, b.size.y);
    });
    return v;
}

// The solid body's boxes without the two side walls (always its last two).
std::vector<eng::Rect2> cajas_suelo(const Mapa& m) {
    std::vector<eng::Rect2> out;
    const auto& cajas = m.cuerpo_solido()->cajas();
    // Written as i + 2 < size() rather than i < size() - 2, since the unsigned subtraction would
    // wrap to a huge number with fewer than two boxes. cuerpo_solido() must not be null here, so
    // this helper is not for empty rooms.
    for (size_t i = 0; i + 2 < cajas.size(); ++i) out.push_back(cajas[i].rect);
    return ordenadas(out);
}

// Turns feet positions back into cells. Feet lie on a cell's bottom edge, which already counts as
// the next row, so each point is raised by 1 px first: (80, 64) becomes (80, 63), which is cell
// {2, 1} and not {2, 2}.
std::vector<Celda> celdas_de(const std::vector<eng::Vec2>& puntos) {
    std::vector<Celda> out;
    for (eng::Vec2 p : puntos) out.push_back(Mapa::celda_de(p - eng::Vec2{0, 1}));
    return out;
}

// Hits every "rompible" node whose box meets the attack's box once, as the level's arbitration does.
int golpear(eng::SceneTree& arbol, eng::Rect2 ataque, int dir) {
    // The count covers blocks hit, whether the hit cracked or broke them. Each node is tested just
    // before its own hit and gets at most one per call.
    int golpes = 0;
    for (eng::Node* n : arbol.get_nodes_in_group("rompible"))
        if (auto* r = dynamic_cast<Rompible*>(n); r && r->caja().intersects(ataque)) {
            r->romper(dir);
            ++golpes;
        }
    return golpes;
}

// Plays the level for the loot test and records each drop position. It has to be a node, because
// the map's nivel pointer also accepts a plain node such as the root, and a NivelMapa, to receive
// soltar().
struct NivelPrueba : eng::Node, NivelMapa {
    std::vector<eng::Vec2> sueltos;
    void soltar(eng::Vec2 pos, const std::string& que) override {
        EXPECT_EQ(que, "");
        sueltos.push_back(pos);
    }
};

}  // namespace

TEST(Mapa, GridAndCellQueries) {
    Escena e(sala_mixta());
    const Mapa& m = *e.mapa;
    EXPECT_EQ(m.ancho, 13);
    EXPECT_EQ(m.alto, 5);
    // Cells are 32 px square: 13 * 32 = 416 and 5 * 32 = 160.
    EXPECT_EQ(m.ancho_px(), 416);
    EXPECT_EQ(m.alto_px(), 160);
    EXPECT_TRUE(m.oscuro());
    EXPECT_TRUE(m.lados_llenos()) << "416 px is narrower than 896";
    EXPECT_EQ(m.leyenda.at("1"), "perro");

    struct Caso {
        Celda c;
        const char* simbolo;
        bool solido, plataforma;
    };
    // Cells are {column, row}. Solidity can't be read from the symbol alone: a cell beside the
    // room reports "." like air and yet is solid, while one above or below is "." and open.
    // Platforms are never solid in this table.
    const std::vector<Caso> casos = {
        {{0, 3}, "#", true, false},     {{2, 3}, "B", true, false},     {{7, 1}, "=", false, true},
        {{4, 3}, "^", false, false},    {{5, 2}, "~", false, false},    {{12, 0}, "X", false, false},
        {{12, 3}, "|", false, false},   {{1, 1}, ":", false, false},    {{8, 2}, "P", false, false},
        {{12, 2}, ".", false, false},   // a short row is padded with air
        {{12, 4}, ".", false, false},   // a character beyond ASCII is air
        {{-1, 2}, ".", true, false},    {{13, 2}, ".", true, false},    // beside the room: solid
        {{-1, -40}, ".", true, false},  {{13, 99}, ".", true, false},   // ... at any height
        {{3, -1}, ".", false, false},   {{3, 5}, ".", false, false},    // above and below: open
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(m.simbolo(c.c), c.simbolo) << c.c.x << "," << c.c.y;
        EXPECT_EQ(m.es_solido(c.c), c.solido) << c.c.x << "," << c.c.y;
        EXPECT_EQ(m.es_plataforma(c.c), c.plataforma) << c.c.x << "," << c.c.y;
    }

    struct Punto {
        eng::Vec2 p;
        Celda c;
    };
    // Cells come from rounding down, not toward zero, so -0.5 px falls in cell -1 and -32.01 px in
    // row -2. A boundary belongs to the cell after it: y = 32 is row 1. Huge coordinates are
    // limited to 100000000 either way and NaN goes to the low end, since converting such floats
    // straight to int is undefined.
    for (const Punto& p : std::vector<Punto>{{{-0.5f, -0.5f}, {-1, -1}},
                                             {{0, 0}, {0, 0}},
                                             {{31.9f, 32}, {0, 1}},
                                             {{-32, -32.01f}, {-1, -2}},
                                             {{1e30f, -1e30f}, {100000000, -100000000}},
                                             {{NAN, 5}, {-100000000, 0}}})
        EXPECT_EQ(Mapa::celda_de(p.p), p.c) << p.p.x << "," << p.p.y;
    // The centre of {2, 3} is (2 * 32 + 16, 3 * 32 + 16). The feet keep that x but use the cell's
    // bottom edge, 4 * 32 = 128.
    EXPECT_EQ(Mapa::centro_celda({2, 3}), eng::Vec2(80, 112));
    EXPECT_EQ(Mapa::pies_celda({2, 3}), eng::Vec2(80, 128));
    // Row 3 starts at y = 96, so these two points sit half a pixel either side of the top of the
    // ground in column 0.
    EXPECT_TRUE(m.es_solido_px({0.5f, 96.5f}));
    EXPECT_FALSE(m.es_solido_px({0.5f, 95.5f}));
}

TEST(Mapa, MarksWallRunsAndEnemies) {
    Escena e(sala_mixta());
    const Mapa& m = *e.mapa;
    EXPECT_EQ(m.celdas("="), (std::vector<Celda>{{7, 1}, {9, 1}, {10, 1}}));
    EXPECT_EQ(m.celdas("~"), (std::vector<Celda>{{5, 2}, {6, 2}}));
    EXPECT_EQ(m.celdas("1"), (std::vector<Celda>{{1, 2}, {3, 2}})) << "reading order";
    EXPECT_TRUE(m.celdas("#").empty()) << "ground, air and walls are not indexed";
    EXPECT_TRUE(m.celdas(":").empty());
    EXPECT_TRUE(m.celdas(".").empty());
    EXPECT_TRUE(m.celdas("Q").empty());
    // Marks are feet positions: column 12 has its centre at x = 400, and row 0 ends at y = 32.
    EXPECT_EQ(m.marcas("X"), (std::vector<eng::Vec2>{{12 * 32 + 16, 32}}));
    EXPECT_EQ(celdas_de(m.marcas("c")), (std::vector<Celda>{{2, 1}}));

    // ":" spreads the backdrop over its row's run up to the nearest air, ground or liquid.
    for (int x = 0; x < m.ancho; ++x) EXPECT_EQ(m.en_pared({x, 1}), x >= 1 && x <= 4) << x;

    // Grouped by digit, not in reading order: the "1"s (row 2) before the "2" (row 0).
    const auto enemigos = m.marcas_enemigos();
    // An ASSERT, so that a wrong count ends the test before the indexing below reads past the end.
    ASSERT_EQ(enemigos.size(), 3u);
    EXPECT_EQ(enemigos[0].tipo, "perro");
    EXPECT_EQ(enemigos[0].pos, Mapa::pies_celda({1, 2}));
    EXPECT_EQ(enemigos[1].pos, Mapa::pies_celda({3, 2}));
    EXPECT_EQ(enemigos[2].tipo, "esqueleto") << "a digit missing from the legend";
    EXPECT_EQ(enemigos[2].pos, Mapa::pies_celda({2, 0}));

    // Wall runs stop at liquid too, and a run without ":" is no backdrop.
    Escena w(sala({"|:~o^", "^=B.:"}));
    // In the first row ":" at column 1 reaches back to the "|" at column 0, but "~" at column 2
    // stops it, so columns 3 and 4 stay outside the backdrop.
    EXPECT_TRUE(w.mapa->en_pared({0, 0}) && w.mapa->en_pared({1, 0}));
    EXPECT_FALSE(w.mapa->en_pared({3, 0}) || w.mapa->en_pared({4, 0}));
    // In the second row the ":" at column 4 has air on its left and covers only itself. The run at
    // column 0 has no ":" of its own, and the block at column 2 isn't backdrop either.
    EXPECT_FALSE(w.mapa->en_pared({0, 1}) || w.mapa->en_pared({2, 1}));
    EXPECT_TRUE(w.mapa->en_pared({4, 1}));
}

TEST(Mapa, GroundBelowAPoint) {
    // Column 0 has a platform with its top at 32 and the floor at 96; column 1 has a block with
    // its top at 64. The expected heights below come from these.
    Escena e(sala({"..", "=.", ".B", "##"}));
    const Mapa& m = *e.mapa;
    struct Caso {
        const char* que;
        eng::Vec2 p;
        float max_dist;
        float suelo;
    };
    // The reach is inclusive: from y = 10, 22 px just gets to the platform at 32 and 21 px does
    // not. A platform counts only from above or within a small tolerance below its top, whereas a
    // point inside a block still gets that block's top. Columns beside the room have no ground,
    // although es_solido calls them solid.
    const std::vector<Caso> casos = {
        {"above the room: first ground from row 0", {16, -100}, 480, 32},
        {"above the room, ground out of reach", {16, -500}, 480, INF},
        {"exactly on a platform's top", {16, 32}, 480, 32},
        {"0.4 px below a platform's top still lands on it", {16, 32.4f}, 480, 32},
        {"0.6 px below a platform's top passes it", {16, 32.6f}, 480, 96},
        {"a block is ground", {48, 10}, 480, 64},
        {"inside a block: its own top", {48, 70}, 480, 64},
        {"within a short reach", {16, 10}, 22, 32},
        {"beyond a short reach", {16, 10}, 21, INF},
        {"column beside the room", {-5, 10}, 480, INF},
        {"column beside the room, right", {64, 10}, 480, INF},
        {"below the room", {16, 200}, 480, INF},
    };
    // Exact comparison also suits the INF rows, as infinity equals itself.
    for (const Caso& c : casos) EXPECT_EQ(m.suelo_bajo(c.p, c.max_dist), c.suelo) << c.que;
    EXPECT_EQ(m.suelo_bajo({48, 10}), 64) << "480 px by default";
}

TEST(Mapa, MergedSolidBoxes) {
    struct Caso {
        const char* que;
        std::vector<std::string> filas;
        std::vector<eng::Rect2> cajas;  // in cells
    };
    // Ground is merged in two steps: neighbouring "#" cells in a row form a run, and a run extends
    // the box above it only when both start and width match. "###." over "####" therefore stays as
    // two boxes. Blocks split a run because each has its own body and must be able to vanish
    // alone.
    const std::vector<Caso> casos = {
        {"same span on two rows: one box", {"###", "###"}, {en_celdas(0, 0, 3, 2)}},
        {"a wider run below: two boxes", {"###.", "####"}, {en_celdas(0, 0, 3, 1), en_celdas(0, 1, 4, 1)}},
        {"a shifted run: two boxes", {".##", "##."}, {en_celdas(1, 0, 2, 1), en_celdas(0, 1, 2, 1)}},
        {"two pillars on a floor",
         {"#.#", "#.#", "###"},
         {en_celdas(0, 0, 1, 2), en_celdas(2, 0, 1, 2), en_celdas(0, 2, 3, 1)}},
        {"a gap row closes the box", {"##", "..", "##"}, {en_celdas(0, 0, 2, 1), en_celdas(0, 2, 2, 1)}},
        {"blocks are not merged ground", {"#B#", "###"}, {en_celdas(0, 0, 1, 1), en_celdas(2, 0, 1, 1), en_celdas(0, 1, 3, 1)}},
    };
    for (const Caso& c : casos) {
        Escena e(sala(c.filas));
        EXPECT_EQ(cajas_suelo(*e.mapa), ordenadas(c.cajas)) << c.que;
    }

    Escena e(sala_mixta());
    // The block at {2, 3} splits row 3 into columns 0-1 and 3, while row 4 runs unbroken over 0-3.
    // No run here has the same span as one directly above it, so each box is one row high.
    EXPECT_EQ(cajas_suelo(*e.mapa),
              ordenadas({en_celdas(5, 1, 1, 1), en_celdas(0, 3, 2, 1), en_celdas(3, 3, 1, 1), en_celdas(8, 3, 4, 1),
                         en_celdas(0, 4, 4, 1), en_celdas(6, 4, 6, 1)}));
    const CuerpoMapa* solido = e.mapa->cuerpo_solido();
    EXPECT_EQ(solido->name(), "solido");
    const auto& cajas = solido->cajas();
    ASSERT_GE(cajas.size(), 2u);
    // The walls stand just outside the room, 32 px thick, and run from 2048 px above it to 2048 px
    // below, hence the height of 160 + 4096. They come last in the list, which cajas_suelo relies
    // on.
    EXPECT_EQ(cajas[cajas.size() - 2].rect, eng::Rect2(-32, -2048, 32, 160 + 4096)) << "left wall";
    EXPECT_EQ(cajas.back().rect, eng::Rect2(416, -2048, 32, 160 + 4096)) << "right wall";

    // The boxes are in the tree's world, on the terrain layer.
    const eng::PhysicsWorld& w = e.arbol.physics();
    // Layers and masks are bits: 1 is terrain and 2 is platforms, so a mask of 3 finds both. The
    // map's own mask is 0, which leaves detection to whatever moves or queries.
    EXPECT_EQ(w.layer(solido->cuerpo()), 1u);
    EXPECT_EQ(w.mask(solido->cuerpo()), 0u);
    // From the left wall's outer edge at -32 to the right wall's at 448 makes 480 px, or 416 + 64.
    EXPECT_EQ(w.bounds(solido->cuerpo()), eng::Rect2(-32, -2048, 416 + 64, 160 + 4096));
    EXPECT_FALSE(w.overlap_point({9 * 32 + 5, 3 * 32 + 5}, 1).empty());
    EXPECT_TRUE(w.overlap_point({7 * 32 + 5, 3 * 32 + 5}, 1).empty()) << "air between the runs";
    EXPECT_TRUE(w.overlap_point({4 * 32 + 5, 3 * 32 + 20}, 1).empty()) << "spikes have no collision";
}

TEST(Mapa, OneWayPlatforms) {
    Escena e(sala({"=.==", "....", "...."}));
    const CuerpoMapa* p = e.mapa->cuerpo_plataformas();
    EXPECT_EQ(p->name(), "plataformas");
    ASSERT_EQ(p->cajas().size(), 2u);
    // A platform's box is only the top 8 px of its cell. Adjacent platform cells merge, so columns
    // 2 and 3 give a single box 64 px wide.
    EXPECT_EQ(p->cajas()[0].rect, eng::Rect2(0, 0, 32, 8));
    EXPECT_EQ(p->cajas()[1].rect, eng::Rect2(64, 0, 64, 8));
    for (const auto& c : p->cajas()) {
        EXPECT_TRUE(c.one_way);
        EXPECT_EQ(c.one_way_margin, 2.0f);
    }
    eng::PhysicsWorld& w = e.arbol.physics();
    EXPECT_EQ(w.layer(p->cuerpo()), 2u);

    // A hero-like mover (layer 4, mask 3) lands on the top face and jumps up through it.
    const eng::BodyId heroe = w.add_body(eng::BodyKind::Kinematic, {96, -20}, 0, 4, 3);
    // The shape hangs above the body's origin, so the position is the mover's feet and landing on
    // the platform means y = 0.
    w.add_shape(heroe, eng::Rect2(-8, -16, 16, 16));
    // The full 60 px would carry the feet to y = 40, well beyond the 8 px box, so the hit must be
    // found along the path and not just at its end.
    auto choque = w.move_and_collide(heroe, {0, 60});
    ASSERT_TRUE(choque.has_value());
    EXPECT_NEAR(w.position(heroe).y, 0.0f, 0.05f);
    w.set_position(heroe, {96, 60});
    EXPECT_FALSE(w.move_and_collide(heroe, {0, -60}).has_value()) << "passable from below";
    w.set_position(heroe, {20, -10});
    EXPECT_FALSE(w.move_and_collide(heroe, {100, 0}).has_value()) << "passable sideways";
    // Terrain rays (mask 1) ignore platforms; rays with mask 3 stop on their top.
    auto rayo_de = [](uint32_t mask) {
        eng::RayQuery q;
        // The ray drops through column 0, crossing the platform's top at y = 0. The room has no
        // ground, so a mask of 1 meets nothing on the way.
        q.from = {16, -10};
        q.to = {16, 60};
        q.mask = mask;
        return q;
    };
    EXPECT_FALSE(w.ray(rayo_de(1)).has_value());
    auto rayo = w.ray(rayo_de(3));
    ASSERT_TRUE(rayo.has_value());
    EXPECT_NEAR(rayo->point.y, 0.0f, 0.01f);
}

TEST(Mapa, BodiesLiveWhileTheMapIsInATree) {
    // Loaded outside a tree: queries answer, bodies come when it enters and go when it leaves.
    eng::SceneTree arbol;
    auto propio = std::make_unique<Mapa>();
    propio->cargar(sala({"B#", "##"}), "");
    EXPECT_TRUE(propio->es_solido({0, 0}));
    // The collision node exists as soon as the room is loaded, but its id stays NO_BODY until the
    // map enters a tree, because the physics world belongs to the tree.
    EXPECT_EQ(propio->cuerpo_solido()->cuerpo(), eng::NO_BODY);
    Mapa* m = arbol.root()->add_child(std::move(propio));
    // The ids are copied out because the next cargar() replaces the nodes; afterwards the world
    // can only be asked about the old bodies by id.
    const eng::BodyId solido = m->cuerpo_solido()->cuerpo();
    const eng::BodyId bloque = m->bloque({0, 0})->cuerpo();
    EXPECT_TRUE(arbol.physics().has_body(solido));
    EXPECT_TRUE(arbol.physics().has_body(bloque));

    // Loading again replaces everything: the old bodies leave the world at once.
    m->cargar(sala({"..", "##"}), "");
    // Checked before any frame runs, so old and new ground never overlap in the world, even for
    // one frame.
    EXPECT_FALSE(arbol.physics().has_body(solido));
    EXPECT_FALSE(arbol.physics().has_body(bloque));
    EXPECT_EQ(m->bloque({0, 0}), nullptr);
    const eng::BodyId nuevo = m->cuerpo_solido()->cuerpo();
    EXPECT_TRUE(arbol.physics().has_body(nuevo));
    arbol.advance_frame(1.0 / 60);
    EXPECT_EQ(arbol.root()->child_count(), 1);

    // The detached map is held in fuera, so its body goes because the map left the tree and not
    // because it was destroyed.
    auto fuera = arbol.root()->remove_child(m);
    EXPECT_FALSE(arbol.physics().has_body(nuevo));
}

TEST(Mapa, EmptyRoomBuildsNothing) {
    // Having no rows and having only empty rows must come out alike: with zero width the height is
    // reported as 0 too.
    for (const auto& s : {sala({}), sala({"", ""})}) {
        Escena e(s);
        const Mapa& m = *e.mapa;
        EXPECT_EQ(m.ancho, 0);
        EXPECT_EQ(m.alto, 0);
        EXPECT_EQ(m.child_count(), 0) << "no bodies, no drawing";
        // Callers have to allow for a null body after loading an empty room.
        EXPECT_EQ(m.cuerpo_solido(), nullptr);
        EXPECT_TRUE(m.es_solido({0, 0})) << "every column is outside the room";
        EXPECT_TRUE(m.es_solido({-3, 7}));
        EXPECT_EQ(m.simbolo({0, 0}), ".");
        EXPECT_EQ(m.suelo_bajo({0, 0}), INF);
        EXPECT_TRUE(m.marcas_enemigos().empty());
        EXPECT_FALSE(m.is_processing());
    }
}

TEST(Mapa, BlocksCrackThenBreak) {
    Escena e(sala({"....", ".BB.", "####"}));
    Mapa& m = *e.mapa;
    eng::PhysicsWorld& w = e.arbol.physics();
    Bloque* izq = m.bloque({1, 1});
    ASSERT_NE(izq, nullptr);
    EXPECT_TRUE(izq->is_in_group("rompible"));
    EXPECT_EQ(izq->caja(), en_celdas(1, 1, 1, 1));
    EXPECT_EQ(w.layer(izq->cuerpo()), 1u);
    EXPECT_EQ(w.bounds(izq->cuerpo()), en_celdas(1, 1, 1, 1));
    // Kept as an id because izq can't be used once the block is broken and freed.
    const eng::BodyId cuerpo_izq = izq->cuerpo();
    // Has each chunk make its image first, so that the pending flag checked further down comes
    // from the crack and not from loading.
    for (TrozoMapa* t : m.trozos()) t->imagen();

    // One swing over both blocks hits each once: both crack.
    EXPECT_EQ(golpear(e.arbol, {40, 40, 60, 10}, 1), 2);
    EXPECT_TRUE(m.agrietado({1, 1}) && m.agrietado({2, 1}));
    EXPECT_EQ(m.simbolo({1, 1}), "B");
    EXPECT_TRUE(m.es_solido({1, 1}));
    EXPECT_TRUE(m.trozos()[0]->pendiente()) << "a crack repaints the chunk";

    // The second hit on the left one breaks it.
    EXPECT_EQ(golpear(e.arbol, {33, 40, 10, 10}, -1), 1);
    EXPECT_EQ(m.simbolo({1, 1}), ".");
    EXPECT_FALSE(m.es_solido({1, 1}));
    EXPECT_FALSE(m.agrietado({1, 1}));
    EXPECT_EQ(m.suelo_bajo({48, 0}), 64.0f) << "the ground below the broken block";
    // celdas() reports the room as loaded; code that needs the present state of a cell must ask
    // simbolo() or es_solido().
    EXPECT_EQ(m.celdas("B"), (std::vector<Celda>{{1, 1}, {2, 1}})) << "the index stays as loaded";
    // Breaking has two stages: the body loses its layer immediately, so nothing collides with it,
    // and the node and body are removed when the frame ends.
    EXPECT_EQ(w.layer(cuerpo_izq), 0u) << "off the terrain layer at once";
    EXPECT_TRUE(w.overlap_point({48, 48}, 1).empty());
    EXPECT_EQ(e.arbol.get_nodes_in_group("rompible").size(), 1u);
    EXPECT_EQ(m.bloque({1, 1}), nullptr);

    // A broken cell ignores further cracks and breaks; the other block is unharmed.
    m.agrietar({1, 1});
    m.romper({1, 1});
    m.agrietar({0, 0});
    m.romper({0, 2});
    EXPECT_FALSE(m.agrietado({1, 1}));
    EXPECT_EQ(m.simbolo({0, 2}), "#") << "only blocks break";
    EXPECT_EQ(m.simbolo({2, 1}), "B");
    e.cuadro();
    EXPECT_FALSE(w.has_body(cuerpo_izq)) << "freed at the end of the frame";

    // Loading the record again makes the blocks whole.
    m.cargar(sala({"....", ".BB.", "####"}), "");
    EXPECT_EQ(m.simbolo({1, 1}), "B");
    // The right block was still cracked before the reload, so this shows that crack state is
    // cleared along with broken cells.
    EXPECT_FALSE(m.agrietado({2, 1}));
    EXPECT_EQ(e.arbol.get_nodes_in_group("rompible").size(), 2u);
}

TEST(Mapa, BrokenBlocksDropLootAboutOneTimeInThree) {
    std::string fila(120, 'B');
    const auto s = sala({fila, std::string(120, '#')});
    // The seed makes the drops repeatable. The generator is global, so it is set right before the
    // blocks are broken.
    eng::Rng::global().set_seed(7);

    eng::SceneTree arbol;
    auto* nivel = arbol.root()->make_child<NivelPrueba>();
    auto* m = arbol.root()->make_child<Mapa>();
    m->nivel = nivel;
    m->cargar(s, "");
    // Calling romper() on the map breaks a whole block in one go; the crack-first rule applies to
    // hits on the block node.
    for (int x = 0; x < 120; ++x) m->romper({x, 0});
    // One in three of 120 blocks is 40 drops on average, and the limits accept 26 to 54.
    EXPECT_GT(nivel->sueltos.size(), 25u);
    EXPECT_LT(nivel->sueltos.size(), 55u);
    // Centres in x are 16, 48, 80 and so on, so subtracting 16 leaves a multiple of 32. In y the
    // loot also appears at the cell's centre, 16, unlike marks, which use the feet.
    for (eng::Vec2 p : nivel->sueltos) EXPECT_EQ(std::fmod(p.x - 16, 32.0f), 0.0f) << "at a cell's centre";
    for (eng::Vec2 p : nivel->sueltos) EXPECT_EQ(p.y, 16.0f);

    // A level that offers no loot (or none at all) gets nothing, and nothing breaks.
    auto* mudo = arbol.root()->make_child<Mapa>();
    // The root is a plain node without the NivelMapa interface, so the map has to check for it
    // before offering loot, and the blocks must still break.
    mudo->nivel = arbol.root();
    mudo->cargar(s, "");
    for (int x = 0; x < 120; ++x) mudo->romper({x, 0});
    EXPECT_EQ(mudo->simbolo({119, 0}), ".");
}
