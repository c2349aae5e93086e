// The pools of the effects service: caps and what happens at each, the lent layer and the room
// rebuild, particles landing, stains fading, and the per-call bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/fx/escena_fx.h"
#include "game/ui/lienzo_prueba.h"

using fx_prueba::Escena;
using P = Efectos::Particula;

namespace {

TEST(FxPools, AtThreeHundredTheCursorOverwritesLiveParticlesInTurn) {
    Escena e;
    // The x of each particle is its index, so a later check can tell an untouched record from an
    // overwritten one.
    for (int i = 0; i < 300; ++i) e.listo()._particula(Efectos::P_CHISPA, {float(i), 0}, {}, 5);
    ASSERT_EQ(e.fx->particulas().size(), 300u);
    // The cursor steps first, then reuses: 1, 2, 3 ... and wraps at the live count.
    e.listo()._particula(Efectos::P_POLVO, {1000, 0}, {}, 5);
    EXPECT_EQ(e.fx->particulas()[1].pos.x, 1000);
    EXPECT_EQ(e.fx->particulas()[1].tipo, Efectos::P_POLVO);
    EXPECT_EQ(e.fx->particulas()[0].pos.x, 0);
    e.listo()._particula(Efectos::P_POLVO, {1001, 0}, {}, 5);
    EXPECT_EQ(e.fx->particulas()[2].pos.x, 1001);
    // The cursor stands at 2 after the two calls above, so 297 more bring it to 299. The next step
    // wraps to 0 and overwrites the first particle, while the size stays at 300.
    for (int i = 0; i < 297; ++i) e.listo()._particula(Efectos::P_POLVO, {2000, 0}, {}, 5);
    EXPECT_EQ(e.fx->cursor_reciclar(), 299);
    e.listo()._particula(Efectos::P_HUMO, {3000, 0}, {}, 5);
    EXPECT_EQ(e.fx->cursor_reciclar(), 0);
    EXPECT_EQ(e.fx->particulas()[0].pos.x, 3000);
    EXPECT_EQ(e.fx->particulas().size(), 300u);
}

TEST(FxPools, ATakenRecordIsResetWhateverItHeldBefore) {
    Escena e;
    // Filling the pool to its cap with altered fields forces the next spawn to reuse one of these
    // records instead of appending a new one.
    for (int i = 0; i < 300; ++i) {
        P& p = e.listo()._particula(Efectos::P_GOTA, {}, {}, 5);
        p.grav = 600;
        p.mancha = true;
        p.suelo = 10;
        p.rebotes = 3;
    }
    // A lifetime of 0.001 s is raised to 0.02 s. Spawning clears the other fields, so callers set
    // gravity, floor and bounces after the call, not before.
    const P& p = e.listo()._particula(Efectos::P_ASTILLA, {1, 2}, {3, 4}, 0.001);
    EXPECT_EQ(p.dur, 0.02);  // never shorter
    EXPECT_EQ(p.grav, 0);
    EXPECT_FALSE(p.mancha);
    // An infinite floor is the value for no floor at all: nothing can reach it, so the particle
    // never lands.
    EXPECT_TRUE(std::isinf(p.suelo));
    EXPECT_EQ(p.rebotes, 0);
    EXPECT_EQ(p.edad, 0);
}

TEST(FxPools, TheSixtyFirstStainDropsTheOldestAndTheThirteenthWispToo) {
    Escena e;
    // Stains are made at x 100 to 160, one more than the pool holds. The one at 100 is dropped and
    // the front becomes 101; the half pixel of tolerance absorbs the rounding of the stain's left
    // edge.
    for (int i = 0; i < 61; ++i) e.listo()._manchar({float(100 + i), 100}, Efectos::SANGRE, false);
    EXPECT_EQ(e.fx->manchas().size(), 60u);
    // Stains are centred on the landing x; the first left is the second made.
    EXPECT_NEAR(e.fx->manchas().front().p.x + e.fx->manchas().front().w / 2.0, 101, 0.5);

    // Wisps have a pool of their own with a cap of 12. Made at x 0 to 12, they leave 1 as the
    // oldest.
    for (int i = 0; i < 13; ++i) e.fx->anima({float(i), 100});
    ASSERT_EQ(e.fx->animas().size(), 12u);
    EXPECT_EQ(e.fx->animas().front().x0, 1);
}

TEST(FxPools, StainStrengthStepsDownInQuartersOverItsLastTwoSeconds) {
    struct Caso {
        double edad, fuerza;
    };
    // The time left, as a share of two seconds, is rounded up to a quarter. At 60.49 s, 1.51 / 2 =
    // 0.755 gives 1; at 60.51 s, 0.745 gives 0.75; at 61.99 s, 0.005 still gives 0.25. The samples
    // sit on both sides of each half-second edge.
    for (const Caso& c : {Caso{0, 1}, Caso{60, 1}, Caso{60.49, 1}, Caso{60.51, 0.75}, Caso{60.99, 0.75},
                          Caso{61.01, 0.5}, Caso{61.49, 0.5}, Caso{61.51, 0.25}, Caso{61.99, 0.25}, Caso{62, 0}})
        EXPECT_EQ(Efectos::fuerza_mancha(c.edad), c.fuerza) << c.edad;
}

TEST(FxPools, AStainIsGoneAtSixtyTwoSeconds) {
    Escena e;
    e.listo()._manchar({100, 100}, Efectos::SANGRE, true);
    // 3718 frames are about 61.97 s, just short of the end; three more reach about 62.02 s. The
    // gap on both sides keeps rounding in the summed frame times from deciding the result.
    e.pasos(62 * 60 - 2);
    EXPECT_EQ(e.fx->manchas().size(), 1u);
    e.pasos(3);
    EXPECT_TRUE(e.fx->manchas().empty());
}

TEST(FxPools, StainSizesAndSpatterStayInTheirBounds) {
    Escena e;
    // Sizes are random, so forty stains are drawn, alternating the large and the small kind.
    for (int i = 0; i < 40; ++i) {
        e.listo()._manchar({50.4f, 200}, Efectos::SANGRE, i % 2 == 0);
        // Taken anew on each turn, because adding a stain can move the records and leave an older
        // reference dangling.
        const Efectos::Mancha& m = e.fx->manchas().back();
        if (m.k) {
            EXPECT_TRUE(m.w >= 16 && m.w <= 24 && (m.h == 4 || m.h == 5)) << m.w << "x" << m.h;
        } else {
            EXPECT_TRUE(m.w >= 6 && m.w <= 12 && (m.h == 3 || m.h == 4)) << m.w << "x" << m.h;
        }
        EXPECT_TRUE(m.nd == 2 || m.nd == 3);
        // Only the first nd entries are read. Their positions are relative to the stain's corner:
        // up to 4 px left of it, up to 3 px past its width, and 1 to 3 px above its top.
        for (int k = 0; k < m.nd; ++k) {
            EXPECT_GE(m.d[k].x, -4);
            EXPECT_LE(m.d[k].x, m.w + 3);
            EXPECT_GE(m.d[k].y, -3);
            EXPECT_LE(m.d[k].y, -1);
        }
        EXPECT_EQ(m.p.y, 198);  // two pixels above the floor point
        EXPECT_FLOAT_EQ(m.c.a, 0.95f);
    }
}

// Every one-call effect, each spawning something when the layer is lent.
const std::vector<std::pair<const char*, std::function<void(Efectos&)>>>& efectos() {
    static const std::vector<std::pair<const char*, std::function<void(Efectos&)>>> tabla = {
        {"golpe", [](Efectos& f) { f.golpe({100, 100}, 1, true); }},
        {"impacto", [](Efectos& f) { f.impacto({100, 100}, 1, "hueso", 1); }},
        {"sangre", [](Efectos& f) { f.sangre({100, 100}, 1, 14); }},
        {"astillas", [](Efectos& f) { f.astillas({100, 100}, 0); }},
        {"luz_anima", [](Efectos& f) { f.luz_anima({100, 100}); }},
        {"anima", [](Efectos& f) { f.anima({100, 100}); }},
        {"chispas", [](Efectos& f) { f.chispas({100, 100}, eng::WHITE); }},
        {"polvo", [](Efectos& f) { f.polvo({100, 100}); }},
        {"humo", [](Efectos& f) { f.humo({100, 100}); }},
        {"explosion", [](Efectos& f) { f.explosion({100, 100}, 30); }},
        {"arco", [](Efectos& f) { f.arco({100, 100}, 1, "diag"); }},
        {"anillo", [](Efectos& f) { f.anillo({100, 100}, 40, 0.3, eng::WHITE); }},
        {"numero", [](Efectos& f) { f.numero({100, 100}, 3); }},
        {"texto", [](Efectos& f) { f.texto({100, 100}, "¡Ay!"); }},
    };
    return tabla;
}

// Sums the six record pools, so one comparison with zero covers them together. Nodes are not
// counted; the tests check the layer's children separately.
size_t registros(const Efectos& f) {
    return f.particulas().size() + f.manchas().size() + f.animas().size() + f.figuras().size() +
           f.flotantes().size() + f.estelas().size();
}

TEST(FxPools, WithoutALiveLentLayerNoEffectStoresOrBuildsAnything) {
    for (const auto& [nombre, hacer] : efectos()) {
        // A new scene for each effect, so that nothing left by one can hide or fake the result of
        // the next.
        Escena e;
        e.fx->mundo.reset();
        hacer(*e.fx);
        EXPECT_EQ(registros(*e.fx), 0u) << nombre << " without a layer";
        EXPECT_EQ(e.capa->child_count(), 0) << nombre;

        // A layer that is not in the tree is no layer either.
        eng::Node2D fuera("fuera");
        // A node that exists but hangs in no tree must be treated like an empty layer: no records
        // and no children added to it.
        e.fx->mundo = &fuera;
        hacer(*e.fx);
        EXPECT_EQ(registros(*e.fx), 0u) << nombre << " outside the tree";
        EXPECT_EQ(fuera.child_count(), 0) << nombre;

        // The same call now has to store something. Without this half, an effect that did nothing
        // whatever the layer would pass the checks above.
        e.fx->mundo = e.capa;
        hacer(*e.fx);
        EXPECT_GT(registros(*e.fx), 0u) << nombre << " with the layer";
    }
}

TEST(FxPools, TheFirstEffectBuildsThreeLayersInDrawingOrder) {
    Escena e;
    e.fx->polvo({10, 10});
    ASSERT_EQ(e.capa->child_count(), 3);
    EXPECT_EQ(e.capa->child(0)->name(), "fx_sombra");
    EXPECT_EQ(e.capa->child(1)->name(), "fx_suma");
    EXPECT_EQ(e.capa->child(2)->name(), "fx_brillo");
    // Children come back as plain nodes, while the blend and lighting fields belong to Node2D,
    // hence the casts.
    auto* sombra = dynamic_cast<eng::Node2D*>(e.capa->child(0));
    auto* suma = dynamic_cast<eng::Node2D*>(e.capa->child(1));
    auto* brillo = dynamic_cast<eng::Node2D*>(e.capa->child(2));
    ASSERT_TRUE(sombra && suma && brillo);
    // Only the first is lit by the room; bright effects ignore its tint and lights.
    EXPECT_FALSE(sombra->unshaded);
    EXPECT_TRUE(suma->unshaded);
    EXPECT_EQ(suma->blend, eng::BlendMode::Add);
    EXPECT_TRUE(brillo->unshaded);
    EXPECT_EQ(brillo->blend, eng::BlendMode::Normal);
    // A second effect reuses them.
    e.fx->humo({10, 10});
    EXPECT_EQ(e.capa->child_count(), 3);
}

TEST(FxPools, ARoomRebuildEmptiesEverythingAndTheNextEffectStartsFresh) {
    Escena e;
    e.fx->sangre({100, 150}, 1, 20);
    e.fx->anima({100, 100});
    e.fx->texto({100, 100}, "hola");
    e.fx->explosion({100, 100}, 30);
    // 40 frames, about 0.67 s, are enough for some drops to reach the floor at 192 and leave
    // stains, so the rebuild has more than flying particles to clear.
    e.pasos(40);  // drops land and stain
    ASSERT_FALSE(e.fx->manchas().empty());
    // The rebuild destroys the three drawing layers without telling the service, which has to
    // notice by itself at its next update.
    e.reconstruir();
    e.pasos(1);
    EXPECT_EQ(registros(*e.fx), 0u);
    // Noticing the loss must not rebuild the layers; they come back only with the next effect.
    EXPECT_EQ(e.capa->child_count(), 0);

    // Effects made straight after a rebuild, before any update, also start from nothing.
    e.fx->sangre({100, 150}, 1, 20);
    e.pasos(40);
    e.reconstruir();
    // No frame runs between the rebuild and this call, so the effect itself has to find the layers
    // gone and drop the old records. Exactly two particles prove that no blood drop survived.
    e.fx->polvo({10, 10}, 2);
    EXPECT_EQ(e.fx->particulas().size(), 2u);
    EXPECT_TRUE(e.fx->manchas().empty());
    EXPECT_EQ(e.capa->child_count(), 3);
}

TEST(FxPools, ALayerTakenAwayForgetsTheRecordsAtTheNextUpdate) {
    Escena e;
    e.fx->humo({10, 10}, 3);
    // Here the layer and its children stay in the tree and only the service's reference is
    // cleared, which is enough to forget the records.
    e.fx->mundo.reset();
    e.pasos(1);
    EXPECT_EQ(registros(*e.fx), 0u);
}

TEST(FxPools, CountsAreCutPerCallAndNegativeOnesGiveNothing) {
    struct Caso {
        const char* nombre;
        std::function<void(Efectos&, int)> hacer;
        Efectos::TipoParticula tipo;
        int tope;
    };
    // Each row names the particle type its effect makes. Sparks depend on the colour: white ones
    // are P_CHISPA, grey ones P_TROZO, with the same cap of 40.
    const Caso casos[] = {
        {"polvo", [](Efectos& f, int n) { f.polvo({100, 100}, n); }, Efectos::P_POLVO, 16},
        {"humo", [](Efectos& f, int n) { f.humo({100, 100}, n); }, Efectos::P_HUMO, 12},
        {"luz_anima", [](Efectos& f, int n) { f.luz_anima({100, 100}, n); }, Efectos::P_MOTA, 24},
        {"astillas", [](Efectos& f, int n) { f.astillas({100, 100}, 1, n); }, Efectos::P_ASTILLA, 24},
        {"chispas", [](Efectos& f, int n) { f.chispas({100, 100}, eng::WHITE, n); }, Efectos::P_CHISPA, 40},
        {"chispas grises", [](Efectos& f, int n) { f.chispas({100, 100}, {0.5f, 0.5f, 0.5f}, n); }, Efectos::P_TROZO, 40},
    };
    for (const Caso& c : casos) {
        for (int pedido : {-3, 0, 5, 1000}) {
            Escena e;
            c.hacer(*e.fx, pedido);
            // Negative counts become 0 and large ones stop at the cap: for dust, -3 gives 0, 5
            // gives 5 and 1000 gives 16. The total size is compared as well, so the call may not
            // add particles of another type.
            const int esperado = pedido < 0 ? 0 : std::min(pedido, c.tope);
            EXPECT_EQ(e.cuantas(c.tipo), esperado) << c.nombre << " " << pedido;
            EXPECT_EQ(static_cast<int>(e.fx->particulas().size()), esperado) << c.nombre << " " << pedido;
        }
    }
}

TEST(FxPools, NumbersThatAreNotFiniteMakeTheCallDoNothing) {
    // Both kinds matter: a comparison with NaN is false, so it slips through a plain range test,
    // and an infinity would spread into positions and speeds.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<const char*, std::function<void(Efectos&)>>> casos = {
        {"golpe pos", [&](Efectos& f) { f.golpe({nan, 1}); }},
        {"sangre color", [&](Efectos& f) { f.sangre({1, 1}, 1, 10, {nan, 0, 0}); }},
        {"chispas vel", [&](Efectos& f) { f.chispas({1, 1}, eng::WHITE, 6, inf); }},
        {"anima escala", [&](Efectos& f) { f.anima({1, 1}, eng::WHITE, nan); }},
        {"explosion radio", [&](Efectos& f) { f.explosion({1, 1}, nan); }},
        {"anillo radio", [&](Efectos& f) { f.anillo({1, 1}, inf, 0.3, eng::WHITE); }},
        {"anillo dur", [&](Efectos& f) { f.anillo({1, 1}, 30, nan, eng::WHITE); }},
        {"impacto fuerza", [&](Efectos& f) { f.impacto({1, 1}, 1, "carne", nan); }},
        {"texto pos", [&](Efectos& f) { f.texto({1, inf}, "x"); }},
        {"arco color", [&](Efectos& f) { f.arco({1, 1}, 1, "h", {1, 1, 1, nan}); }},
    };
    for (const auto& [nombre, hacer] : casos) {
        Escena e;
        hacer(*e.fx);
        EXPECT_EQ(registros(*e.fx), 0u) << nombre;
        // Two updates follow, to show that the service keeps running after a refused call.
        e.pasos(2);
    }
    // The node makers fall back on their defaults instead.
    Escena e;
    // Callers use the returned pointer, so a bad argument is replaced and a node still comes back.
    // Radius, energy and offset are each replaced on their own, here by 80, 0.9 and zero.
    Luz* l = e.fx->luz(e.capa, nan, {nan, 1, 1}, inf, {nan, 0});
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->radio, 80);
    EXPECT_EQ(l->energia, 0.9);
    EXPECT_EQ(l->position, eng::Vec2{});
    Barrera* b = e.fx->barrera({10, 10}, nan);
    // Not a number is replaced by the default 170, whereas a finite height out of range is held to
    // the nearest limit.
    EXPECT_EQ(b->alto, 170);
    EXPECT_EQ(e.fx->techo({10, 10}, inf)->ancho, 128);
    EXPECT_EQ(e.fx->llama(e.capa, {}, nan)->escala, 1.0);
}

