// The story host under the real root node: the input guard, the two ways to skip, the roads
// from every screen, the screen data the level gets back, the flow lines of automatic runs.
#include <gtest/gtest.h>

#include "game/pantallas/relato/relato_prueba.h"
#include "nucleo/g.h"
#include "nucleo/main.h"

namespace {

using eng::Json;

// Texts short enough for the tests: two lines of each narrated list.
Json textos_de_prueba() {
    // The list of days holds only 4 and 0, out of order, so the day 10 verse case below runs with
    // no entry of its own here.
    return {{"apertura", {"Primera línea de la apertura.", "Un país con raíces."}},
            {"prologo", {"Una.", "Dos.", "Tres."}},
            {"final", {"Se acabó la noche.", "Amaneció."}},
            {"creditos", {"TÍTULO", "Hecho por nosotros"}},
            {"game_over", {"Otra vez será."}},
            {"copla_final", {"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez"}},
            {"jornadas", Json::array({{{"n", 4}, {"titulo", "Cuarta"}, {"verso", "cuatro"}, {"intro", {"a", "b", "c"}}},
                                      {{"n", 0}, {"titulo", "Prueba"}, {"verso", "cero"}}})}};
}

class RelatoHost : public relato_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        preparar_g();
    }
    // Replaces the whole text table rather than adding to it, so calling it again always gives the
    // same texts.
    void preparar_g() override { G.textos = textos_de_prueba(); }
    // The screen shown once the fade is over.
    std::string pantalla() {
        // Thirty frames are half a second at the 60 per second these tests count in. The Relato a
        // test holds may be gone after them, so read its fields before calling this.
        cuadros(30);
        return main_->nombre_actual;
    }
};

// ------------------------------------------------------------------ the guard and the skip

TEST_F(RelatoHost, EnLosPrimerosTresDecimosNadaCuentaNiSiquieraSaltar) {
    for (const char* modo : {"tarjeta", "final", "creditos", "verso"}) {
        SCOPED_TRACE(modo);
        Relato* r = abrir(modo);
        ASSERT_NE(r, nullptr);
        pulsar("pausa");
        pulsar("pausa");
        pulsar("ok");
        // This lands near the top right corner, where the skip zone ends (right edge 626, top 12),
        // so early taps are covered as well as early keys.
        tocar({600, 20});
        EXPECT_EQ(r->_armado, 0.0);
        EXPECT_FALSE(r->_fin);
        EXPECT_EQ(snd_->cuantas("sfx select 1.0"), 0);
        hasta(0.35);
        pulsar("pausa");
        // A press arms the countdown at its full value and the frame run by pulsar takes one step
        // off it, hence ARMADO less a sixtieth.
        EXPECT_DOUBLE_EQ(r->_armado, Relato::ARMADO - 1.0 / 60);
        EXPECT_EQ(snd_->cuantas("sfx select 1.0"), 1);
        EXPECT_FALSE(r->_fin);
        pulsar("pausa");
        EXPECT_TRUE(r->_fin);
        // The next mode expects a sound count of zero and a new guard period, so nothing may carry
        // over from this pass.
        de_nuevo();
    }
}

TEST_F(RelatoHost, UnaSolaPulsacionSeDesarmaALosDosSegundosYMedio) {
    Relato* r = abrir("creditos");
    hasta(0.4);
    pulsar("pausa");
    dibujar();
    EXPECT_EQ(r->_etiqueta_saltar(), "¿Saltar?");
    // The full window in frames, plus one so that rounding in the repeated subtraction cannot
    // leave a sliver of time on the countdown.
    cuadros(static_cast<int>(Relato::ARMADO * 60) + 1);
    EXPECT_EQ(r->_armado, 0.0);
    EXPECT_EQ(r->_etiqueta_saltar(), "Saltar");
    pulsar("pausa");
    EXPECT_FALSE(r->_fin);
    // Two presses have armed the skip and each gave one sound. The second came after the window
    // closed, so it armed again instead of confirming.
    EXPECT_EQ(snd_->cuantas("sfx select 1.0"), 2);
    pulsar("pausa");
    EXPECT_TRUE(r->_fin);
    EXPECT_EQ(pantalla(), "titulo");
}

