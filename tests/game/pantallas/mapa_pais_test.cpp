// The legend data and the country's map: reading both files (damaged entries, caching),
// projection, fitting and rounding, which outlines get filled, what the country and a state's
// halo put on the screen, and the game's own outline file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/polygon.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/ui/lienzo_prueba.h"
#include "pantallas/mapa_pais.h"

namespace {

using eng::Json;
using eng::Rect2;
using eng::Vec2;
namespace mv = mapa_viaje;

// A resource tree of its own holding the two data files, with both caches forgotten around it.
class ArchivosMapa : public ::testing::Test {
protected:
    // The old root is read before it is replaced, since TearDown has to put it back. The caches
    // are forgotten last, with the new root already in place, so the first mv call of a test reads
    // from dir_ and not from what an earlier test loaded.
    void SetUp() override {
        dir_ = prueba::carpeta_temporal();
        raiz_ = eng::files::resource_root();
        eng::files::mkdirs(dir_ + "/data");
        eng::files::set_resource_root(dir_);
        eng::set_warnings_quiet(true);
        mv::_olvidar();
    }
    // Runs in the reverse sense of SetUp: the caches go first so no later test sees this folder's
    // data, the root goes back, and the folder is deleted only once the root no longer points into
    // it.
    void TearDown() override {
        mv::_olvidar();
        eng::set_warnings_quiet(false);
        eng::files::set_resource_root(raiz_);
        std::filesystem::remove_all(dir_);
    }
    // rel is taken from the temporary root, so the ARCHIVO_ constants can be passed as they are.
    // For the outline, write before the first call that needs mv::geo(), because that call fixes
    // the result until _olvidar.
    void escribir(const char* rel, const std::string& texto) { eng::files::write_atomic(dir_ + "/" + rel, texto); }
    std::string dir_, raiz_;
};

// A square country from (lat 0, lon 0) to (lat 4, lon 4) and an island far to its east.
const char* PAIS_CUADRADO = R"({
    "contorno": [[0, 0], [0, 4], [4, 4], [4, 0]],
    "islas": [{"puntos": [[1, 9], [1, 10], [3, 10]]}],
    "estados": {"Centro": {"centro": [2, 2], "radio": 1}}
})";