TEST(FxPools, TheFloorComesFromTheLevelsMapWithinItsReach) {
    Escena e;
    EXPECT_EQ(e.fx->_suelo({100, 100}), fx_prueba::CORNISA);
    // From y = 100 the lower ground at 256 is 156 px down and is found, so the reach lies
    // somewhere between that and the 356 px tried below.
    EXPECT_EQ(e.fx->_suelo({400, 100}), fx_prueba::SUELO_BAJO);
    EXPECT_TRUE(std::isinf(e.fx->_suelo({700, 100})));
    EXPECT_TRUE(std::isinf(e.fx->_suelo({400, -100})));  // 356 px above the ground: out of reach
    e.nivel->mapa_ = nullptr;
    // A level without a map gives no floor, the same answer as a pit.
    EXPECT_TRUE(std::isinf(e.fx->_suelo({100, 100})));
}

TEST(FxPools, DropsThrownOffALedgeStainAtTheFloorUnderWhereTheyWereSpilt) {
    Escena e;
    // Spilt 20 px before the ledge's edge at x = 320 and thrown towards it. The floor is looked up
    // at the spill point, so a drop keeps 192 even over the lower ground at 256.
    e.fx->sangre({300, 185}, 1, 20);
    e.pasos(90);
    ASSERT_FALSE(e.fx->manchas().empty());
    float mas_lejos = 0;
    for (const auto& m : e.fx->manchas()) {
        EXPECT_EQ(m.p.y, fx_prueba::CORNISA - 2);
        mas_lejos = std::max(mas_lejos, m.p.x + m.w / 2.0f);
    }
    EXPECT_GT(mas_lejos, 330);  // some flew past the ledge's edge and still stained at its height
    EXPECT_EQ(e.cuantas(Efectos::P_GOTA), 0);

    // With no ground below, drops fall until their life ends and leave nothing.
    Escena sin;
    // Over the pit the floor is infinite, so no drop ever lands; 1.5 s is enough for their lives
    // to run out.
    sin.fx->sangre({700, 100}, 0, 10);
    sin.pasos(90);
    EXPECT_TRUE(sin.fx->manchas().empty());
    EXPECT_TRUE(sin.fx->particulas().empty());
}

