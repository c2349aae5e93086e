// The narration under the real host and player: taps through a line's reveal, the title card's
// one tap a line, the pre-roll, the start line of the command line, the box's place, and what
// each narrated mode builds from its texts (the opening's silhouettes, the card's lines and
// voices, the prologue's closing sign).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/util/utf8.h"
#include "game/pantallas/relato/relato_prueba.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "pantallas/cine/tablas.h"

namespace {

using eng::Json;

class RelatoNarracion : public relato_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        preparar_g();
    }
    void preparar_g() override {
        G.textos = {{"prologo", {"Primera línea del prólogo, con su punto.", "Segunda línea.", "Tercera línea.",
                                 "Cuarta y última."}},
                    {"jornadas", Json::array()}};
    }
    // Taps somewhere the skip button is not.
    void toque() { tocar({320, 200}); }
};

TEST_F(RelatoNarracion, UnToqueCompletaLaLineaElSegundoPasaALaSiguienteYElUltimoTermina) {
    Relato* r = abrir("prologo");
    hasta(0.4);
    ASSERT_EQ(r->_i, 0);
    EXPECT_FALSE(r->maquina.completa());
    toque();
    EXPECT_EQ(r->_i, 0);
    EXPECT_TRUE(r->maquina.completa());
    const double antes = r->_tl;
    toque();
    EXPECT_EQ(r->_i, 1);
    EXPECT_DOUBLE_EQ(r->_tl, r->_ini[1]);  // the frame's time, then the jump
    EXPECT_GT(r->_tl, antes);
    EXPECT_GE(snd_->cuantas("callar_voz"), 1);
    // On to the last line, then a tap on it, complete, ends the narration: the closing sign.
    toque();
    toque();
    toque();
    toque();
    ASSERT_EQ(r->_i, 3);
    EXPECT_LT(r->_cierre, 0.0);
    toque();  // completes
    toque();  // ends
    EXPECT_GE(r->_cierre, 0.0);
    EXPECT_DOUBLE_EQ(r->_tl, r->_t_cierre);
}

TEST_F(RelatoNarracion, LaTarjetaPasaDeLineaConCadaToqueAunqueNoHayaTerminadoDeEscribir) {
    G.textos["jornadas"] = Json::array({{{"n", 2}, {"titulo", "Dos"}, {"intro", {"uno", "la segunda línea", "la tercera"}}}});
    Relato* r = abrir("tarjeta", {"--jornada=2"});
    ASSERT_EQ(r->_lineas, (std::vector<std::string>{"la segunda línea", "la tercera"}));
    EXPECT_TRUE(r->_un_toque);
    hasta(0.4);
    EXPECT_EQ(r->_i, -1);  // still in the pre-roll
    toque();               // starts line 0 at once
    EXPECT_EQ(r->_i, 0);
    toque();
    EXPECT_EQ(r->_i, 1);
    EXPECT_FALSE(r->maquina.completa());
    toque();  // the last line: the level
    EXPECT_TRUE(r->_fin);
    cuadros(30);
    EXPECT_EQ(main_->nombre_actual, "nivel");
}

TEST_F(RelatoNarracion, LaLineaPedidaEnLaLineaDeOrdenes) {
    struct Caso {
        std::string arg;
        int linea;
    };
    for (const Caso& c : {Caso{"--linea=3", 2}, Caso{"--linea=0", 0}, Caso{"--linea=99", 3}, Caso{"--linea=x", 0},
                          Caso{"--linea=-4", 0}}) {
        SCOPED_TRACE(c.arg);
        Relato* r = abrir("prologo", {c.arg});
        EXPECT_EQ(r->_i, c.linea);
        EXPECT_NEAR(r->_tl, r->_ini[c.linea] + 1.0 / 60, 1e-6);
        de_nuevo();
    }
}

