// Figures, slash arcs, floating texts and afterimages.
#include <gtest/gtest.h>

#include "game/fx/escena_fx.h"
#include "game/ui/lienzo_prueba.h"
#include "ui/anim.h"

using fx_prueba::Escena;

namespace {

TEST(FxFiguras, AnUnlistedSlashShapeDrawsTheHorizontalOne) {
    Escena e;
    // Direction is reduced to a sign, so -3 becomes -1, and 0 counts as 1. The shape also picks
    // the duration: 0.12 s for the horizontal arc, 0.18 s for "vert".
    e.fx->arco({10, 10}, -3, "v");
    e.fx->arco({10, 10}, 0, "vert");
    ASSERT_EQ(e.fx->figuras().size(), 2u);
    EXPECT_EQ(e.fx->figuras()[0].forma, "h");
    EXPECT_DOUBLE_EQ(e.fx->figuras()[0].dur, 0.12);
    EXPECT_EQ(e.fx->figuras()[0].dir, -1);
    EXPECT_EQ(e.fx->figuras()[1].forma, "vert");
    EXPECT_DOUBLE_EQ(e.fx->figuras()[1].dur, 0.18);
    EXPECT_EQ(e.fx->figuras()[1].dir, 1);
}

TEST(FxFiguras, RingsAreTwoConcentricFiguresSizedByTheirFinalRadius) {
    struct Caso {
        double radio, dur;
        double r1a, ga, r1b, gb;
    };
    // The outer radius is never below 4 and the inner one is 0.72 of it, never below 3. For 250
    // that gives 180, for 10 it gives 7.2, and for 1 the outer becomes 4 and the inner 2.88 is
    // raised to 3.
    for (Caso c : {Caso{250, 0.4, 250, 9, 180, 4}, Caso{10, 0.01, 10, 2, 7.2, 1}, Caso{1, 1, 4, 2, 3, 1}}) {
        // A fresh scene per case keeps the pair at indices 0 and 1.
        Escena e;
        e.fx->anillo({0, 0}, c.radio, c.dur, {1, 0.5f, 0.5f, 0.8f});
        ASSERT_EQ(e.fx->figuras().size(), 2u);
        const auto& a = e.fx->figuras()[0];
        const auto& b = e.fx->figuras()[1];
        EXPECT_EQ(a.r0, 2);
        EXPECT_NEAR(a.r1, c.r1a, 1e-9) << c.radio;
        EXPECT_NEAR(a.grosor, c.ga, 1e-9) << c.radio;
        EXPECT_EQ(b.r0, 1);
        EXPECT_NEAR(b.r1, c.r1b, 1e-9) << c.radio;
        EXPECT_NEAR(b.grosor, c.gb, 1e-9) << c.radio;
        // Durations have a floor of 0.05 s, applied before the inner ring takes its 0.85 share: a
        // request of 0.01 gives 0.05 and 0.0425. The inner ring also has half the alpha, 0.8
        // becoming 0.4.
        const double d = std::max(0.05, c.dur);
        EXPECT_DOUBLE_EQ(a.dur, d);
        EXPECT_DOUBLE_EQ(b.dur, 0.85 * d);
        EXPECT_FLOAT_EQ(b.tinte.a, 0.4f);
    }
}

TEST(FxFiguras, TheFortyNinthFigurePushesOutTheOldestEvenALongRing) {
    Escena e;
    e.fx->anillo({0, 0}, 420, 5.0, eng::WHITE);  // two long rings first
    // Two rings and 46 arcs fill the pool to its cap of 48 without dropping anything.
    for (int i = 0; i < 46; ++i) e.fx->arco({float(i), 0}, 1);
    ASSERT_EQ(e.fx->figuras().size(), 48u);
    EXPECT_EQ(e.fx->figuras().front().tipo, Efectos::F_ANILLO);
    // Eviction goes by order of creation, not by time left: the ring has nearly 5 s to live and
    // still goes before arcs of 0.12 s.
    e.fx->arco({99, 0}, 1);
    EXPECT_EQ(e.fx->figuras().size(), 48u);
    EXPECT_EQ(e.fx->figuras().front().tipo, Efectos::F_ANILLO);
    EXPECT_DOUBLE_EQ(e.fx->figuras().front().r1, 420 * 0.72);  // ring A went, ring B is now the oldest
    EXPECT_EQ(e.fx->figuras().back().pos.x, 99);
}

TEST(FxFiguras, DamageNumbersAndLabels) {
    Escena e;
    e.fx->numero({100, 50}, 3);
    e.fx->numero({100, 50}, 4);
    e.fx->numero({100, 50}, 0);
    e.fx->texto({100, 50}, "");
    e.fx->texto({100, 50}, "¡Fe!");
    // Five calls leave four records, because an empty text stores nothing while a damage of 0 is
    // still shown as "0".
    ASSERT_EQ(e.fx->flotantes().size(), 4u);
    const auto& f = e.fx->flotantes();
    EXPECT_EQ(f[0].txt, "3");
    EXPECT_EQ(f[0].tam, 22);
    EXPECT_FALSE(f[0].golpe);
    // From 4 damage on, the number counts as a heavy hit and is drawn at 33 instead of 22.
    EXPECT_EQ(f[1].tam, 33);
    EXPECT_TRUE(f[1].golpe);
    EXPECT_EQ(f[2].txt, "0");
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(f[i].dur, 0.5);
        EXPECT_EQ(f[i].sube, 14);
        // Numbers are scattered up to 5 px sideways, so that several at one point don't cover each
        // other exactly; labels stay on the point given.
        EXPECT_NEAR(f[i].pos.x, 100, 5);
        EXPECT_EQ(f[i].pos.y, 50);
    }
    EXPECT_EQ(f[3].txt, "¡Fe!");
    EXPECT_EQ(f[3].tam, 11);
    EXPECT_DOUBLE_EQ(f[3].dur, 1.15);
    EXPECT_EQ(f[3].pos, (eng::Vec2{100, 50}));
    // Thirty more on top of four would be 34, but the pool holds 24.
    for (int i = 0; i < 30; ++i) e.fx->texto({0, 0}, "x");
    EXPECT_EQ(e.fx->flotantes().size(), 24u);
    // 70 frames are about 1.17 s, just over a label's 1.15 s.
    e.pasos(70);
    EXPECT_TRUE(e.fx->flotantes().empty());
}