TEST(FxPools, ASplinterBouncesOnceToAThirdOfItsSpeedThenLiesAbovetheFloor) {
    Escena e;
    P& p = e.listo()._particula(Efectos::P_ASTILLA, {100, 191.9f}, {30, 60}, 2.0);
    // Set after the spawn, which would have cleared them. The single bounce allowed is what
    // separates the first landing from the final rest.
    p.grav = 2400;
    p.suelo = 192;
    p.rebotes = 1;
    e.pasos(1);
    // The reference stays valid through the next 30 frames because nothing is spawned and the only
    // particle lives 2 s. It must not be read after the last steps, which remove the record.
    const P& q = e.fx->particulas().front();
    // 60 + 2400 / 60 = 100 px/s down on landing; it leaves at 35 % of that, upward.
    EXPECT_FLOAT_EQ(q.pos.y, 191.5f);
    EXPECT_NEAR(q.vel.y, -35.0f, 1e-3);
    EXPECT_NEAR(q.vel.x, 10.5f, 1e-3);
    EXPECT_EQ(q.rebotes, 0);
    // The hop at 35 px/s against a gravity of 2400 lasts about 0.03 s, so by now the second
    // landing is over: with no bounce left, speed and gravity are zeroed and the splinter lies 1
    // px above the floor.
    e.pasos(30);
    EXPECT_FLOAT_EQ(q.pos.y, 191.0f);
    EXPECT_EQ(q.vel, eng::Vec2{});
    EXPECT_EQ(q.grav, 0);
    e.pasos(90);
    EXPECT_TRUE(e.fx->particulas().empty());
}