TEST_F(RelatoHost, MantenerPausaUnSegundoTerminaCadaPantallaPorSuCamino) {
    struct Caso {
        const char* modo;
        std::vector<std::string> args;
        const char* siguiente;
    };
    // The verse appears twice because its road depends on the day: 4 goes on to a card, 0 goes
    // back to the title.
    const Caso casos[] = {
        {"apertura", {}, "titulo"},      {"tarjeta", {}, "nivel"},          {"final", {}, "creditos"},
        {"creditos", {}, "titulo"},      {"verso", {"--jornada=4"}, "tarjeta"}, {"verso", {"--jornada=0"}, "titulo"},
        {"prologo", {}, "tarjeta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        Relato* r = abrir(c.modo, c.args);
        hasta(0.35);
        eng::Input::get().action_press("pausa");
        // The key stays down and 59 frames fall just short of the full second, so this pins the
        // lower edge of the hold; 61 frames in all must be enough.
        cuadros(59);
        EXPECT_FALSE(r->_fin);
        cuadros(2);  // the prologue's first ending only opens its closing sign
        EXPECT_TRUE(r->_fin);
        // The input state is global. Without the release, the next screen and the next case would
        // start with the key already down.
        eng::Input::get().action_release("pausa");
        EXPECT_EQ(pantalla(), c.siguiente);
        de_nuevo();
    }
}

TEST_F(RelatoHost, ElFinDeLaPartidaNoTieneSaltoNiPausa) {
    Relato* r = abrir("gameover");
    hasta(0.4);
    pulsar("pausa");
    // Well past the 61 frames that end the other screens, so a hold that does nothing here is not
    // merely too short.
    mantener(90);
    EXPECT_EQ(r->_armado, 0.0);
    EXPECT_FALSE(r->_fin);
    dibujar();
    EXPECT_FALSE(r->zona_saltar.has_value());
    tocar({20, 20});  // outside both choices
    EXPECT_FALSE(r->_fin);
}

TEST_F(RelatoHost, ElSaltoDelPrologoAbreAntesSuLetrero) {
    Relato* r = abrir("prologo");
    hasta(0.35);
    pulsar("pausa");
    pulsar("pausa");
    EXPECT_FALSE(r->_fin);
    // The skip clears the narrated lines and opens the sign but keeps the countdown running. The
    // prologue thus takes three presses where the other screens take two.
    EXPECT_GE(r->_cierre, 0.0);
    EXPECT_TRUE(r->maquina.lineas.empty());
    pulsar("pausa");  // still armed
    EXPECT_TRUE(r->_fin);
    EXPECT_EQ(pantalla(), "tarjeta");
}

TEST_F(RelatoHost, UnToqueEnElBotonDeSaltarPideElSalto) {
    Relato* r = abrir("creditos");
    hasta(0.4);
    dibujar();
    ASSERT_TRUE(r->zona_saltar.has_value());
    const eng::Rect2 z = *r->zona_saltar;
    EXPECT_DOUBLE_EQ(z.right(), 640 - 6 - 8);
    EXPECT_DOUBLE_EQ(z.top(), 4 + 8);
    tocar({z.center().x, z.bottom() + 10});  // the zone reaches 12 px lower for taps
    // Taps follow the same two steps as the key: the first arms, the second ends the screen.
    EXPECT_GT(r->_armado, 0.0);
    tocar({z.center().x, z.center().y});
    EXPECT_TRUE(r->_fin);
}

// ------------------------------------------------------------------ roads

TEST_F(RelatoHost, TrasArranqueSiLlevaALaSalaUnoYLoDemasEmpiezaLaJornada) {
    struct Caso {
        std::string datos;
        bool primer_camino;
    };
    // A key given without a value counts as yes, while a missing key (the last row) counts as no.
    const Caso casos[] = {
        {"--datos=tras_arranque:Sí", true}, {"--datos=tras_arranque:SÍ", true}, {"--datos=tras_arranque:si", true},
        {"--datos=tras_arranque:TRUE", true}, {"--datos=tras_arranque", true},   {"--datos=tras_arranque:no", false},
        {"--datos=tras_arranque:0", false},  {"--datos=otra:1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.datos);
        G.hp = 3;
        Relato* r = abrir("prologo", {c.datos});
        hasta(0.35);
        // The hold completes at about 60 frames and the prologue needs one more to get past its
        // sign; 62 leaves a frame to spare.
        mantener(62);
        ASSERT_TRUE(r->_fin);
        EXPECT_EQ(G.jornada, 1);
        // Both roads show the card next, so the room number is what tells them apart.
        EXPECT_EQ(G.sala, c.primer_camino ? 1 : 0);
        EXPECT_EQ(G.hp, G.hp_max());
        EXPECT_TRUE(main_->avance.prologo_visto);
        EXPECT_EQ(pantalla(), "tarjeta");
        de_nuevo();
    }
}

TEST_F(RelatoHost, ReintentarTrasMorirEnLaAperturaDevuelveArranqueYReintento) {
    G.hp = 2;
    Relato* r = abrir("gameover", {"--datos=arranque:1"});
    hasta(0.55);
    pulsar("ok");
    ASSERT_TRUE(r->_fin);
    EXPECT_EQ(G.hp, G.hp_max());
    EXPECT_EQ(pantalla(), "nivel");
    ASSERT_FALSE(creadas_.empty());
    // Values from the command line arrive as text, so arranque stays the string "1", while the
    // retry adds its own flag as a real boolean.
    EXPECT_EQ(creadas_.back().datos, (Json{{"arranque", "1"}, {"reintento", true}}));
}

TEST_F(RelatoHost, ArribaYAbajoDanLaVueltaEntreLasDosOpciones) {
    Relato* r = abrir("gameover");
    pulsar("ok");  // too early: nothing
    EXPECT_FALSE(r->_fin);
    hasta(0.4);
    EXPECT_EQ(r->_sel, 0);
    pulsar("abajo");
    EXPECT_EQ(r->_sel, 1);
    pulsar("abajo");
    EXPECT_EQ(r->_sel, 0);
    // Up from choice 0 must land on 1, not stop at 0 or reach -1. Choice 1 is the road to the
    // title, checked below.
    pulsar("arriba");
    EXPECT_EQ(r->_sel, 1);
    hasta(0.55);
    pulsar("ok");
    EXPECT_EQ(pantalla(), "titulo");
}

TEST_F(RelatoHost, UnToqueEnUnaOpcionLaEligeAlMomento) {
    Relato* r = abrir("gameover");
    hasta(0.4);
    // The choice zones are read after a draw, as the tap has to fall on the place where the option
    // is shown.
    dibujar();
    tocar(r->zonas_eleccion[1].center());
    EXPECT_EQ(r->_sel, 1);
    EXPECT_TRUE(r->_fin);
    EXPECT_EQ(pantalla(), "titulo");
}

TEST_F(RelatoHost, ElVersoSigueSegunLaJornadaYElLectorDeLeyendas) {
    struct Caso {
        int jornada;
        bool con_leyenda;
        const char* siguiente;
        int jornada_luego;
    };
    // Without the reader, day 4 moves on to 5 and day 10, the last, keeps its number and goes to
    // the ending. With the reader the day is not advanced yet, and day 0 returns to the title
    // either way.
    const Caso casos[] = {
        {0, false, "titulo", 0}, {0, true, "titulo", 0},    {4, false, "tarjeta", 5},
        {10, false, "final", 10}, {4, true, "leyenda", 4}, {10, true, "leyenda", 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(eng::strf("jornada %d%s", c.jornada, c.con_leyenda ? " con leyenda" : ""));
        // The registry is set both ways in every pass, because a reader registered for one case
        // could otherwise still be there in the next.
        if (c.con_leyenda) con_componentes({"pantallas/leyenda"});
        else componentes::quitar("pantallas/leyenda");
        Relato* r = abrir("verso", {eng::strf("--jornada=%d", c.jornada), "--datos=paso:copla,x:1"});
        hasta(0.35);
        mantener(62);
        ASSERT_TRUE(r->_fin);
        EXPECT_EQ(pantalla(), c.siguiente);
        EXPECT_EQ(G.jornada, c.jornada_luego);
        if (std::string(c.siguiente) == "leyenda") {
            ASSERT_FALSE(creadas_.empty());
            // The paso key is dropped on the way, x passes through as text, and the day just
            // finished is added as a number.
            EXPECT_EQ(creadas_.back().datos, (Json{{"x", "1"}, {"jornada", c.jornada}}));
        }
        de_nuevo();
    }
}

TEST_F(RelatoHost, ElModoDeLosDatosReemplazaAlNombreDeLaPantalla) {
    EXPECT_EQ(abrir("verso", {"--datos=modo:final"})->modo, "final");
    de_nuevo();
    // An unknown mode falls back to the prologue, not to the screen that was asked for.
    EXPECT_EQ(abrir("tarjeta", {"--datos=modo:inventado"})->modo, "prologo");
}

TEST_F(RelatoHost, SinReproductorCadaPantallaSigueSuCaminoEnElPrimerCuadro) {
    componentes::quitar("pantallas/cine");
    struct Caso {
        const char* modo;
        const char* siguiente;
    };
    // With no player the game over screen cannot offer its choice and takes the title road, not
    // the retry.
    for (const Caso& c : {Caso{"apertura", "titulo"}, Caso{"tarjeta", "nivel"}, Caso{"gameover", "titulo"},
                          Caso{"creditos", "titulo"}}) {
        SCOPED_TRACE(c.modo);
        Relato* r = abrir(c.modo);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->_fin);
        EXPECT_EQ(pantalla(), c.siguiente);
        if (std::string(c.modo) == "apertura") {
            // The opening is marked as seen even though it could not be played.
            EXPECT_TRUE(G.has_meta("apertura_vista"));
        }
        de_nuevo();
    }
}

TEST_F(RelatoHost, EnLaCorridaAutomaticaCadaEntregaEscribeSuLineaDeFlujo) {
    // Capture starts before the screen opens so the line cannot be missed, and ends before the
    // check so a failure message reaches the real output.
    testing::internal::CaptureStdout();
    abrir("gameover", {"--auto", "--datos=arranque:1"});
    cuadros(60);
    const std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_NE(salida.find("FLUJO gameover j1 -> nivel (jornada 1, sala 0) datos={\"arranque\":\"1\",\"reintento\":true}\n"),
              std::string::npos)
        << salida;
}

}  // namespace