// A shape fills only if it has at least three points, encloses some area and no two of its sides
// cross. Winding does not matter: the same square passes in both directions.
TEST(MapaPais, TriangulableOutlines) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        bool fills;
    };
    // The bow tie's second and fourth sides meet near (6.67, 3.33), yet its signed area is not
    // zero, so an area check alone would let it through. In the rounded inlet the two long sides
    // swap x between 14 and 16 and cross at (15, 17.5).
    const Case cases[] = {
        {"convex square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"convex, other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
        {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, true},
        {"concave inlet, as a lake's mouth", {{0, 0}, {30, 0}, {30, 30}, {16, 30}, {16, 5}, {14, 5}, {14, 30}, {0, 30}}, true},
        {"self-crossing bow tie", {{0, 0}, {10, 0}, {0, 10}, {20, 10}}, false},
        {"self-crossing star", {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}}, false},
        {"an inlet whose sides were rounded into each other", {{0, 0}, {30, 0}, {30, 30}, {14, 30}, {16, 5}, {14, 5}, {16, 30}, {0, 30}}, false},
        {"all on a line", {{0, 0}, {5, 5}, {10, 10}}, false},
        {"two points", {{0, 0}, {4, 4}}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(mv::triangulable(k.pts), k.fills) << k.name;
}

// One bad entry is dropped on its own and its neighbours survive, so a damaged file still gives a
// partial map instead of none.
TEST(MapaPais, GeometryRecordSkipsWhatIsMalformed) {
    const Json d = Json::parse(R"({
        "contorno": [[1, 2], [3], "x", [1, 2, 3], [-2, 5], [true, 1], [0.5, -1]],
        "islas": [{"puntos": [[20, 30], [21, 30], [21, 31]]}, [[1, 1]], {"sin": 1}],
        "estados": {"Con radio": {"centro": [1, 1], "radio": 0.25}, "Sin radio": {"centro": [2, 2]},
                    "Radio de texto": {"centro": [2, 2], "radio": "1"}, "Sin centro": {"radio": 1},
                    "Centro malo": {"centro": [1]}, "No objeto": [1, 1]},
        "vecinos": [{"nombre": "Mar", "centro": [12, -66]}, {"centro": [0, 0]}, {"nombre": "Nada"}, "x"]
    })");
    const mv::Geo g = mv::geo_de(d);
    // Three of the seven entries remain. A point needs exactly two numbers, so the lists of one
    // and of three go, and so does [true, 1], because a JSON boolean is not taken as a number.
    const std::vector<Vec2> contorno{mv::proyectar(1, 2), mv::proyectar(-2, 5), mv::proyectar(0.5, -1)};
    EXPECT_EQ(g.contorno, contorno);
    ASSERT_EQ(g.islas.size(), 2u) << "the list entry is no island; an object without points is an empty one";
    EXPECT_EQ(g.islas[0].size(), 3u);
    EXPECT_TRUE(g.islas[1].empty());
    // A state stands or falls with its centre: no centre, a centre of one number and a value that
    // is no object are dropped. A radius that is absent or is text only falls back to 0.5.
    ASSERT_EQ(g.estados.size(), 3u);
    EXPECT_FLOAT_EQ(g.estados.at("Con radio").r, 0.25f);
    EXPECT_FLOAT_EQ(g.estados.at("Sin radio").r, 0.5f);
    EXPECT_FLOAT_EQ(g.estados.at("Radio de texto").r, 0.5f);
    EXPECT_EQ(g.estados.at("Con radio").c, mv::proyectar(1, 1));
    // Neighbours follow the same rule: the centre is required, while an absent name becomes empty
    // text. So "Nada", which has no centre, is dropped and the nameless one at [0, 0] stays.
    ASSERT_EQ(g.vecinos.size(), 2u);
    EXPECT_EQ(g.vecinos[0].nombre, "Mar");
    EXPECT_EQ(g.vecinos[1].nombre, "");
    // The box is the mainland's: the island at lat 20 leaves it alone.
    const Rect2 caja(mv::proyectar(0, -1).x, -1.0f, mv::proyectar(0, 5).x - mv::proyectar(0, -1).x, 3.0f);
    EXPECT_FLOAT_EQ(g.caja.pos.x, caja.pos.x);
    EXPECT_FLOAT_EQ(g.caja.pos.y, caja.pos.y);
    EXPECT_FLOAT_EQ(g.caja.size.x, caja.size.x);
    EXPECT_FLOAT_EQ(g.caja.size.y, caja.size.y);

    // Each container here has the wrong JSON type: an object for the outline, a number for the
    // islands, a list for the states. Each one reads as empty without throwing, and a country with
    // no outline has a zero box.
    const mv::Geo vacio = mv::geo_de(Json::parse(R"({"contorno": {"a": 1}, "islas": 3, "estados": []})"));
    EXPECT_TRUE(vacio.contorno.empty() && vacio.islas.empty() && vacio.estados.empty());
    EXPECT_EQ(vacio.caja, Rect2());
}

