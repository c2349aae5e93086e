// The verse, the ending and the credits under the real host and player: how each step moves on
// by itself or with a tap, the song's lines won and the new one, the song's timetable, and the
// credits' own time.
#include <gtest/gtest.h>

#include "engine/util/utf8.h"
#include "game/pantallas/relato/relato_prueba.h"
#include "nucleo/g.h"
#include "nucleo/main.h"

namespace {

using eng::Json;

class RelatoModos : public relato_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        preparar_g();
    }
    void preparar_g() override {
        G.textos = {{"copla_final", {"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez"}},
                    {"final", {"Amanece."}},
                    {"creditos", {"TÍTULO", "Nosotros"}},
                    {"jornadas", Json::array({{{"n", 3}, {"titulo", "Tres"}, {"verso", "el verso de la tercera"}}})}};
    }
    void toque() { tocar({320, 200}); }
};

TEST_F(RelatoModos, ElPrimerToqueCompletaElVersoYElSiguientePasaALaCopla) {
    Relato* r = abrir("verso", {"--jornada=3"});
    ASSERT_EQ(r->_paso, 0);
    hasta(2.0);  // the verse is showing, not yet whole
    toque();
    EXPECT_EQ(r->_paso, 0);
    const int letras = static_cast<int>(eng::utf8::length(r->_verso));
    EXPECT_NEAR(r->_paso_t, 1.9 + letras / 30.0 + 0.05, 1e-9);
    toque();
    EXPECT_EQ(r->_paso, 1);
    EXPECT_EQ(snd_->cuantas("musica story"), 1);
}

TEST_F(RelatoModos, SinToquesElVersoSigueSoloYLaReliquiaEspera) {
    Relato* r = abrir("verso", {"--jornada=3"});
    const int letras = static_cast<int>(eng::utf8::length(r->_verso));
    // Without a voice: 1.8 s, then the characters / 16 + 1 s, then 1.2 s.
    const double avanza = 1.8 + letras / 16.0 + 1.0 + 1.2;
    while (r->_paso == 0 && r->_t < avanza - 0.03) cuadros(1);
    EXPECT_EQ(r->_paso, 0);
    EXPECT_NEAR(r->_verso_avanza, avanza, 0.02);
    cuadros(3);
    ASSERT_EQ(r->_paso, 1);
    cuadros(static_cast<int>(Relato::COPLA_SOLA * 60) - 2);
    EXPECT_EQ(r->_paso, 1);
    cuadros(3);
    ASSERT_EQ(r->_paso, 2);
    EXPECT_EQ(snd_->cuantas("sfx heal 1.0"), 1);
    cuadros(600);
    EXPECT_EQ(r->_paso, 2);
    EXPECT_FALSE(r->_fin);
    toque();
    EXPECT_TRUE(r->_fin);
}

TEST_F(RelatoModos, LaCoplaCuentaLosVersosGanados) {
    struct Caso {
        int superadas, jornada, ganados;
    };
    for (const Caso& c : {Caso{7, 3, 7}, Caso{0, 3, 3}, Caso{12, 3, 10}, Caso{0, 0, 0}}) {
        SCOPED_TRACE(eng::strf("%d %d", c.superadas, c.jornada));
        G.superadas = c.superadas;
        Relato* r = abrir("verso", {eng::strf("--jornada=%d", c.jornada), "--datos=paso:copla"});
        EXPECT_EQ(r->_paso, 1);
        EXPECT_EQ(r->_ganados, c.ganados);
        de_nuevo();
    }
}

TEST_F(RelatoModos, SinVersoSeAbreLaReliquiaYSinReliquiaSeSigue) {
    // Day 5 has no verse in these texts but a relic: the card; day 10 has neither.
    Relato* r = abrir("verso", {"--jornada=5"});
    EXPECT_EQ(r->_paso, 2);
    EXPECT_FALSE(r->_fin);
    de_nuevo();
    r = abrir("verso", {"--jornada=10"});
    EXPECT_TRUE(r->_fin);
    cuadros(30);
    EXPECT_EQ(main_->nombre_actual, "final");
}

TEST_F(RelatoModos, UnToqueEnLaCoplaDelFinalLaMuestraEnteraYCallaLaVoz) {
    Relato* r = abrir("final", {"--datos=paso:copla"});
    ASSERT_EQ(r->_paso, 1);
    ASSERT_EQ(r->_copla_t.size(), 10u);
    EXPECT_DOUBLE_EQ(r->_copla_t[0], 0.3);
    for (size_t i = 1; i < 10; ++i) EXPECT_NEAR(r->_copla_t[i] - r->_copla_t[i - 1], 0.55, 1e-9);
    EXPECT_NEAR(r->_dur_copla(), 0.3 + 9 * 0.55 + 0.4, 1e-9);
    hasta(1.0);
    const int voces = static_cast<int>(std::count_if(snd_->llamadas.begin(), snd_->llamadas.end(),
                                                     [](const std::string& l) { return l.rfind("voz copla_", 0) == 0; }));
    EXPECT_EQ(voces, 2);  // lines 0 and 1 are due by 1 s
    toque();
    EXPECT_DOUBLE_EQ(r->_paso_t, r->_dur_copla());
    EXPECT_EQ(snd_->cuantas("sfx rooster 1.0"), 0);  // every line counts as done: no rooster
    cuadros(120);
    EXPECT_EQ(snd_->cuantas("sfx rooster 1.0"), 0);
    EXPECT_FALSE(r->_fin);
    toque();
    EXPECT_TRUE(r->_fin);
    cuadros(30);
    EXPECT_EQ(main_->nombre_actual, "creditos");
}

TEST_F(RelatoModos, LaCoplaDelFinalTerminaConElGallo) {
    Relato* r = abrir("final", {"--datos=paso:copla"});
    hasta(r->_dur_copla());
    EXPECT_EQ(snd_->cuantas("sfx rooster 1.0"), 1);
}

TEST_F(RelatoModos, LosCreditosTerminanSolosALosTreintaSegundosOConUnToqueTrasUno) {
    Relato* r = abrir("creditos");
    hasta(0.9);
    toque();
    EXPECT_FALSE(r->_fin);
    hasta(1.05);
    toque();
    EXPECT_TRUE(r->_fin);
    de_nuevo();
    r = abrir("creditos");
    hasta(29.9);
    EXPECT_FALSE(r->_fin);
    hasta(30.05);
    EXPECT_TRUE(r->_fin);
    cuadros(30);
    EXPECT_EQ(main_->nombre_actual, "titulo");
}

}  // namespace
