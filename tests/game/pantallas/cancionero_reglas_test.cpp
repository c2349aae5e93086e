// The songbook's pure rules, as tables: the catalogue's reading and order, the list rows, lines
// from stanzas, karaoke or sheet, the line at a time and its highlight, the sheet's progress,
// the clock, the wrap-around of the transport, the bar's fraction, the buttons' measures and the
// covers' tones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "pantallas/cancionero.h"

namespace {

using eng::Json;
using Pista = Cancionero::Pista;

// Reduces a catalogue to its ids, so that an expected order can be written as a plain list.
std::vector<std::string> ids(const std::vector<Pista>& p) {
    std::vector<std::string> v;
    for (const Pista& x : p) v.push_back(x.id);
    return v;
}

// Builds a track through de_json, as the catalogue's entries come in. A refused entry is reported
// and replaced by an empty Pista, because a function that returns a value cannot use ASSERT.
Pista pista(const Json& j) {
    auto p = Pista::de_json(j);
    EXPECT_TRUE(p.has_value());
    return p.value_or(Pista{});
}

// Runs every shape the file may have through catalogo_de: a bare list, or an object with the list
// under "canciones". Anything else gives an empty catalogue, and bad entries inside a good list
// are dropped one by one.
TEST(CancioneroCatalogo, FormasDelArchivoYEntradasQueSeDejan) {
    struct Caso {
        const char* que;
        Json j;
        std::vector<std::string> ids;
    };
    // The instrumental sits in the middle on purpose: the accepted shapes must give a, c, b, with
    // the sung tracks first and each group in file order.
    const Json pistas = Json::parse(R"([{"id": "a"}, {"id": "b", "cantada": false}, {"id": "c"}])");
    const Caso casos[] = {
        {"lista", pistas, {"a", "c", "b"}},
        {"objeto con canciones", Json{{"canciones", pistas}}, {"a", "c", "b"}},
        {"objeto sin canciones", Json{{"pistas", pistas}}, {}},
        {"canciones que no son lista", Json{{"canciones", "a"}}, {}},
        {"texto", "hola", {}},
        {"nulo (archivo ausente o roto)", Json(), {}},
        {"entradas malas", Json::parse(R"([1, "x", null, {"id": ""}, {"titulo": "sin id"}, {"id": 7}, {"id": "ok"}])"),
         {"ok"}},
        {"cantada no booleana cuenta como cantada", Json::parse(R"([{"id": "x", "cantada": false}, {"id": "y", "cantada": "no"}])"),
         {"y", "x"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(ids(Cancionero::catalogo_de(c.j)), c.ids);
    }
}

TEST(CancioneroCatalogo, ValoresPorDefectoYLeidos) {
    // Only the id is required; the checks below fix what a track holds when the file says nothing
    // more.
    const Pista vacia = pista(Json{{"id", "x"}});
    EXPECT_TRUE(vacia.cantada);
    EXPECT_EQ(vacia.jornada, 0);
    EXPECT_EQ(vacia.dur, 0);
    EXPECT_FALSE(vacia.sincronizada);
    EXPECT_TRUE(vacia.estrofas.is_array() && vacia.estrofas.empty());
    const Pista p = pista(Json::parse(R"({"id": "cancion_j03", "titulo": "El hachador", "jornada": 3, "lugar": "Monte",
        "forma": "Joropo", "espanto": "El Hachador", "dur": 72, "portada": "ui/leyenda_03.png", "ficha": "hachador",
        "sincronizada": true, "estrofas": [{}], "cantada": true})"));
    EXPECT_EQ(p.titulo, "El hachador");
    EXPECT_EQ(p.jornada, 3);
    EXPECT_EQ(p.dur, 72);
    EXPECT_EQ(p.ficha, "hachador");
    EXPECT_TRUE(p.sincronizada);
    EXPECT_EQ(p.estrofas.size(), 1u);
    // An empty id, or an entry that is not an object, gives no track at all; these are the entries
    // the catalogue leaves out.
    EXPECT_FALSE(Pista::de_json(Json{{"id", ""}}).has_value());
    EXPECT_FALSE(Pista::de_json(Json::array()).has_value());
}

TEST(CancioneroCatalogo, FilasConElRotuloDeInstrumentales) {
    struct Caso {
        const char* que;
        std::vector<bool> cantadas;  // in file order
        // The indices refer to the ordered list, not to the file. For instrumental, sung,
        // instrumental, sung the order becomes two sung and two instrumental, giving 0, 1, the
        // label, 2, 3.
        std::vector<int> filas;      // -1 the label, else the track index
    };
    const Caso casos[] = {
        {"todas instrumentales: sin rótulo", {false, false}, {0, 1}},
        {"una cantada y dos instrumentales", {true, false, false}, {0, -1, 1, 2}},
        {"cantadas después en el archivo van primero", {false, true, false, true}, {0, 1, -1, 2, 3}},
        {"todas cantadas", {true, true}, {0, 1}},
        {"vacío", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        std::vector<Pista> p;
        for (size_t i = 0; i < c.cantadas.size(); ++i) {
            Pista x;
            x.id = std::to_string(i);
            x.cantada = c.cantadas[i];
            p.push_back(x);
        }
        // filas_de expects tracks already ordered, since a single label has to separate the two
        // groups.
        const auto orden = Cancionero::ordenar(p);
        std::vector<int> filas;
        // On a label row the index is not looked at; -1 takes its place in the comparison.
        for (const auto& f : Cancionero::filas_de(orden)) filas.push_back(f.rotulo ? -1 : f.i);
        EXPECT_EQ(filas, c.filas);
        // If no instrumental stands directly before a sung track, all the sung ones come first, so
        // comparing neighbours is enough.
        for (size_t i = 1; i < orden.size(); ++i) EXPECT_FALSE(!orden[i - 1].cantada && orden[i].cantada);
    }
}

// ------------------------------------------------------------------ lyric lines

TEST(CancioneroLetra, RenglonesDeLasEstrofas) {
    // Each stanza here tries one case: a solo with a time, an entry that is no stanza, blank and
    // malformed verses, a known and an unknown voice, a stanza with nothing to show, a solo
    // without a label, and a label whose only verse is empty.
    const Pista p = pista(Json::parse(R"({"id": "x", "estrofas": [
        {"tipo": "solo", "rotulo": "Entra el arpa", "t": 0},
        "no es una estrofa",
        {"versos": [{"v": "  primera  ", "t": 7.2}, {"v": "   "}, "nada", {"v": "segunda", "t": 9}]},
        {"tipo": "estribillo", "voz": "diablo", "rotulo": "no se ve", "versos": [{"v": "del Diablo"}]},
        {"voz": "nadie", "rotulo": "Canta Evaristeo", "versos": [{"v": "propia", "t": 20}]},
        {"tipo": "copla", "versos": []},
        {"tipo": "solo"},
        {"rotulo": "Puente", "t": 30, "versos": [{"v": ""}]}
    ]})"));
    struct Esperado {
        const char* k;
        const char* txt;
        // -1 when the file gives no time.
        double t;
        const char* voz;
        const char* tipo;
        // The entry that is not an object takes no number, so the stanza after it is 1, while the
        // empty copla does use up number 4.
        int estrofa;
        // True on the first line a stanza yields, even when blank verses were skipped.
        bool ini;
        // The heading of a sung stanza. The known voice "diablo" gives its own and hides the
        // stanza's label; with the unknown "nadie" the label is used. In a stanza without usable
        // verses the label becomes the line's text instead, and this stays empty.
        const char* rot;
    };
    const Esperado esperados[] = {
        {"solo", "Entra el arpa", 0, "", "solo", 0, true, ""},
        {"verso", "primera", 7.2, "", "copla", 1, true, ""},
        {"verso", "segunda", 9, "", "copla", 1, false, ""},
        {"verso", "del Diablo", -1, "diablo", "estribillo", 2, true, "Canta el Diablo"},
        {"verso", "propia", 20, "nadie", "copla", 3, true, "Canta Evaristeo"},
        // stanza 4 gives no line but is counted
        {"solo", "Solo", -1, "", "solo", 5, true, ""},
        {"solo", "Puente", 30, "", "copla", 6, true, ""},
    };
    const auto r = Cancionero::renglones(p);
    // Must hold before the loop, which indexes both arrays with the same i.
    ASSERT_EQ(r.size(), std::size(esperados));
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        const Esperado& e = esperados[i];
        EXPECT_EQ(r[i].k, e.k);
        EXPECT_EQ(r[i].txt, e.txt);
        EXPECT_EQ(r[i].t, e.t);
        EXPECT_EQ(r[i].voz, e.voz);
        EXPECT_EQ(r[i].tipo, e.tipo);
        EXPECT_EQ(r[i].estrofa, e.estrofa);
        EXPECT_EQ(r[i].ini, e.ini);
        EXPECT_EQ(r[i].rot, e.rot);
    }
    EXPECT_TRUE(Cancionero::renglones(pista(Json{{"id", "x"}, {"estrofas", "no"}})).empty());
}

// Karaoke needs the mark, at least one line, and a time of 0 or more on every line, solos
// included. Order is not part of the rule: the first row has its second verse at 0, before the
// first, and still counts.
TEST(CancioneroLetra, KaraokeSoloConMarcaYTodosLosTiempos) {
    struct Caso {
        const char* que;
        const char* estrofas;
        bool sincronizada;
        bool karaoke;
    };
    const Caso casos[] = {
        {"todo a tiempo", R"([{"versos": [{"v": "a", "t": 1}, {"v": "b", "t": 0}]}])", true, true},
        {"sin la marca", R"([{"versos": [{"v": "a", "t": 1}]}])", false, false},
        {"un verso sin t", R"([{"versos": [{"v": "a", "t": 1}, {"v": "b"}]}])", true, false},
        {"un solo sin t", R"([{"tipo": "solo"}, {"versos": [{"v": "a", "t": 1}]}])", true, false},
        {"sin renglones", R"([])", true, false},
        {"t negativa", R"([{"versos": [{"v": "a", "t": -0.5}]}])", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Pista p = pista(Json{{"id", "x"}, {"sincronizada", c.sincronizada}, {"estrofas", Json::parse(c.estrofas)}});
        EXPECT_EQ(Cancionero::tiene_tiempos(p, Cancionero::renglones(p)), c.karaoke);
    }
}

// Lines with just a kind and a time, all that the tests of the current line and its highlight set.
std::vector<Cancionero::Renglon> lineas(std::vector<std::pair<const char*, double>> v) {
    std::vector<Cancionero::Renglon> r;
    for (auto [k, t] : v) {
        Cancionero::Renglon x;
        x.k = k;
        x.t = t;
        r.push_back(x);
    }
    return r;
}

TEST(CancioneroLetra, ElRenglonDeCadaMomento) {
    // Holds an untimed line at index 2 and two lines sharing 9 s, the two cases where the choice
    // is not obvious.
    const auto l = lineas({{"solo", 0}, {"verso", 5}, {"verso", -1}, {"verso", 9}, {"verso", 9}, {"verso", 20}});
    struct Caso {
        double t;
        int i;
    };
    for (Caso c : {Caso{-1, -1}, Caso{0, 0}, Caso{4.99, 0}, Caso{5, 1}, Caso{8.9, 1}, Caso{9, 4}, Caso{100, 5}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(Cancionero::renglon_en(l, c.t), c.i);
    }
    EXPECT_EQ(Cancionero::renglon_en(lineas({{"verso", 3}}), 1), -1);  // before the first timed line
    EXPECT_EQ(Cancionero::renglon_en({}, 10), -1);
}

TEST(CancioneroLetra, BrilloDeUnRenglon) {
    // A verse stays lit 12 s and dims over 1.2 s; a label line stays lit until the next line,
    // unless it is the last one.
    const auto l = lineas({{"verso", 10}, {"solo", 20}, {"verso", 30}, {"solo", 40}});
    struct Caso {
        int i;
        double t, brillo;
    };
    const Caso casos[] = {
        {0, 10, 1},   {0, 22, 1},   {0, 22.6, 0.5}, {0, 23.2, 0}, {0, 5, 1},  // before its time: full
        {1, 20, 1},   {1, 500, 1},  {3, 52, 1},     {3, 52.6, 0.5}, {3, 60, 0},
        {-1, 10, 0},  {4, 10, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.i) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Cancionero::brillo_en(l, c.i, c.t), c.brillo, 1e-9);
    }
}

TEST(CancioneroLetra, LaHojaRecorreLaCancion) {
    struct Caso {
        double t, largo, avance;
    };
    // A 200 s song rests on its first line until 10 s and reaches the last at 184 s.
    const Caso casos[] = {{0, 200, 0},     {10, 200, 0},  {97, 200, 0.5}, {184, 200, 1},
                          {199, 200, 1},   {30, 0, 0},    {30, -5, 0},    {-4, 200, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.t) + " of " + std::to_string(c.largo));
        EXPECT_NEAR(Cancionero::avance_hoja(c.t, c.largo), c.avance, 1e-9);
    }
}

// ------------------------------------------------------------------ transport and bar

TEST(CancioneroMandos, RelojVueltaYBarra) {
    struct Reloj {
        double s;
        const char* txt;
    };
    // Seconds are cut, not rounded, so 59.999 still shows 0:59. Negative times and NaN, which no
    // comparison would order, show 0:00.
    for (Reloj c : {Reloj{75.9, "1:15"}, Reloj{0, "0:00"}, Reloj{-3, "0:00"}, Reloj{59.999, "0:59"},
                    Reloj{600, "10:00"}, Reloj{NAN, "0:00"}, Reloj{3599.5, "59:59"}}) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(Cancionero::reloj(c.s), c.txt);
    }
    struct Vuelta {
        int i, n, sel;
    };
    // One before the first is the last, one after the last the first; no tracks, no index.
    for (Vuelta c : {Vuelta{-1, 5, 4}, Vuelta{5, 5, 0}, Vuelta{2, 5, 2}, Vuelta{-6, 5, 4}, Vuelta{11, 5, 1},
                     Vuelta{-1, 1, 0}, Vuelta{-1, 0, 0}, Vuelta{3, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.i) + " of " + std::to_string(c.n));
        EXPECT_EQ(Cancionero::vuelta(c.i, c.n), c.sel);
    }
    struct Barra {
        double x, izq, ancho, f;
    };
    // The fraction is the distance from the left edge over the width: (150 - 100) / 200 = 0.25.
    // Points beyond either end are held to 0 or 1, and a bar with no width, or a negative one,
    // gives 0.
    for (Barra c : {Barra{150, 100, 200, 0.25}, Barra{90, 100, 200, 0}, Barra{400, 100, 200, 1},
                    Barra{300, 100, 200, 1}, Barra{150, 100, 0, 0}, Barra{150, 100, -10, 0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(Cancionero::fraccion_barra(c.x, c.izq, c.ancho), c.f);
    }
}

TEST(CancioneroMandos, MedidasHolgadasOApretadas) {
    // 392 is the first width that gets the roomy layout; half a pixel less already gives the tight
    // one, with a smaller margin and gap and the play button reduced to LADO.
    const auto holgado = Cancionero::medidas_mandos(392), apretado = Cancionero::medidas_mandos(391.5);
    EXPECT_TRUE(holgado.holgado);
    EXPECT_EQ(holgado.margen, 9);
    EXPECT_EQ(holgado.hueco, 6);
    EXPECT_EQ(holgado.tocar, 52);
    EXPECT_FALSE(apretado.holgado);
    EXPECT_EQ(apretado.margen, 7);
    EXPECT_EQ(apretado.hueco, 4);
    EXPECT_EQ(apretado.tocar, Cancionero::LADO);
}

// ------------------------------------------------------------------ covers

// Greys the picture stores exactly (a byte each).
eng::Color gris(int b) { return eng::Color{b / 255.0f, b / 255.0f, b / 255.0f}; }

// The light tone fills the top rows: with parte_clara at 0.1, 36 of the 360.
eng::Image dos_tonos(int claro, int oscuro, double parte_clara) {
    eng::Image img(640, 360, gris(oscuro));
    img.fill_rect({0, 0, 640, static_cast<int>(360 * parte_clara)}, gris(claro));
    return img;
}

TEST(CancioneroPortada, TonoDeUnaPortada) {
    struct Caso {
        const char* que;
        eng::Image img;
        double realce, placa;
    };
    // The expected `placa` from a brightness taken after the gain, held between 0 and 0.7. For
    // 0.6: 0.6 * 0.58 * 0.54 = 0.188, and 1 - 0.12 / 0.188 is about 0.36. The darker the picture
    // the lower the result; the black row writes its 0 directly, avoiding a division by zero.
    auto placa = [](double claro) { return std::clamp(1 - 0.12 / (claro * 0.58 * 0.54), 0.0, 0.7); };
    const double cuarto = 64 / 255.0;
    // The gain aims at 0.75: grey 117 (0.459) gets about 1.63, while grey 102 (0.4) would need
    // 1.875 and is held to 1.8. Grey 153 (0.6) is already bright enough to be left at 1. In the
    // two-tone picture `placa` uses the mean of the 75th and 90th percentiles, (0.2 + 0.8) / 2 =
    // 0.5.
    const Caso casos[] = {
        // p98 about 0.25: 0.75 / 0.25 = 3, held to 1.8.
        {"oscura", eng::Image(640, 360, gris(64)), 1.8, placa(cuarto * 1.8)},
        {"clara", eng::Image(640, 360, gris(153)), 1.0, placa(0.6)},
        {"negra", eng::Image(640, 360, gris(0)), 1.8, 0},
        // The top tenth bright: the 98th and 90th percentiles bright, the 75th dark.
        {"cielo claro", dos_tonos(204, 51, 0.1), 1.0, placa((0.2 + 0.8) / 2)},
        {"casi media", eng::Image(640, 360, gris(117)), 0.75 / (117 / 255.0), placa(0.75)},
        {"muy clara", eng::Image(640, 360, gris(255)), 1.0, placa(1.0)},
        {"grande, muestreada igual", eng::Image(1280, 720, gris(102)), 1.8, placa(0.72)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const auto t = Cancionero::tono_de(&c.img);
        EXPECT_NEAR(t.realce, c.realce, 1e-6);
        EXPECT_NEAR(t.placa, c.placa, 1e-6);
    }
    // No picture is not the same as a black one: the gain stays at 1 instead of rising to 1.8.
    const auto nada = Cancionero::tono_de(nullptr);
    EXPECT_EQ(nada.realce, 1);
    EXPECT_EQ(nada.placa, 0);
}

}  // namespace