TEST(MapaPais, ProjectionFitAndRounding) {
    // Longitude is shrunk by the cosine of 7 degrees, 10 x 0.992546 = 9.92546, and latitude
    // changes sign so that north is up on a screen whose y grows downwards. The factor is the same
    // at every latitude, which the box check in the test above relies on.
    EXPECT_FLOAT_EQ(mv::proyectar(7, 10).x, 9.92546f);
    EXPECT_FLOAT_EQ(mv::proyectar(7, 10).y, -7.0f);

    struct Ajuste {
        const char* name;
        Rect2 r, caja;
        float esc;
        Vec2 o;
    };
    // The scale is the smaller of the two ratios, and the spare room is halved. Wide box: 200 / 4
    // = 50 against 100 / 1 = 100, so 50; the box is then 50 px high, 50 px are left over, and y is
    // 20 + 25 = 45. Tall box: 25 px wide, 175 left over, x is 10 + 87.5.
    const Ajuste ajustes[] = {
        {"wide box: width decides, centred down", {10, 20, 200, 100}, {0, 0, 4, 1}, 50, {10, 45}},
        {"tall box: height decides, centred across", {10, 20, 200, 100}, {0, 0, 1, 4}, 25, {97.5f, 20}},
        {"box away from the origin", {10, 20, 200, 100}, {-2, -1, 4, 2}, 50, {110, 70}},
        {"no width", {10, 20, 200, 100}, {3, 3, 0, 5}, 1, {10, 20}},
        {"no height", {10, 20, 200, 100}, {3, 3, 5, 0}, 1, {10, 20}},
    };
    // o is where map point (0, 0) lands, not the corner of the fitted box: with the box at (-2,
    // -1) and scale 50 it is 10 + 100 and 20 + 50. A box without width or height cannot give a
    // scale, so it gets 1, and o is the rectangle's corner with the box's own position ignored.
    for (const Ajuste& k : ajustes) {
        mv::Encaje e = mv::encajar(k.r, k.caja);
        EXPECT_FLOAT_EQ(e.esc, k.esc) << k.name;
        EXPECT_FLOAT_EQ(e.o.x, k.o.x) << k.name;
        EXPECT_FLOAT_EQ(e.o.y, k.o.y) << k.name;
        EXPECT_EQ(e.caja, k.caja) << k.name;
    }
    // Scale first, then offset: 0.5 x 2 + 1.25 = 2.25 and 0.5 x 2 - 0.75 = 0.25.
    mv::Encaje e{2.0f, {1.25f, -0.75f}, {}};
    EXPECT_EQ(mv::a_pantalla(e, {0.5f, 0.5f}), Vec2(2.25f, 0.25f)) << "not rounded";

    struct Redondeo {
        Vec2 in, out;
    };
    // Halves go away from zero on both sides, so -2.5 gives -3 and not -2. Rounding by adding a
    // half and flooring would fail the negative cases.
    for (Redondeo k : {Redondeo{{2.5f, -2.5f}, {3, -3}}, Redondeo{{0.5f, -0.5f}, {1, -1}},
                       Redondeo{{2.49f, -2.49f}, {2, -2}}, Redondeo{{1.51f, -1.51f}, {2, -2}}})
        EXPECT_EQ(mv::redondear(k.in), k.out) << k.in.x << "," << k.in.y;
    // Latitude 2.5 lands half a pixel away from the row; longitude 0 leaves x at o.
    struct Lugar {
        float ox;
        double lat;
        Vec2 out;
    };
    // lugar projects, fits and rounds in that order. With scale 1, latitude 2.5 becomes y -2.5 and
    // then -3; rounding before the fit would lose the half pixel carried by ox.
    for (Lugar k : {Lugar{1.5f, 2.5, {2, -3}}, Lugar{-1.5f, -2.5, {-2, 3}}, Lugar{0.5f, 0.5, {1, -1}}})
        EXPECT_EQ(mv::lugar(mv::Encaje{1.0f, {k.ox, 0.0f}, {}}, k.lat, 0.0), k.out) << k.lat;
}

// The lists of a sheet are cleaned in different ways, and code that indexes them depends on it:
// states drop what is not text, the legend keeps an empty entry in its place, and the facts drop
// blank entries and trim the rest.
TEST(MapaPais, LegendSheetsAndRoutePoints) {
    const Json d = Json::parse(R"({
        "fichas": [
            {"id": "silbon", "jornada": 9, "nombre": "El Silbón", "estados": ["Guárico", 3, "Apure"],
             "leyenda": ["Uno.", "", 7, "Cuatro."], "sabias_que": ["  ", "Silba.", "\t"]},
            {"id": "suelto", "jornada": 2.5, "sabias_que": "  Un solo dato. "},
            {"id": "texto", "jornada": "3", "sabias_que": 4, "leyenda": "no es lista"},
            "no es ficha"
        ],
        "mapa": [
            {"jornada": 9, "lat": 8.9, "lon": -67.4, "lugar": "Primero", "estado": "Guárico"},
            {"jornada": 4},
            {"jornada": 9, "lugar": "Segundo"},
            []
        ]
    })");
    // Only objects count as sheets, so the last entry is dropped. A wrong field never costs the
    // whole sheet: a day of 2.5 or "3" leaves jornada unset, and a single text under sabias_que is
    // read as a list of one.
    const std::vector<mv::Ficha> fs = mv::fichas(d);
    ASSERT_EQ(fs.size(), 3u);
    EXPECT_EQ(fs[0].jornada, 9);
    EXPECT_EQ(fs[0].estados, (std::vector<std::string>{"Guárico", "Apure"}));
    EXPECT_EQ(fs[0].leyenda, (std::vector<std::string>{"Uno.", "", "", "Cuatro."})) << "every entry keeps its place";
    EXPECT_EQ(fs[0].sabias_que, std::vector<std::string>{"Silba."});
    EXPECT_EQ(fs[1].jornada, std::nullopt) << "not a whole number";
    EXPECT_EQ(fs[1].sabias_que, std::vector<std::string>{"Un solo dato."});
    EXPECT_EQ(fs[2].jornada, std::nullopt);
    EXPECT_TRUE(fs[2].sabias_que.empty() && fs[2].leyenda.empty());
    EXPECT_EQ(fs[2].nombre, "");

    // Day 9 appears twice. The winner has no coordinates and reads 0, 0 rather than the 8.9 and
    // -67.4 of the first entry, so fields are not merged between entries of one day.
    std::optional<mv::PuntoRuta> p = mv::punto_de_jornada(d, 9);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lugar, "Segundo") << "the last of the day wins";
    EXPECT_EQ(p->lat, 0.0);
    EXPECT_EQ(p->lon, 0.0);
    EXPECT_FALSE(mv::punto_de_jornada(d, 5));
    // The route keeps an object even if it has nothing but a day; only the empty list at the end
    // is left out.
    EXPECT_EQ(mv::ruta(d).size(), 3u);
}

