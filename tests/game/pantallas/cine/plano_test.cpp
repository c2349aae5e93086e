// The shot format: laying a list on the lines (spreading, tails, the first shot at 0, equal
// starts), resolving relative times at any depth, `si_falta`, fixed shots, entries and the shot
// shown at a clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pantallas/cine/plano.h"

namespace {

using eng::Json;

const cine::ExisteImagen NINGUNA = [](const std::string&) { return false; };
const cine::ExisteImagen TODAS = [](const std::string&) { return true; };

// Lines of 1, 2, 3 ... seconds: every line start is a distinct number.
std::vector<double> lineas(int n) {
    // The numbers are durations, which is what `tender` takes. With four lines and no pre-roll or
    // tails the starts are 0, 1, 3 and 6 and the end is 10, so a shot put on the wrong line also
    // gets a wrong start.
    std::vector<double> d;
    for (int i = 0; i < n; ++i) d.push_back(1.0 + i);
    return d;
}

// One shot per line of an 8-line list.
Json ocho_lineas() {
    Json l = Json::array();
    // The picture name carries the shot's place in the list, so a test can still tell which shot
    // it is looking at after `tender` has sorted them.
    for (int i = 0; i < 8; ++i) l.push_back({{"linea", i}, {"img", "p" + std::to_string(i)}});
    return l;
}

TEST(TenderPlanos, ReparteLasLineasSobreLasQueHay) {
    struct Caso {
        int n;
        std::vector<int> lineas;  // the line each of the eight shots lands on
    };
    const Caso casos[] = {
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {4, {0, 0, 1, 1, 2, 2, 3, 3}},
        {10, {0, 1, 2, 3, 5, 6, 7, 8}},
        {1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        const cine::Tendido t = cine::tender(ocho_lineas(), lineas(c.n), 0.0, false, TODAS);
        ASSERT_EQ(t.planos.size(), 8u);
        for (const Json& p : t.planos) {
            // Dropping the leading "p" gives back the index in the written list, so the check does
            // not lean on the order of the result.
            const int original = std::stoi(p["img"].get<std::string>().substr(1));
            EXPECT_EQ(p["linea"].get<int>(), c.lineas[original]) << "n " << c.n << " shot " << original;
            // A shot written without `hasta` comes out with one equal to its own scaled line.
            EXPECT_EQ(p["hasta"].get<int>(), c.lineas[original]) << "n " << c.n << " shot " << original;
        }
    }
}

// The highest `linea` is 10, so the list counts as written for 11 lines. Its last shot goes to
// floor(10 * 4 / 11) = 3, the last of the four.
TEST(TenderPlanos, HastaSeReparteSinQuedarAntesDeLinea) {
    // Written for 11 lines over 4: hasta 4 of a shot on line 3 -> max(floor(3*4/11), floor(4*4/11)) = 1.
    Json l = Json::array({{{"linea", 3}, {"hasta", 4}}, {{"linea", 10}}});
    const cine::Tendido t = cine::tender(l, lineas(4), 0.0, false, TODAS);
    EXPECT_EQ(t.planos[0]["linea"], 1);
    EXPECT_EQ(t.planos[0]["hasta"], 1);
    EXPECT_EQ(t.planos[1]["linea"], 3);
    // Out-of-range numbers are held to the lines there are.
    const cine::Tendido u = cine::tender(Json::array({{{"linea", -2}}, {{"linea", 0}, {"hasta", 9}}}), lineas(10),
                                         0.0, false, TODAS);
    // Line -2 is raised to 0, while 9 is already the last of ten lines and stays. Both shots start
    // at 0, so they keep their list order and can be read by index.
    EXPECT_EQ(u.planos[0]["linea"], 0);
    EXPECT_EQ(u.planos[1]["hasta"], 9);
}

// A tail is extra time after a line, and it counts when the shot's `tramo` ends at 1.0 or later.
// Several tails on one line do not add up: 0.6, 1.0 and 0.3 give 1.0. The tail belongs to the
// `hasta` line, a shot without `tramo` is taken to reach the end, and with the automatic flag no
// tail is added.
TEST(TenderPlanos, ColasSoloCuandoElTramoLlegaAlFinal) {
    struct Caso {
        const char* nombre;
        Json lista;
        bool automatico;
        std::vector<double> colas;
    };
    const Caso casos[] = {
        {"tramo que acaba antes", Json::array({{{"linea", 0}, {"tramo", {0.0, 0.7}}, {"cola", 2.0}}}), false, {0, 0}},
        {"tramo hasta el final", Json::array({{{"linea", 0}, {"tramo", {0.0, 1.0}}, {"cola", 2.0}}}), false, {2, 0}},
        {"tramo pasado el final", Json::array({{{"linea", 1}, {"tramo", {1.0, 1.5}}, {"cola", 0.5}}}), false, {0, 0.5}},
        {"la cola mayor gana",
         Json::array({{{"linea", 1}, {"tramo", {0.0, 1.0}}, {"cola", 0.6}},
                      {{"linea", 1}, {"tramo", {0.5, 1.0}}, {"cola", 1.0}},
                      {{"linea", 1}, {"tramo", {0.8, 1.0}}, {"cola", 0.3}}}),
         false,
         {0, 1.0}},
        {"la cola va a la linea hasta",
         Json::array({{{"linea", 0}, {"hasta", 1}, {"tramo", {0.0, 1.0}}, {"cola", 0.4}}}), false, {0, 0.4}},
        {"tramo por defecto", Json::array({{{"linea", 0}, {"cola", 0.25}}}), false, {0.25, 0}},
        {"recorrido automatico", Json::array({{{"linea", 0}, {"tramo", {0.0, 1.0}}, {"cola", 2.0}}}), true, {0, 0}},
    };
    for (const Caso& c : casos) {
        const cine::Tendido t = cine::tender(c.lista, {3.0, 3.0}, 0.0, c.automatico, TODAS);
        EXPECT_EQ(t.cola, c.colas) << c.nombre;
        // Lines laid end to end: each line's start is the last plus its duration and tail.
        EXPECT_DOUBLE_EQ(t.ini[1], 3.0 + c.colas[0]) << c.nombre;
        EXPECT_DOUBLE_EQ(t.total(), 6.0 + c.colas[0] + c.colas[1]) << c.nombre;
    }
}

TEST(TenderPlanos, InicioFinYOrden) {
    // Lines of 2 s and 4 s after a pre-roll of 0.5 s: line 0 at 0.5, line 1 at 2.5, total 6.5.
    Json l = Json::array({
        {{"img", "b"}, {"linea", 1}, {"tramo", {0.5, 1.0}}},  // 2.5 + 0.5 * 4 = 4.5
        {{"img", "a"}, {"linea", 0}, {"tramo", {0.25, 1.0}}},  // 1.0, moved to 0
        {{"img", "c"}, {"linea", 1}, {"tramo", {1.0, 1.0}}},  // 6.5: the end of the spoken part
        {{"img", "d"}, {"linea", 1}, {"tramo", {0.5, 1.0}}},  // 4.5 too: after "b", its list order
    });
    const cine::Tendido t = cine::tender(l, {2.0, 4.0}, 0.5, false, TODAS);
    ASSERT_EQ(t.planos.size(), 4u);
    // Each shot ends where the next one begins, so "b" has no length, since "d" starts at the same
    // 4.5. The last shot ends at the total, but "c" starts exactly there and is given 0.01 s so
    // that it does not come out empty.
    const std::pair<const char*, std::pair<double, double>> esperados[] = {
        {"a", {0.0, 4.5}}, {"b", {4.5, 4.5}}, {"d", {4.5, 6.5}}, {"c", {6.5, 6.51}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.planos[i]["img"], esperados[i].first) << i;
        EXPECT_DOUBLE_EQ(t.planos[i]["_ini"].get<double>(), esperados[i].second.first) << i;
        EXPECT_DOUBLE_EQ(t.planos[i]["_fin"].get<double>(), esperados[i].second.second) << i;
    }
    // The starts hold one entry more than there are lines: the last is the end of the spoken part.
    // The pre-roll is already counted in the first.
    EXPECT_EQ(t.ini, (std::vector<double>{0.5, 2.5, 6.5}));
}

TEST(TenderPlanos, NumerosDeLineaEnterosODecimales) {
    const Json con_decimales = Json::array({{{"linea", 0.0}}, {{"linea", 3.0}, {"hasta", 3.0}}});
    const Json con_enteros = Json::array({{{"linea", 0}}, {{"linea", 3}, {"hasta", 3}}});
    const cine::Tendido a = cine::tender(con_decimales, lineas(4), 0.0, false, TODAS);
    const cine::Tendido b = cine::tender(con_enteros, lineas(4), 0.0, false, TODAS);
    EXPECT_EQ(a.planos[1]["_ini"], b.planos[1]["_ini"]);
    EXPECT_DOUBLE_EQ(b.planos[1]["_ini"].get<double>(), 6.0);
}

// With no lines there is nothing to scale `linea` against and no line to hold a tail: both shots
// start at 0, the 1.0 tail is dropped and the total is the 0.9 pre-roll. The first shot ends where
// the second starts, at 0, and the second lasts until the total.
TEST(TenderPlanos, SinLineas) {
    Json l = Json::array({{{"img", "a"}, {"linea", 2}, {"cola", 1.0}, {"sonidos", {{{"tl", 0.5}}}}},
                          {{"img", "b"}, {"linea", 5}}});
    const cine::Tendido t = cine::tender(l, {}, 0.9, false, TODAS);
    ASSERT_EQ(t.planos.size(), 2u);
    EXPECT_TRUE(t.cola.empty());
    EXPECT_DOUBLE_EQ(t.total(), 0.9);
    EXPECT_DOUBLE_EQ(t.planos[0]["_ini"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(t.planos[0]["_fin"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(t.planos[1]["_fin"].get<double>(), 0.9);
    // Resolved with line start 0 and line duration 1: tl counts seconds.
    EXPECT_DOUBLE_EQ(t.planos[0]["sonidos"][0]["t"].get<double>(), 0.5);
    EXPECT_EQ(cine::plano_en(t.planos, 0.0), 1);  // of two shots at 0 the later one shows
}

TEST(ResolverTiempos, ClavesRelativasATodaProfundidad) {
    // Line start 10, line duration 4, shot start 9, shot duration 5.
    struct Caso {
        const char* nombre;
        Json antes;
        Json despues;
    };
    // `tl` is a fraction of the line, counted from the shot's start: 10 + 0.5 * 4 - 9 = 3. `tp` is
    // a fraction of the shot: 0.85 * 5 = 4.25. `dt` is added to a time that was relative and stays
    // in the object, but a plain `t` is left as it was, so 1.5 with `dt` 0.32 is still 1.5. A key
    // ending in `_tl` loses the suffix and takes the line time: `quebrar_tl` 1.0 becomes 10 + 4 -
    // 9 = 5.
    const Caso casos[] = {
        {"tl", {{"tl", 0.5}}, {{"t", 3.0}}},
        {"tl con dt", {{"tl", 0.5}, {"dt", 0.32}}, {{"t", 3.32}, {"dt", 0.32}}},
        {"dt solo conserva t", {{"t", 1.5}, {"dt", 0.32}}, {{"t", 1.5}, {"dt", 0.32}}},
        {"tp", {{"tp", 0.85}}, {{"t", 4.25}}},
        {"tp con dt", {{"tp", 0.5}, {"dt", -1.0}}, {{"t", 1.5}, {"dt", -1.0}}},
        {"sufijo _tl", {{"tinte_t_tl", 0.62}, {"quebrar_tl", 1.0}}, {{"tinte_t", 3.48}, {"quebrar", 5.0}}},
        {"la relativa pisa la llana", {{"t", 99.0}, {"tl", 0.0}}, {{"t", 1.0}}},
        {"tiempos negativos se quedan", {{"tl", -1.0}}, {{"t", -3.0}}},
        {"un texto no es un tiempo", {{"tl", "0.5"}}, {{"tl", "0.5"}}},
        {"_tl solo no es un sufijo", {{"_tl", 1.0}}, {{"_tl", 1.0}}},
        {"dentro de listas y objetos",
         {{"capas", {{{"tipo", "candil"}, {"baja", {{"tl", 0.62}, {"a", 0.0}, {"dur", 0.3}}}}}},
          {"sonidos", {{{"tl", 0.55}, {"dt", 0.32}, {"sfx", "land"}}}}},
         {{"capas", {{{"tipo", "candil"}, {"baja", {{"t", 3.48}, {"a", 0.0}, {"dur", 0.3}}}}}},
          {"sonidos", {{{"t", 3.52}, {"dt", 0.32}, {"sfx", "land"}}}}}},
    };
    for (const Caso& c : casos) {
        Json p = c.antes;
        // `resolver` rewrites the object in place, so it works on a copy and the case stays whole
        // for the comparison.
        cine::resolver(p, 10.0, 4.0, 9.0, 5.0);
        // Equal sizes, together with the key checks below, show that no relative key is left
        // beside the one it became.
        ASSERT_EQ(p.size(), c.despues.size()) << c.nombre << ": " << p.dump();
        for (auto& [k, v] : c.despues.items()) {
            ASSERT_TRUE(p.contains(k)) << c.nombre << ": " << p.dump();
            // Computed times are compared with a small tolerance. Lists and objects are passed
            // over here, because comparing them whole would demand exact doubles inside.
            if (v.is_number()) {
                EXPECT_NEAR(p[k].get<double>(), v.get<double>(), 1e-9) << c.nombre << " " << k;
            } else if (!v.is_structured()) {
                EXPECT_EQ(p[k], v) << c.nombre << " " << k;
            }
        }
        // The nested times are checked here, chosen by the case's name, so this text and the one
        // in the table must stay the same. The sound's time is 10 + 0.55 * 4 - 9 + 0.32 = 3.52.
        if (std::string(c.nombre) == "dentro de listas y objetos") {
            EXPECT_NEAR(p["capas"][0]["baja"]["t"].get<double>(), 3.48, 1e-9);
            EXPECT_FALSE(p["capas"][0]["baja"].contains("tl"));
            EXPECT_NEAR(p["sonidos"][0]["t"].get<double>(), 3.52, 1e-9);
        }
    }
}

TEST(ResolverTiempos, UnaBajaTomaSuTiempoDelPlanoDeSuCapa) {
    // A layer's `baja` on the second shot of a list gets its time from that shot and its line.
    Json l = Json::array({{{"linea", 0}},
                          {{"linea", 1}, {"tramo", {0.5, 1.0}},
                           {"capas", {{{"tipo", "candil"}, {"baja", {{"tl", 0.62}, {"a", 0.0}, {"dur", 0.3}}}}}}}});
    // `tender` resolves the times itself, once the starts are known. Measured from the first shot
    // and its line instead, the same `tl` would give 0.62 * 3 = 1.86.
    const cine::Tendido t = cine::tender(l, {3.0, 3.0}, 0.0, false, TODAS);
    // Line 1 starts at 3; the shot at 4.5; 3 + 0.62 * 3 - 4.5 = 0.36.
    EXPECT_NEAR(t.planos[1]["capas"][0]["baja"]["t"].get<double>(), 0.36, 1e-9);
}

TEST(SiFalta, ReemplazaSoloLasClavesQueNombra) {
    const Json plano = {{"img", "ui/prologo_5"},
                        {"linea", 2},
                        {"tramo", {0, 1}},
                        {"entra", "fundido"},
                        {"texto", "arriba"},
                        {"sonidos", {{{"t", 0}, {"mus", "="}}}},
                        {"capas", {{{"tipo", "gotas"}}}},
                        {"si_falta",
                         {{"img", "ui/gameover"},
                          {"de", {0, 170, 338, 190}},
                          {"a", {32, 196, 288, 162}},
                          {"tinte", {{0.55, 0.62, 0.85}, {0.55, 0.62, 0.85}}},
                          {"capas", {{{"tipo", "humo"}}, {{"tipo", "gota"}}}}}}};
    Json falta = plano;
    cine::aplicar_si_falta(falta, NINGUNA);
    EXPECT_FALSE(falta.contains("si_falta"));
    EXPECT_EQ(falta["img"], "ui/gameover");
    EXPECT_EQ(falta["capas"].size(), 2u);
    EXPECT_EQ(falta["de"], Json({0, 170, 338, 190}));
    for (const char* k : {"linea", "tramo", "entra", "texto", "sonidos"}) EXPECT_EQ(falta[k], plano[k]) << k;

    // When the picture exists the shot loses its `si_falta` key and nothing else, so later steps
    // never meet that key in either case.
    Json hay = plano;
    cine::aplicar_si_falta(hay, TODAS);
    Json sin = plano;
    sin.erase("si_falta");
    EXPECT_EQ(hay, sin);

    // An empty picture counts as missing, even when everything "exists".
    Json vacia = {{"img", ""}, {"si_falta", {{"img", "ui/x"}}}};
    cine::aplicar_si_falta(vacia, TODAS);
    EXPECT_EQ(vacia, Json({{"img", "ui/x"}}));
}

TEST(PlanoFijo, TiemposContraSuDuracion) {
    const Json original = {{"img", "ui/final_2"},
                           {"sonidos", {{{"tl", 1.5}, {"sfx", "a"}}, {{"tp", 0.5}, {"sfx", "b"}}}}};
    // A fixed shot has no line behind it, so `tl` counts plain seconds and 1.5 stays 1.5, while
    // `tp` is still a fraction of the given duration: 0.5 * 30 = 15.
    const Json p = cine::plano_fijo(original, 30.0, TODAS);
    EXPECT_DOUBLE_EQ(p["sonidos"][0]["t"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(p["sonidos"][1]["t"].get<double>(), 15.0);
    EXPECT_TRUE(original["sonidos"][0].contains("tl"));  // the table is never changed
}

// An `entra_dur` in the shot wins over the default of its entry. An unknown or absent entry is
// treated as a cut, so a misspelt name in a table gives a cut and not an error.
TEST(Entradas, DuracionesPorDefecto) {
    const std::pair<Json, double> casos[] = {
        {{{"entra", "negro"}}, 0.5},
        {{{"entra", "destello"}}, 0.1},
        {{{"entra", "fundido"}}, 0.4},
        {{{"entra", "corte"}}, 0.4},
        {{{"entra", "otra cosa"}}, 0.4},
        {{{"entra", "negro"}, {"entra_dur", 0.3}}, 0.3},
    };
    for (const auto& [p, d] : casos) EXPECT_DOUBLE_EQ(cine::duracion_entrada(p), d) << p.dump();
    EXPECT_EQ(cine::entrada({{"entra", "otra cosa"}}), cine::Entrada::Corte);
    EXPECT_EQ(cine::entrada(Json::object()), cine::Entrada::Corte);
}

// The search takes the last shot whose `_ini` is not after the clock. At 2.0 two shots have just
// begun and index 2 wins, so index 1 is never shown. A clock before the first start still gives
// shot 0, and an empty list gives -1, which a caller must check before indexing.
TEST(PlanoEnReloj, ElUltimoQueYaEmpezo) {
    std::vector<Json> planos = {{{"_ini", 0.0}}, {{"_ini", 2.0}}, {{"_ini", 2.0}}, {{"_ini", 5.0}}};
    const std::pair<double, int> casos[] = {{-1.0, 0}, {0.0, 0}, {1.99, 0}, {2.0, 2}, {4.9, 2}, {5.0, 3}, {99, 3}};
    for (const auto& [reloj, i] : casos) EXPECT_EQ(cine::plano_en(planos, reloj), i) << reloj;
    EXPECT_EQ(cine::plano_en({}, 1.0), -1);
}

// Each reader falls back to the caller's default when the key holds the wrong kind or count of
// values. A colour takes three or four numbers, with alpha 1 when there are three, so the
// two-number `c2` gives black. A point does not take the first two numbers of a rectangle: reading
// `r` as one gives the default (7, 7).
TEST(LeerClaves, ColoresPuntosYRectangulos) {
    const Json j = {{"c3", {0.5, 0.25, 1}}, {"c4", {0.1, 0.2, 0.3, 0.4}}, {"c2", {1, 1}},
                    {"p", {3, 4.5}},       {"r", {1, 2, 3, 4}},          {"txt", "x"}};
    EXPECT_EQ(cine::color(j, "c3", eng::BLACK), eng::Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(cine::color(j, "c4", eng::BLACK), eng::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(cine::color(j, "c2", eng::BLACK), eng::BLACK);
    EXPECT_EQ(cine::punto(j, "p", {}), eng::Vec2(3.0f, 4.5f));
    EXPECT_EQ(cine::punto(j, "r", {7, 7}), eng::Vec2(7, 7));
    EXPECT_EQ(cine::rect(j, "r", {}), eng::Rect2(1, 2, 3, 4));
    EXPECT_EQ(cine::entero(j, "p", 9), 9);
    EXPECT_EQ(cine::texto(j, "p", "d"), "d");
    EXPECT_EQ(cine::texto(j, "txt", "d"), "x");
}

}  // namespace
