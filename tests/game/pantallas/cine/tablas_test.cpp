// The cutscene tables: the prologue and the ending laid on their lines (which line each shot
// takes, the tails, the moments the cues and layers resolve to), shot 3's replacement, the fixed
// shots, the title card's settings, the particle presets, the eye rows and the closing sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pantallas/cine/capa.h"
#include "pantallas/cine/plano.h"
#include "pantallas/cine/tablas.h"

namespace {

using eng::Json;

const cine::ExisteImagen TODAS = [](const std::string&) { return true; };
const cine::ExisteImagen NINGUNA = [](const std::string&) { return false; };

constexpr double LINEA = 3.0;  // every line lasts 3 s

cine::Tendido tender(const char* nombre, int lineas, const cine::ExisteImagen& existe = TODAS) {
    return cine::tender(cine::PLANOS()[nombre], std::vector<double>(static_cast<size_t>(lineas), LINEA), 0.0, false,
                        existe);
}

// A prepared shot's start; these lists have no two shots that start together, so the prepared
// lists keep the tables' order.
double ini(const cine::Tendido& t, size_t i) { return t.planos[i]["_ini"].get<double>(); }

TEST(TablasCine, ElPrologoSobreOchoLineas) {
    const cine::Tendido t = tender("prologo", 8);
    ASSERT_EQ(t.planos.size(), 15u);
    EXPECT_EQ(t.cola, (std::vector<double>{0, 0, 0, 0, 0.6, 1.0, 0.5, 1.6}));
    // (line, fraction of it) where each shot starts.
    const std::pair<int, double> donde[] = {{0, 0},   {1, 0},   {2, 0},   {3, 0},   {4, 0},
                                            {4, 0.7}, {5, 0},   {6, 0},   {6, 0.3}, {6, 0.4},
                                            {6, 0.5}, {6, 0.6}, {7, 0},   {7, 0.5}, {7, 1.0}};
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(t.planos[i]["linea"], donde[i].first) << "shot " << i + 1;
        EXPECT_NEAR(ini(t, i), t.ini[static_cast<size_t>(donde[i].first)] + donde[i].second * LINEA, 1e-9)
            << "shot " << i + 1;
    }
    // The last begins at the end of line 7's spoken part and lasts its 1.6 s tail.
    EXPECT_NEAR(t.planos[14]["_fin"].get<double>() - ini(t, 14), 1.6, 1e-9);
    EXPECT_EQ(t.planos[14]["texto"], "no");
    // Lines laid end to end: 8 x 3 s and the tails.
    EXPECT_NEAR(t.total(), 24.0 + 0.6 + 1.0 + 0.5 + 1.6, 1e-9);
}

TEST(TablasCine, ElFinalSobreOnceLineas) {
    const cine::Tendido t = tender("final", 11);
    ASSERT_EQ(t.planos.size(), 9u);
    std::vector<int> con_plano(11, 0);
    for (const Json& p : t.planos) ++con_plano[p["linea"].get<size_t>()];
    EXPECT_EQ(con_plano, (std::vector<int>{1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(t.planos[3]["hasta"], 4);
    EXPECT_EQ(t.planos[4]["hasta"], 6);
    EXPECT_EQ(t.cola, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.6}));
    // Shot 5's verse at 85 % of the shot: lines 5 and 6 are its shot, 6 s long.
    EXPECT_NEAR(t.planos[4]["sonidos"][0]["t"].get<double>(), 0.85 * 6.0, 1e-9);
}

TEST(TablasCine, ElTruenoDelCuartoPlano) {
    const cine::Tendido t = tender("prologo", 8);
    const Json& p = t.planos[3];
    // 55 % of line 3 is 1.65 s into the shot; the steps follow 0.32 s apart.
    auto t_de = [](const Json& j) { return j["t"].get<double>(); };
    const Json& s = p["sonidos"];
    EXPECT_NEAR(t_de(s[1]), 1.65, 1e-9);
    EXPECT_EQ(s[1]["sfx"], "thunder");
    EXPECT_NEAR(t_de(s[2]), 1.65, 1e-9);
    EXPECT_EQ(s[2]["vibra"], 80);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(t_de(s[3 + k]), 1.65 + 0.32 * k, 1e-9) << k;
        EXPECT_EQ(s[3 + k]["sfx"], "land");
    }
    // The white flash and the shake come with the thunder.
    EXPECT_NEAR(t_de(p["capas"][3]), 1.65, 1e-9);
    EXPECT_EQ(p["capas"][3]["tipo"], "destello");
    EXPECT_NEAR(t_de(p["capas"][4]), 1.65, 1e-9);
    EXPECT_EQ(p["capas"][4]["tipo"], "temblor");
}

TEST(TablasCine, ElGolpeDelSeptimoPlano) {
    const cine::Tendido t = tender("prologo", 8);
    const Json& p = t.planos[6];
    const double golpe = 0.62 * LINEA;  // the shot starts with its line
    EXPECT_NEAR(p["tinte_t"].get<double>(), golpe, 1e-9);
    EXPECT_DOUBLE_EQ(p["tinte_dur"].get<double>(), 0.6);
    EXPECT_NEAR(p["capas"][0]["baja"]["t"].get<double>(), golpe, 1e-9);
    EXPECT_DOUBLE_EQ(p["capas"][0]["baja"]["a"].get<double>(), 0.25);
    for (int k : {1, 2}) {
        EXPECT_NEAR(p["capas"][k]["baja"]["t"].get<double>(), golpe, 1e-9);
        EXPECT_DOUBLE_EQ(p["capas"][k]["baja"]["a"].get<double>(), 0.0);
    }
    EXPECT_NEAR(p["capas"][3]["quebrar"].get<double>(), golpe, 1e-9);
    EXPECT_FALSE(p["capas"][3].contains("quebrar_tl"));
    EXPECT_NEAR(p["sonidos"][1]["t"].get<double>(), golpe, 1e-9);
    EXPECT_EQ(p["sonidos"][1]["mus"], "");
    EXPECT_NEAR(p["sonidos"][2]["t"].get<double>(), golpe, 1e-9);
    EXPECT_EQ(p["sonidos"][2]["sfx"], "hit");
}