TEST_F(ArchivosMapa, DataFilesThatAreNoObjectReadEmpty) {
    struct Case {
        const char* name;
        const char* texto;  // null: no file
        bool objeto;
    };
    const Case cases[] = {
        {"missing", nullptr, false},     {"a list", "[1, 2]", false},      {"a number", "3", false},
        {"broken", "{\"fichas\": [", false}, {"empty text", "", false}, {"an object", R"({"fichas": []})", true},
    };
    for (const Case& k : cases) {
        // Every case uses the same path, so the previous case's file is removed first; otherwise
        // the case with no file would depend on its place in the table.
        std::filesystem::remove(dir_ + "/data/x.json");
        if (k.texto) escribir("data/x.json", k.texto);
        Json d = mv::leer_objeto(dir_ + "/data/x.json");
        EXPECT_TRUE(d.is_object()) << k.name;
        // The fallback is an empty object, so the good case needs at least one key to be told
        // apart from it; its list may be empty.
        EXPECT_EQ(!d.empty(), k.objeto) << k.name;
    }
    // A folder with the file's name exists but cannot be read as one, and must give the same empty
    // object as an absent file.
    eng::files::mkdirs(dir_ + "/data/carpeta.json");
    EXPECT_EQ(mv::leer_objeto(dir_ + "/data/carpeta.json"), Json::object());
}

// An empty result is not final here, unlike the geometry in the next test: the first call finds no
// file, the second finds it, and from then on the data stays fixed.
TEST_F(ArchivosMapa, LegendDataIsReadOnceItIsThere) {
    EXPECT_TRUE(mv::leyendas().empty());
    escribir(mv::ARCHIVO_LEYENDAS, R"({"fichas": [{"id": "jinete"}]})");
    const Json* primera = &mv::leyendas();
    ASSERT_EQ(primera->at("fichas").size(), 1u) << "an empty result is looked for again";
    escribir(mv::ARCHIVO_LEYENDAS, R"({"fichas": []})");
    // The address is compared as well as the content, since leyendas() hands out a reference that
    // callers may hold across calls.
    EXPECT_EQ(&mv::leyendas(), primera);
    EXPECT_EQ(mv::leyendas().at("fichas").size(), 1u) << "read once for the run";
}

TEST_F(ArchivosMapa, GeometryIsKeptEvenWhenMissing) {
    EXPECT_TRUE(mv::geo().contorno.empty());
    escribir(mv::ARCHIVO_CONTORNO, PAIS_CUADRADO);
    EXPECT_TRUE(mv::geo().contorno.empty()) << "built once, even empty";
    // Without a second argument the fit uses the country's own box. That box is zero here, so the
    // scale is 1 and o is the rectangle's corner, which keeps later coordinates finite.
    mv::Encaje e = mv::encajar({5, 6, 100, 50});
    EXPECT_FLOAT_EQ(e.esc, 1.0f);
    EXPECT_EQ(e.o, Vec2(5, 6));
    EXPECT_FALSE(mv::centro_estado(e, "Centro"));
    EXPECT_EQ(mv::lugar(e, 0, 0), Vec2(5, 6)) << "route points still fall through that fit";
}