// The three layers' routines over a dark frame, with the world's origin at its top left.
eng::Image pintar(Efectos& fx, int w, int h) {
    // Calling the routines directly bypasses the layer nodes, so the blend mode each layer would
    // carry is set by hand. Normal has to be restored before the last routine, or the bright
    // figures would be added too.
    return ui_prueba::dibujar(w, h, [&](eng::Canvas& c) {
        fx._dibujar_sombra(c);
        c.set_blend(eng::BlendMode::Add);
        fx._dibujar_suma(c);
        c.set_blend(eng::BlendMode::Normal);
        fx._dibujar_brillo(c);
    });
}

// Counts pixels that differ from opaque black, the untouched background.
int pintados(const eng::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.get_rgba(x, y) != 0x000000ffu;
    return n;
}

TEST(FxFiguras, ASlashArcShowsNothingAtBirthAndAPaleBlueRimWhenWhite) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    Escena e;
    e.fx->arco({60, 40}, 1, "h", eng::WHITE);
    EXPECT_EQ(pintados(pintar(*e.fx, 120, 80)), 0);  // head and tail together
    e.pasos(3);
    const eng::Image blanco = pintar(*e.fx, 120, 80);
    EXPECT_GT(pintados(blanco), 40);
    // Blue must exceed red by more than 0.08 to count, so white, grey and reddish pixels score
    // nothing and only the rim is found.
    auto azulado = [](const eng::Image& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const eng::Color c = img.get_pixel(x, y);
                n += c.b - c.r > 0.08f;
            }
        return n;
    };
    EXPECT_GT(azulado(blanco), 0);
    Escena roja;
    // A coloured slash gets no blue rim, which also shows that the counter above does not fire on
    // any arc.
    roja.fx->arco({60, 40}, 1, "h", {1, 0.2f, 0.2f});
    roja.pasos(3);
    EXPECT_EQ(azulado(pintar(*roja.fx, 120, 80)), 0);
    // Gone once its 0.12 s are over.
    e.pasos(5);
    EXPECT_TRUE(e.fx->figuras().empty());
}

TEST(FxFiguras, AnAfterimageOfAFigureWithoutArtIsItsTintedRectangleOnItsFeet) {
    Escena e;
    auto* a = e.capa->add_child(std::make_unique<Anim>());
    a->configurar({{"quieto", FilaAnim{}}}, true, Anim::COLOR_FALTA, {18, 46});
    a->position = {200, 192};
    e.fx->estela(a, {0.75f, 0.9f, 1, 0.55f}, 0.22);
    ASSERT_EQ(e.fx->estelas().size(), 1u);
    SpriteEstela* s = e.fx->estelas()[0].spr.get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tex, nullptr);
    EXPECT_TRUE(s->visible);
    const eng::Rect2 r = s->destino;
    // An 18 x 46 figure with its feet at (200, 192) spans x from 200 - 9 to 200 + 9 and y from 192
    // - 46 to 192, the corners checked below.
    EXPECT_EQ(r.size, (eng::Vec2{18, 46}));
    // In the layer's space: standing on the feet, centred on x.
    const eng::Vec2 a0 = s->xf.xform(r.pos), a1 = s->xf.xform(r.end());
    EXPECT_EQ(a0, (eng::Vec2{191, 146}));
    EXPECT_EQ(a1, (eng::Vec2{209, 192}));
    EXPECT_EQ(s->get_index(), 1);  // over the lit layer, under the bright ones
    EXPECT_EQ(s->tinte, (eng::Color{0.75f, 0.9f, 1, 0.55f}));
    e.pasos(6);  // 0.1 of 0.22 s: a linear fade
    EXPECT_NEAR(s->tinte.a, 0.55 * (1 - 0.1 / 0.22), 1e-3);
    // 14 frames in all, about 0.233 s, outlast the 0.22 s of the afterimage. The record goes, but
    // its sprite is only hidden.
    e.pasos(8);
    EXPECT_TRUE(e.fx->estelas().empty());
    EXPECT_FALSE(s->visible);
    // The sprite is kept for the next one.
    e.fx->estela(a);
    EXPECT_EQ(e.fx->estelas()[0].spr.get(), s);
}

TEST(FxFiguras, TheFifteenthAfterimageReleasesTheOldestAtOnce) {
    Escena e;
    auto* a = e.capa->add_child(std::make_unique<Anim>());
    for (int i = 0; i < 14; ++i) e.fx->estela(a);
    // Taken before the next call, since afterwards this sprite belongs to the newest record and no
    // longer to the front one.
    SpriteEstela* primera = e.fx->estelas().front().spr.get();
    e.fx->estela(a);
    EXPECT_EQ(e.fx->estelas().size(), 14u);
    EXPECT_NE(e.fx->estelas().front().spr.get(), primera);
    // Released and hidden, then taken again at once by the new one.
    EXPECT_EQ(e.fx->estelas().back().spr.get(), primera);
    // Nothing for a sprite that is not in the tree.
    Anim suelto;
    e.fx->estela(&suelto);
    e.fx->estela(nullptr);
    EXPECT_EQ(e.fx->estelas().size(), 14u);
}

}  // namespace