TEST_F(RelatoNarracion, LaCajaVaDondeDiceElPlano) {
    abrir("prologo");
    hasta(0.4);
    ASSERT_NE(cine(), nullptr);
    // Drawn over the same picture with no narration, the box changes the bottom or the top.
    cine()->plano.d["texto"] = "no";
    const eng::Image sin = dibujar();
    struct Caso {
        const char* texto;
        int arriba, abajo;  // pixels changed above y 120 and below y 240, at least (or exactly 0)
    };
    for (const Caso& c : {Caso{"abajo", 0, 2000}, Caso{"arriba", 2000, 0}, Caso{"no", 0, 0}}) {
        SCOPED_TRACE(c.texto);
        cine()->plano.d["texto"] = c.texto;
        const eng::Image con = dibujar();
        int arriba = 0, abajo = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                if (con.get_pixel(x, y) == sin.get_pixel(x, y)) continue;
                if (y < 120) ++arriba;
                if (y >= 240) ++abajo;
            }
        if (c.arriba == 0) EXPECT_EQ(arriba, 0);
        else EXPECT_GE(arriba, c.arriba);
        if (c.abajo == 0) EXPECT_EQ(abajo, 0);
        else EXPECT_GE(abajo, c.abajo);
    }
}

TEST_F(RelatoNarracion, LaDuracionDeCadaLineaSaleDeSusLetras) {
    Relato* r = abrir("prologo");
    ASSERT_EQ(r->_dur.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(r->_dur[i], eng::utf8::length(r->_lineas[i]) / 16.0 + 1.0, 1e-9) << i;
    de_nuevo();
    r = abrir("prologo", {"--auto"});
    for (double d : r->_dur) EXPECT_DOUBLE_EQ(d, 0.12);
    // Every line laid end to end from the pre-roll, with the tails the shot list gives (none in
    // automatic runs).
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(r->_ini[i + 1] - r->_ini[i], 0.12, 1e-9);
}

TEST_F(RelatoNarracion, SinTextosElPrologoMuestraSuLetreroSobreElUltimoPlanoYSigue) {
    G.textos = Json::object();
    Relato* r = abrir("prologo");
    EXPECT_GE(r->_cierre, 0.0);
    ASSERT_NE(cine(), nullptr);
    EXPECT_EQ(eng::jsonu::str(cine()->plano.d, "texto"), "no");
    EXPECT_DOUBLE_EQ(cine()->dur, cine::LETRERO_PROLOGO_DUR);
    hasta(0.5);
    toque();  // the sign opened with the screen: a press in its first 0.6 s does nothing
    EXPECT_FALSE(r->_fin);
    hasta(2.55);
    EXPECT_FALSE(r->_fin);
    hasta(2.65);
    EXPECT_TRUE(r->_fin);
}

TEST_F(RelatoNarracion, UnToqueDuranteElLetreroLoCierraPasadosSeisDecimos) {
    Relato* r = abrir("prologo");
    hasta(0.4);
    mantener(60);
    ASSERT_GE(r->_cierre, 0.0);
    ASSERT_FALSE(r->_fin);
    while (r->_cierre < 0.55) cuadros(1);
    toque();
    EXPECT_FALSE(r->_fin);
    while (r->_cierre < 0.62) cuadros(1);
    toque();
    EXPECT_TRUE(r->_fin);
}

TEST_F(RelatoNarracion, LasSiluetasDeLaAperturaSubenConLasPalabras) {
    struct Caso {
        std::vector<std::string> lineas;
        std::vector<double> f;  // each silhouette's share of 0.85 of the second line (-1: the first line's 0.55)
    };
    const std::string segunda = "Un país con raíces";
    const double pais = eng::utf8::find(segunda, "país") / static_cast<double>(eng::utf8::length(segunda));
    const double raices = eng::utf8::find(segunda, "raíces") / static_cast<double>(eng::utf8::length(segunda));
    const Caso casos[] = {
        {{"Una sola línea."}, {}},
        {{"Primera.", "Ninguna de las dos palabras."}, {-1, 0.6, 0.9}},
        {{"Primera.", segunda}, {-1, pais, raices}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lineas.back());
        G.textos["apertura"] = c.lineas;
        Relato* r = abrir("apertura");
        ASSERT_NE(cine(), nullptr);
        std::vector<double> t0;
        for (const Json& capa : cine()->plano.d["capas"])
            if (capa["tipo"] == "silueta") t0.push_back(capa["t0"].get<double>());
        ASSERT_EQ(t0.size(), c.f.size());
        for (size_t k = 0; k < t0.size(); ++k) {
            const double esperado =
                c.f[k] < 0 ? r->_ini[0] + 0.55 * r->_dur[0] : r->_ini[1] + c.f[k] * 0.85 * r->_dur[1];
            EXPECT_NEAR(t0[k], esperado, 1e-9) << k;
        }
        EXPECT_NEAR(cine()->dur, r->_total() + 0.6, 1e-9);
        de_nuevo();
    }
}

TEST_F(RelatoNarracion, LaAperturaTerminaSolaOConUnToqueTrasCuatroDecimos) {
    G.textos["apertura"] = {"Corta.", "Corta."};
    Relato* r = abrir("apertura");
    const double fin = r->_total() + 0.5;
    while (r->_t < fin - 0.02) cuadros(1);
    EXPECT_FALSE(r->_fin);
    cuadros(3);
    EXPECT_TRUE(r->_fin);
    EXPECT_TRUE(G.has_meta("apertura_vista"));
    de_nuevo();
    G.textos["apertura"] = {"Corta.", "Corta."};
    r = abrir("apertura");
    hasta(0.35);
    toque();
    EXPECT_FALSE(r->_fin);
    hasta(0.42);
    toque();
    EXPECT_TRUE(r->_fin);
}

TEST_F(RelatoNarracion, LasLineasDeLaTarjetaDeCadaDia) {
    const Json intro = {"uno", "dos", "tres", "cuatro"};
    struct Caso {
        int dia;
        Json intro;
        std::vector<std::string> lineas;
        std::vector<std::string> voces;
        const char* rotulo;
    };
    const Caso casos[] = {
        {1, intro, {"tres"}, {"j01_intro_3"}, "JORNADA I"},
        {4, intro, {"tres", "cuatro"}, {"j04_intro_3", "j04_intro_4"}, "JORNADA IV"},
        {7, intro, {"dos", "tres"}, {"j07_intro_2", "j07_intro_3"}, "JORNADA VII"},
        {7, Json{"uno", "dos"}, {"dos"}, {"j07_intro_2"}, "JORNADA VII"},
        {7, Json::array(), {""}, {""}, "JORNADA VII"},  // one silent empty line
        // Day 0 takes day 1's choice of lines, voiced as its own.
        {0, intro, {"tres"}, {"j00_intro_3"}, "SALA DE PRUEBAS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia);
        G.textos["jornadas"] = Json::array({{{"n", c.dia}, {"titulo", "T"}, {"intro", c.intro}}});
        Relato* r = abrir("tarjeta", {eng::strf("--jornada=%d", c.dia)});
        EXPECT_EQ(r->_lineas, c.lineas);
        EXPECT_EQ(r->_voces, c.voces);
        EXPECT_EQ(r->_rotulo, c.rotulo);
        // Two card lines and the day's vignette picture: a second shot over the second line.
        EXPECT_EQ(r->_planos.size(), c.lineas.size() >= 2 ? 2u : 1u);
        de_nuevo();
    }
}

TEST_F(RelatoNarracion, ElDiaNueveSilbaYElEnanoTieneSombra) {
    struct Caso {
        int dia;
        const char* sonido;
        int siluetas;
    };
    for (const Caso& c : {Caso{9, "whistle", 1}, Caso{8, "boss_roar", 2}, Caso{3, "boss_roar", 1}}) {
        SCOPED_TRACE(c.dia);
        Relato* r = abrir("tarjeta", {eng::strf("--jornada=%d", c.dia)});
        ASSERT_FALSE(r->_planos.empty());
        const Json& p = r->_planos[0];
        int siluetas = 0;
        for (const Json& capa : p["capas"]) siluetas += capa["tipo"] == "silueta";
        EXPECT_EQ(siluetas, c.siluetas);
        bool suena = false;
        for (const Json& s : p["sonidos"])
            suena = suena || (eng::jsonu::str(s, "sfx") == c.sonido && std::abs(eng::jsonu::num(s, "t", 0) - 1.8) < 1e-9);
        EXPECT_TRUE(suena);
        de_nuevo();
    }
}

}  // namespace