TEST_F(ArchivosMapa, CountryBoxStatesAndMargins) {
    escribir(mv::ARCHIVO_CONTORNO, PAIS_CUADRADO);
    const float w = mv::proyectar(0, 4).x;  // the square's width in map units
    const Rect2 caja = mv::geo().caja;
    // The top is -4 because latitude 4 is the northern edge and y is the negated latitude.
    EXPECT_EQ(caja, Rect2(0, -4, w, 4));
    // A zero box fits the country: height 4 decides in a 400 x 100 rectangle.
    mv::Encaje e = mv::encajar({0, 0, 400, 100}, {});
    // 100 / 4 = 25, while the width would allow about 400 / 3.97 = 100. The fit also carries the
    // country's box instead of the zero one it was given.
    EXPECT_FLOAT_EQ(e.esc, 25.0f);
    EXPECT_EQ(e.caja, caja);
    EXPECT_EQ(mv::centro_estado(e, "Centro"), mv::redondear(mv::a_pantalla(e, mv::proyectar(2, 2))));
    EXPECT_FALSE(mv::centro_estado(e, "Zulia"));
    // The margin is a quarter of the height 4, that is 1 unit, and is added on every side. It is
    // not taken from the width, about 3.97, which would give 0.99 across.
    const Rect2 m = mv::caja_con_margen(0.25);
    EXPECT_FLOAT_EQ(m.pos.x, -1.0f);
    EXPECT_FLOAT_EQ(m.pos.y, -5.0f);
    EXPECT_FLOAT_EQ(m.size.x, w + 2.0f);
    EXPECT_FLOAT_EQ(m.size.y, 6.0f);
}

// What the country and the halos leave on a small dark frame.
class DibujoMapa : public ArchivosMapa {
protected:
    // The base goes first so that the folder and root exist in any case: GoogleTest still runs
    // TearDown after a skip, and it undoes what the base set up.
    void SetUp() override {
        ArchivosMapa::SetUp();
        if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    }
    // A tolerance of 0.02 is about five steps of an 8-bit channel, enough for rounding in the
    // frame. Alpha is not compared.
    static bool es(eng::Color c, eng::Color k) {
        return std::abs(c.r - k.r) < 0.02f && std::abs(c.g - k.g) < 0.02f && std::abs(c.b - k.b) < 0.02f;
    }
    // Whether any pixel of the 3 x 3 square around p is of colour k (lines may land a pixel off).
    static bool cerca(const eng::Image& img, Vec2 p, eng::Color k) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (es(img.get_pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy), k)) return true;
        return false;
    }
    // The strict counterpart of cerca: all nine pixels must be black, so a line landing one pixel
    // off is still noticed. The point tested must therefore be more than a pixel away from any
    // edge that is meant to be there.
    static bool todo_negro(const eng::Image& img, Vec2 p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!es(img.get_pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy), eng::BLACK)) return false;
        return true;
    }
};

