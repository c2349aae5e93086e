// The overlay's passing displays: boss bar, title card, notices, letterbox, vignette with its
// heartbeat, and the ambush banner.
#include "hud_prueba.h"

namespace {

using hud_prueba::EscenaHud;

class AvisosHud : public EscenaHud {};

// ------------------------------------------------------------------ boss bar

TEST_F(AvisosHud, LaBarraSeLlenaEnNueveDecimasYSigueLlenandoHaciaElValorNuevo) {
    // Filling takes 0.9 s whatever the maximum, 54 frames at 1/60 s. A new value given meanwhile
    // changes the target but neither restarts the fill nor changes its pace.
    abrir();
    hud_->jefe_barra("Jinete", 20, 20);
    EXPECT_EQ(hasta([&] { return !hud_->barra().llenando; }), 54);
    EXPECT_DOUBLE_EQ(hud_->barra().mostrado, 20);

    // The fixture is rebuilt by hand because gtest calls this pair once per test. The calls stay
    // paired: the last SetUp is answered by gtest's own TearDown.
    TearDown();
    SetUp();
    abrir();
    hud_->jefe_barra("Jinete", 20, 20);
    cuadros(18);  // 18 frames: 20 / 54 a frame, shown 6.67
    hud_->jefe_barra("Jinete", 15, 20);
    EXPECT_TRUE(hud_->barra().llenando);
    EXPECT_EQ(hasta([&] { return !hud_->barra().llenando; }), 23);  // 15 is reached on frame 41
    EXPECT_DOUBLE_EQ(hud_->barra().mostrado, 15);
    EXPECT_DOUBLE_EQ(hud_->barra().estela, 15);
}

TEST_F(AvisosHud, LaEstelaEsperaTresDecimasYCaeAlCuarentaPorCientoPorSegundo) {
    abrir();
    hud_->jefe_barra("Jinete", 20, 20);
    // 60 frames outlast the 54 of the fill, so the hit below lands on a settled bar.
    cuadros(60);
    hud_->jefe_barra("Jinete", 12, 20);
    cuadros(17);
    EXPECT_DOUBLE_EQ(hud_->barra().estela, 20);
    EXPECT_DOUBLE_EQ(hud_->barra().mostrado, 12);
    // Frame 18 ends the 0.3 s wait and already takes the first step: 40% of 20 is 8 a second, or
    // 0.13 a frame. That leaves 59 of the 60 steps.
    cuadros(1);
    EXPECT_LT(hud_->barra().estela, 20);
    // 8 points at 8 a second: the 60th step, frame 77 after the hit, lands on 12.
    EXPECT_EQ(hasta([&] { return hud_->barra().estela == 12; }), 59);
}

TEST_F(AvisosHud, UnJefeMuertoGuardaSuBarraUnSegundoYMedio) {
    abrir();
    hud_->jefe_barra("Jinete", 20, 20);
    cuadros(60);
    hud_->jefe_barra("Jinete", 0, 20);
    // The flag and the canvas end separately: the flag drops after 96 frames, the canvas stays
    // visible until its fade is done.
    EXPECT_EQ(hasta([&] { return !hud_->barra().visible; }), 96);
    // Then it fades at 4 a second, from the frame it hid itself on: 14 frames more.
    EXPECT_EQ(hasta([&] { return !hud_->lienzo("jefe")->visible; }), 14);
}

TEST_F(AvisosHud, LaBarraSeApagaMientrasHayDialogoYVuelveDespues) {
    abrir();
    hud_->jefe_barra("Jinete", 20, 20);
    cuadros(20);
    EXPECT_DOUBLE_EQ(hud_->barra().opacidad, 1.0);
    hud_->dialogo(eng::Json::array({"Habla"}), {});
    cuadros(20);
    EXPECT_DOUBLE_EQ(hud_->barra().opacidad, 0.0);
    EXPECT_FALSE(hud_->lienzo("jefe")->visible);
    // 30 frames have now run since the call, past the 0.3 s in which a fresh dialogue box ignores
    // presses. A press completes a line still being typed or passes a finished one, so two are
    // enough in either case.
    cuadros(10);
    pulsar("ok");
    pulsar("ok");
    cuadros(3);
    ASSERT_FALSE(hud_->hay_dialogo());
    cuadros(15);
    EXPECT_DOUBLE_EQ(hud_->barra().opacidad, 1.0);
}

TEST_F(AvisosHud, BajoUnCuartoGoteaUnaGotaCadaOchoDecimas) {
    abrir();
    // 4 of 20 is a fifth, under the quarter that starts the dripping.
    hud_->jefe_barra("Jinete", 4, 20);
    std::vector<size_t> gotas;
    for (int i = 1; i <= 55; ++i) {
        cuadros(1);
        // Frame 48 is the last before the second drop, 49 shows both, and by 55 the first has
        // outlived its 54 frames.
        if (i == 1 || i == 48 || i == 49 || i == 55) gotas.push_back(hud_->barra().gotas.size());
    }
    // One at once, the next 0.8 s later; each lives 0.9 s.
    EXPECT_EQ(gotas, (std::vector<size_t>{1, 1, 2, 1}));
    // A healthy boss never drips.
    hud_->jefe_barra("Jinete", 10, 20);
    // Two seconds outlast the 0.9 s of a drop already falling and span two drip intervals, so an
    // empty list means no new drop was made.
    cuadros(120);
    EXPECT_TRUE(hud_->barra().gotas.empty());
}

// ------------------------------------------------------------------ title card

TEST_F(AvisosHud, LaTarjetaDuraLoPedidoYSuenaLaCampana) {
    struct Caso {
        bool auto_;
        double dur;
        int cuadros;
    };
    // 2.2 s is 132 frames, and auto mode cuts the same request to 47. Asking for 0.1 s still gives
    // 42 frames, 0.7 s, which is the floor.
    for (const Caso& c : {Caso{false, 2.2, 132}, Caso{true, 2.2, 47}, Caso{false, 0.1, 42}}) {
        TearDown();
        SetUp();
        G.debug.auto_ = c.auto_;
        abrir();
        std::vector<int> ids;
        hud_->tarjeta_cerrada.connect([&](int id) { ids.push_back(id); });
        hud_->tarjeta_jefe("El Jinete sin Cabeza", "No mires atrás.", c.dur);
        EXPECT_TRUE(hud_->tarjeta_abierta());
        EXPECT_EQ(hasta([&] { return !hud_->tarjeta_abierta(); }), c.cuadros) << c.auto_ << " " << c.dur;
        // Card ids start again at 1 in a rebuilt scene, and the signal fires once per closing.
        EXPECT_EQ(ids, std::vector<int>{1});
        EXPECT_EQ(snd_.sfx, std::vector<std::string>{"bell@0.70@1.00"});
    }
}

TEST_F(AvisosHud, UnaSegundaTarjetaTomaElRelevoYSuCierreSueltaALasDos) {
    abrir();
    std::vector<int> ids;
    hud_->tarjeta_cerrada.connect([&](int id) { ids.push_back(id); });
    hud_->tarjeta_jefe("Uno", "", 2.2);
    cuadros(30);
    hud_->tarjeta_jefe("Dos", "", 2.2);
    // The newer card gets its full 2.2 s from its own call, not the 102 frames the first had left.
    EXPECT_EQ(hasta([&] { return !hud_->tarjeta_abierta(); }), 132);
    EXPECT_EQ(hud_->tarjeta().nombre, "Dos");
    // One closing, with the id of the newer card: a waiter of either is released.
    EXPECT_EQ(ids, std::vector<int>{2});
}

TEST_F(AvisosHud, LaTarjetaYElCineApaganElPanel) {
    abrir();
    hud_->tarjeta_jefe("Uno", "", 2.2);
    // 12 frames are enough to fade the panel out, and the card is still open then.
    cuadros(12);
    EXPECT_FALSE(hud_->lienzo("fijo")->visible);
    EXPECT_DOUBLE_EQ(hud_->panel().opacidad, 0.0);
}

// ------------------------------------------------------------------ notices

TEST_F(AvisosHud, UnAvisoDuraAlMenosTresDecimasYElNuevoReemplazaAlViejo) {
    abrir();
    hud_->aviso("Corto", 0.1);
    // A duration of 0 marks that no notice is showing. The 0.1 s asked for is raised to 0.3 s, 18
    // frames.
    EXPECT_EQ(hasta([&] { return hud_->aviso_actual().dur == 0; }), 18);
    hud_->aviso("Primero", 2.0);
    cuadros(10);
    hud_->aviso("Segundo", 2.0);
    EXPECT_EQ(hud_->aviso_actual().texto, "Segundo");
    EXPECT_EQ(hud_->aviso_actual().t, 0);
    // It drops 4 pixels into place while it fades in over 0.15 s.
    cuadros(4);
    // After 4 of the 9 frames, linear travel would leave 2.2 pixels; the expected position is the
    // whole pixel.
    EXPECT_FLOAT_EQ(hud_->lienzo("aviso")->position.y, -2);
    cuadros(5);
    EXPECT_FLOAT_EQ(hud_->lienzo("aviso")->position.y, 0);
    EXPECT_FLOAT_EQ(hud_->lienzo("aviso")->modulate.a, 1);
}

// ------------------------------------------------------------------ letterbox and flash

TEST_F(AvisosHud, LasBarrasDeCineVanYVuelvenEnCuatroDecimas) {
    abrir();
    hud_->barras_cine(true);
    cuadros(12);
    EXPECT_NEAR(hud_->cine().p, 0.5, 1e-9);  // 15 pixels high
    hud_->barras_cine(false);
    // Closing starts from the current half, not from fully open, so it takes 12 frames rather than
    // 24.
    EXPECT_EQ(hasta([&] { return hud_->cine().p == 0; }), 12);
    EXPECT_FALSE(hud_->lienzo("cine")->visible);
}

TEST_F(AvisosHud, ElDestelloDuraLoPedidoConUnMinimo) {
    abrir();
    hud_->destello(eng::Color(1, 1, 1, 0.6f), 0.1);
    EXPECT_EQ(hasta([&] { return !hud_->lienzo("destello")->visible; }), 6);
    hud_->destello(eng::WHITE, 0.0);
    EXPECT_DOUBLE_EQ(hud_->destello_actual().dur, 0.02);
}

// ------------------------------------------------------------------ vignette and heartbeat

TEST_F(AvisosHud, LaFuerzaDeLaVinetaGuardaLoQueQuedaDeLaAnterior) {
    struct Caso {
        int entre;  // frames between the two calls
        double fuerza;
    };
    // The second call keeps the larger of its own strength and what remains of the first, which
    // decays linearly over 0.45 s. After 18 frames 0.15 / 0.45 = 0.33 is left and 0.6 wins; after
    // 6 frames 0.35 / 0.45 = 0.78 is left and beats 0.6. The timer restarts in full either way.
    for (const Caso& c : {Caso{0, 1.0}, Caso{18, 0.6}, Caso{6, 1.0 * 0.35 / 0.45}}) {
        TearDown();
        SetUp();
        abrir();
        hud_->vineta_dano(1.0);
        cuadros(c.entre);
        hud_->vineta_dano(0.6);
        EXPECT_NEAR(hud_->vineta().fuerza, c.fuerza, 1e-9) << c.entre;
        EXPECT_DOUBLE_EQ(hud_->vineta().t, 0.45);
    }
}

TEST_F(AvisosHud, UnCuartoDeVidaLateDosVecesCadaNueveDecimasYAtenua) {
    abrir();
    G.hp = 4;  // of 16
    // 108 frames are 1.8 s, two heartbeat periods, hence two of both sounds.
    cuadros(108);
    EXPECT_TRUE(hud_->vineta().baja);
    EXPECT_TRUE(hud_->lienzo("vineta")->visible);
    EXPECT_EQ(cuantos("latido@1.00@1.00"), 2);
    EXPECT_EQ(cuantos("latido@0.90@0.80"), 2);
    // One entry after 108 frames: the dimming is sent when the state changes, not on every frame.
    EXPECT_EQ(snd_.atenuar, std::vector<double>{0.8});
    // Off while the tree is paused, and at no health at all.
    arbol_->set_paused(true);
    cuadros(1);
    EXPECT_FALSE(hud_->vineta().baja);
    EXPECT_EQ(snd_.atenuar, (std::vector<double>{0.8, 1.0}));
    arbol_->set_paused(false);
    G.hp = 0;
    cuadros(1);
    EXPECT_FALSE(hud_->vineta().baja);
    // 5 of 16 is just above a quarter; exactly a quarter, as with 4 above, counts as low.
    G.hp = 5;
    cuadros(1);
    EXPECT_FALSE(hud_->vineta().baja);
}

// ------------------------------------------------------------------ ambush banner

TEST_F(AvisosHud, ElLetreroDeEmboscadaDuraSegunSuEstado) {
    abrir();
    hud_->emboscada("cierra", 0, 0);
    EXPECT_EQ(hud_->banner().total, 1);  // a total of 0 shows one pip
    // An empty state means the banner is gone. "cierra" lasts 1.2 s and "abre" 1.6 s; waiting for
    // the first to end lets the second be counted from its own start.
    EXPECT_EQ(hasta([&] { return hud_->banner().estado.empty(); }), 72);
    hud_->emboscada("abre", 3, 3);
    EXPECT_EQ(hasta([&] { return hud_->banner().estado.empty(); }), 96);
}

}  // namespace