TEST(FxPools, MotesSwayAndNeverLand) {
    Escena e;
    P& p = e.listo()._particula(Efectos::P_MOTA, {100, 191}, {0, 60}, 1.0);
    // The floor is given on purpose and must be ignored: 20 frames at 60 px/s carry the mote about
    // 20 px down from 191, well past 192.
    p.suelo = 192;
    e.pasos(20);
    EXPECT_GT(e.fx->particulas().front().pos.y, 200);
}

// The three layers' routines over a small dark frame, the world's (ox, oy) at its top left.
eng::Image pintar(Efectos& fx, int w, int h, eng::Vec2 origen) {
    return ui_prueba::dibujar(w, h, [&](eng::Canvas& c) {
        // Effects draw in world coordinates, so shifting by minus the origin brings that world
        // point to the frame's top left corner.
        c.set_transform(eng::Transform2D::translation(-origen));
        fx._dibujar_sombra(c);
        c.set_blend(eng::BlendMode::Add);
        fx._dibujar_suma(c);
        c.set_blend(eng::BlendMode::Normal);
        fx._dibujar_brillo(c);
    });
}

TEST(FxPools, ADustPuffRoundsItsAlphaUpToFifthsAndSwellsAsItFades) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    Escena e;
    P& p = e.listo()._particula(Efectos::P_POLVO, {10.7f, 10.2f}, {}, 1.0);
    p.tam = 2;
    p.c0 = {1, 1, 1, 0.75f};
    p.c1 = {1, 1, 1, 0.75f};
    eng::Image img = pintar(*e.fx, 20, 20, {});
    // Radius round(2 x 0.7) = 1 around the floored point (10, 10): a 2 x 2 block at alpha 0.8.
    EXPECT_EQ(img.get_rgba(10, 10) >> 24, 204u);
    // The top byte is red. White over black leaves the puff's alpha there: 0.75 rounds up to four
    // fifths, and 0.8 x 255 = 204.
    EXPECT_EQ(img.get_rgba(9, 9) >> 24, 204u);
    EXPECT_EQ(img.get_rgba(11, 10), 0x000000ffu);
    EXPECT_EQ(img.get_rgba(10, 8), 0x000000ffu);
    // Near the end of its life: radius round(2 x (0.7 + 0.9 x 0.99)) = 3.
    p.edad = 0.99;
    img = pintar(*e.fx, 20, 20, {});
    int ancho = 0;
    for (int x = 0; x < 20; ++x) ancho += img.get_rgba(x, 10) != 0x000000ffu;
    // A radius of 3 covers three pixels on either side of the centre, so the row is 6 wide.
    EXPECT_EQ(ancho, 6);
}

}  // namespace

namespace {

TEST(FxPools, EffectsStandStillWhileTheGameIsPausedAndSlowWithItsTimeScale) {
    Escena e;
    e.fx->humo({100, 100}, 1);
    e.arbol->set_paused(true);
    e.pasos(10);
    // Exactly zero: a paused tree must not pass even one frame of time to the particles.
    EXPECT_EQ(e.fx->particulas().front().edad, 0);
    e.arbol->set_paused(false);
    e.arbol->set_time_scale(0.5);
    e.pasos(6);
    // Six frames are 0.1 s of real time, halved by the scale to 0.05 s. Nothing is added for the
    // ten paused frames.
    EXPECT_NEAR(e.fx->particulas().front().edad, 0.05, 1e-9);
}

}  // namespace