TEST_F(DibujoMapa, CountryFillEdgeAndIslands) {
    // The mainland fills; the bow-tie island crosses itself and keeps only its edge; the
    // two-point island draws nothing; the triangle island lies east of the fitted rectangle.
    escribir(mv::ARCHIVO_CONTORNO, R"({
        "contorno": [[0, 0], [0, 4], [4, 4], [4, 0]],
        "islas": [{"puntos": [[1, 9], [1, 10], [3, 10]]},
                  {"puntos": [[0, 5.5], [0, 7.5], [3, 5.5], [3, 7.5]]},
                  {"puntos": [[3.5, 5], [3.5, 6]]}]
    })");
    // Height decides: 40 / 4 = 10. The country is about 39.7 px wide, so it starts at x 10.15, and
    // latitude 0 lies at y 50.
    const mv::Encaje e = mv::encajar({10, 10, 40, 40});  // 10 px a degree
    eng::Image img = ui_prueba::dibujar(120, 60, [&](eng::Canvas& c) { mv::dibujar_pais(c, e, mv::TIERRA, Ui::ORO); });
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(es(img.get_pixel(30, 30), mv::TIERRA)) << "mainland filled";
    EXPECT_TRUE(cerca(img, mv::lugar(e, 2, 0), Ui::ORO)) << "mainland edge";
    EXPECT_TRUE(cerca(img, mv::lugar(e, 2, 4) + Vec2(2, 2), eng::BLACK) &&
                !es(img.get_pixel(30 + 2, 30 + 2), eng::BLACK))
        << "shadow beyond the edge, none over the land";
    // This lands near (106, 35), while the fitted rectangle ends at x 50. The fit only sets scale
    // and position and cuts nothing off, so the frame is made 120 px wide to show the island.
    const Vec2 tri = mv::lugar(e, 1.5, 9.7);
    EXPECT_GT(tri.x, 50.0f) << "right of the fitted rectangle";
    EXPECT_TRUE(es(img.get_pixel(static_cast<int>(tri.x), static_cast<int>(tri.y)), mv::TIERRA));
    // The wings meet at latitude 1.5, longitude 6.5. At latitude 0.7 the two slanting sides are
    // about 5 px to the left and right and the base is 7 px below, so the 3 x 3 square touches no
    // edge.
    EXPECT_TRUE(todo_negro(img, mv::lugar(e, 0.7, 6.5))) << "inside a wing of the bow tie: no fill";
    EXPECT_TRUE(cerca(img, mv::lugar(e, 0, 6.5), Ui::ORO)) << "the bow tie's edge";
    // The middle of the two points, where a line joining them would pass if it were drawn.
    EXPECT_TRUE(todo_negro(img, mv::lugar(e, 3.5, 5.5))) << "two points: skipped";
}

TEST_F(DibujoMapa, NarrowInletStillFillsWhenSmall) {
    // A bay 0.1 degrees wide: at 3 px a degree its two shores round onto the same pixels.
    escribir(mv::ARCHIVO_CONTORNO, R"({"contorno": [[0, 0], [0, 10], [10, 10], [10, 5.05], [2, 5.05],
                                                   [2, 4.95], [10, 4.95], [10, 0]]})");
    // The shores at longitudes 4.95 and 5.05 come to x 14.85 and 15.15, and both round to 15.
    // Deciding from the rounded points whether the outline can be filled would reject the whole
    // country at this size.
    const mv::Encaje e = mv::encajar({0, 0, 30, 30});
    eng::Image img = ui_prueba::dibujar(32, 32, [&](eng::Canvas& c) { mv::dibujar_pais(c, e, mv::TIERRA, Ui::ORO); });
    ASSERT_FALSE(img.empty());
    // One point west of the bay and two east of it, so a fill that covers only one side fails.
    for (Vec2 p : {mv::lugar(e, 5, 2), mv::lugar(e, 2, 8), mv::lugar(e, 8, 8)})
        EXPECT_TRUE(es(img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y)), mv::TIERRA)) << p.x << "," << p.y;
}

TEST_F(DibujoMapa, StateHaloIsDensestAtItsCentre) {
    escribir(mv::ARCHIVO_CONTORNO, PAIS_CUADRADO);
    const mv::Encaje e = mv::encajar({0, 0, 60, 60});  // 15 px a degree: radius 15 px
    eng::Image img = ui_prueba::dibujar(60, 60, [&](eng::Canvas& c) {
        mv::resaltar_estado(c, e, "Centro", eng::WHITE);
        // The file has no such state, so this call must draw nothing and must not fail; a halo
        // drawn elsewhere could upset the samples below.
        mv::resaltar_estado(c, e, "Zulia", eng::WHITE);
    });
    ASSERT_FALSE(img.empty());
    const Vec2 c = *mv::centro_estado(e, "Centro");
    // The centre is at x 30 and the radius is 15 px, so the samples at +8 and +14 are inside the
    // halo and the one at +16 is just outside.
    const float centro = img.get_pixel(static_cast<int>(c.x), static_cast<int>(c.y)).r;
    const float medio = img.get_pixel(static_cast<int>(c.x) + 8, static_cast<int>(c.y)).r;
    const float borde = img.get_pixel(static_cast<int>(c.x) + 14, static_cast<int>(c.y)).r;
    EXPECT_GT(centro, medio);
    EXPECT_GT(medio, borde);
    EXPECT_GT(borde, 0.0f);
    EXPECT_EQ(img.get_pixel(static_cast<int>(c.x) + 16, static_cast<int>(c.y)).r, 0.0f) << "radius r * esc";
    // Five translucent white layers overlap at the centre. Each leaves 1 - alpha of the black
    // below it: 0.91 x 0.88 x 0.85 x 0.82 x 0.79 = 0.44, so the brightness is about 0.56.
    EXPECT_NEAR(centro, 1.0f - (1 - 0.09f) * (1 - 0.12f) * (1 - 0.15f) * (1 - 0.18f) * (1 - 0.21f), 0.03f);
}