TEST(TablasCine, ElTercerPlanoSinSuImagen) {
    const Json con = tender("prologo", 8).planos[2];
    const Json sin = tender("prologo", 8, NINGUNA).planos[2];
    EXPECT_EQ(con["img"], "ui/prologo_5");
    EXPECT_EQ(sin["img"], "ui/gameover");
    EXPECT_EQ(sin["de"], Json({0, 170, 338, 190}));
    EXPECT_EQ(sin["capas"][0]["tipo"], "humo");
    EXPECT_EQ(sin["capas"][1]["tipo"], "gota");
    EXPECT_EQ(cine::color(sin["capas"][1], "color", eng::WHITE), cine::SANGRE);
    for (const char* k : {"linea", "tramo", "entra", "texto", "sonidos", "_ini", "_fin"}) EXPECT_EQ(sin[k], con[k]) << k;
    EXPECT_FALSE(sin.contains("si_falta"));
    EXPECT_TRUE(cine::PLANOS()["prologo"][2].contains("si_falta"));  // the table itself is untouched
}

TEST(TablasCine, LosPlanosFijos) {
    const std::pair<const char*, double> casos[] = {{"creditos", 30}, {"gameover", 6}};
    for (const auto& [nombre, dur] : casos) {
        ASSERT_EQ(cine::PLANOS()[nombre].size(), 1u) << nombre;
        const Json p = cine::plano_fijo(cine::PLANOS()[nombre][0], dur, TODAS);
        EXPECT_DOUBLE_EQ(p["dur"].get<double>(), dur) << nombre;
    }
    EXPECT_EQ(cine::PLANOS()["gameover"][0]["capas"].size(), 5u);
}

TEST(TablasCine, ConstantesSustituidas) {
    const Json& uno = cine::PLANOS()["prologo"][0];
    EXPECT_EQ(cine::rect(uno["capas"][1], "zona", {}), cine::LUC_IZQ);
    EXPECT_EQ(cine::rect(uno["capas"][2], "zona", {}), cine::LUC_DER);
    ASSERT_EQ(uno["capas"][3]["puntos"].size(), 5u);
    EXPECT_EQ(cine::punto(uno["capas"][3]["puntos"][4], {}), eng::Vec2(602, 60));
    for (int k : {12, 13, 14}) {
        const Json& capas = cine::PLANOS()["prologo"][k]["capas"];
        ASSERT_EQ(capas.size(), 3u) << k;
        EXPECT_EQ(capas[0]["tipo"], "candil");
        EXPECT_EQ(capas[2]["tipo"], "luciernagas");
    }
    EXPECT_EQ(cine::color(cine::PLANOS()["prologo"][7]["capas"][0], "color", eng::WHITE), cine::GRIS);
}

TEST(TablasCine, TarjetaYSiluetas) {
    const std::pair<int, Json> lineas[] = {{0, {3}}, {1, {3}}, {2, {2, 3}}, {4, {3, 4}}, {10, {2, 3}}};
    for (const auto& [j, l] : lineas) EXPECT_EQ(cine::lineas_tarjeta(j), l) << j;
    EXPECT_TRUE(cine::flota("candileja"));
    EXPECT_TRUE(cine::flota("llorona"));
    EXPECT_FALSE(cine::flota("jinete"));
    EXPECT_EQ(cine::alto_silueta("enano"), 90);
    EXPECT_EQ(cine::alto_silueta("silbon"), 170);
    EXPECT_EQ(cine::alto_silueta("jinete"), std::nullopt);
}

TEST(TablasCine, Particulas) {
    const Json& p = cine::PARTICULAS();
    EXPECT_EQ(p.size(), 8u);
    for (auto& [nombre, capa] : p.items()) EXPECT_EQ(capa["n"], 20) << nombre;
    EXPECT_EQ(p["niebla"]["tipo"], "polvo");  // pale motes, not fog
    EXPECT_EQ(p["niebla"]["viento"], -6);
    EXPECT_EQ(p["animas"]["tipo"], "luciernagas");
    EXPECT_EQ(p["hojas"]["tam"], 2);
}

TEST(TablasCine, Ojos) {
    EXPECT_EQ(cine::OJOS().size(), 10u);
    const cine::FilaOjos* diablo = cine::ojos_de("jefe_diablo1");
    ASSERT_NE(diablo, nullptr);
    EXPECT_EQ(diablo->clave, "diablo1");
    const cine::FilaOjos* carreton = cine::ojos_de("jefe_carreton");
    ASSERT_NE(carreton, nullptr);
    EXPECT_EQ(carreton->n, 3);
    EXPECT_TRUE(carreton->con_nucleo);
    EXPECT_EQ(carreton->nucleo, eng::Vec2(125, 27));
    EXPECT_EQ(cine::ojos_de("jinete")->p[0], eng::Vec2(103, 47));
    EXPECT_EQ(cine::ojos_de("diablo"), nullptr);
}

TEST(TablasCine, LetreroDelPrologo) {
    const std::string l = cine::LETRERO_PROLOGO;
    EXPECT_TRUE(l.ends_with("Querendela.")) << l;
    EXPECT_DOUBLE_EQ(cine::LETRERO_PROLOGO_DUR, 2.6);
}

}  // namespace