// ---- the game's own outline ----

TEST(ContornoDelPais, OutlineIslandsStatesAndNeighbours) {
    mv::_olvidar();
    // A copy, not a reference, because the cache it comes from is forgotten on the next line.
    const mv::Geo g = mv::geo();
    mv::_olvidar();
    ASSERT_GE(g.contorno.size(), 100u);
    EXPECT_TRUE(eng::is_simple_polygon(g.contorno)) << "the mainland must not cross itself";
    EXPECT_FALSE(g.tri_contorno.empty()) << "and fills";
    ASSERT_FALSE(g.islas.empty());
    for (size_t i = 0; i < g.islas.size(); ++i) {
        EXPECT_TRUE(eng::is_simple_polygon(g.islas[i])) << "island " << i;
        // Only the islands' corners are tested against the mainland, which is enough to catch an
        // island placed on it.
        for (Vec2 p : g.islas[i]) EXPECT_FALSE(eng::point_in_polygon(g.contorno, p)) << "island " << i << " on land";
    }
    // Land means the mainland or any island. Nueva Esparta passes this and fails the mainland test
    // alone, which together put its centre on an island.
    auto en_tierra = [&](Vec2 p) {
        if (eng::point_in_polygon(g.contorno, p)) return true;
        for (const auto& isla : g.islas)
            if (eng::point_in_polygon(isla, p)) return true;
        return false;
    };
    for (const char* nombre : {"Distrito Capital", "Nueva Esparta", "Zulia", "Apure", "Amazonas"})
        EXPECT_TRUE(g.estados.contains(nombre)) << nombre;
    EXPECT_TRUE(en_tierra(g.estados.at("Nueva Esparta").c)) << "Margarita is there";
    EXPECT_FALSE(eng::point_in_polygon(g.contorno, g.estados.at("Nueva Esparta").c)) << "on its island";
    for (const auto& [nombre, e] : g.estados) EXPECT_TRUE(en_tierra(e.c)) << nombre;
    for (const char* nombre : {"Colombia", "Brasil", "Guyana"})
        EXPECT_TRUE(std::any_of(g.vecinos.begin(), g.vecinos.end(), [&](const mv::Vecino& v) { return v.nombre == nombre; }))
            << nombre;
    for (const mv::Vecino& v : g.vecinos) EXPECT_FALSE(en_tierra(v.c)) << v.nombre;
}

TEST(ContornoDelPais, FillsAtTheSizesItIsDrawn) {
    // Rounded to pixels on a small map, some of the fill's triangles flatten to lines; the rest
    // must still be drawn.
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    mv::_olvidar();
    struct Tamano {
        const char* name;
        int w, h;
    };
    for (Tamano k : {Tamano{"a sheet's small mini-map", 60, 40}, Tamano{"list mini-map", 92, 61},
                     Tamano{"reader mini-map", 150, 99}, Tamano{"travel map", 616, 300}}) {
        // The same fit for every size: 5 px are kept free on each side and 2% is added around the
        // country, so the smallest frame leaves 50 x 30 px for the map.
        const mv::Encaje e = mv::encajar({5, 5, k.w - 10.0f, k.h - 10.0f}, mv::caja_con_margen(0.02));
        eng::Image img = ui_prueba::dibujar(k.w, k.h, [&](eng::Canvas& c) {
            mv::dibujar_pais(c, e, eng::WHITE, eng::Color{1, 0, 0});
        });
        ASSERT_FALSE(img.empty());
        for (const char* estado : {"Guárico", "Bolívar", "Amazonas"}) {
            Vec2 p = *mv::centro_estado(e, estado);
            eng::Color px = img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
            // White adds up to 3 and the red edge to 1, so 2.5 rejects both a bare pixel and one
            // that shows only the outline.
            EXPECT_GT(px.r + px.g + px.b, 2.5f) << k.name << ": " << estado << " unfilled";
        }
    }
    mv::_olvidar();
}

}  // namespace
