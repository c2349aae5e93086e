// The hero's looks: the hand pose read from the rope strip, the animation choice with every
// strip missing, the invulnerability blink and the victory pose.
#include <set>

#include "game/ui/lienzo_prueba.h"
#include "engine/render/image.h"
#include "game/actores/jugador/escena_jugador.h"
#include "comun/golden.h"
#include "engine/util/files.h"

using jug_prueba::Escena;

namespace {

// Points the resource tree at the hero's fixture folder, which holds no pictures, for the
// life of a test: no strip is found whether or not a renderer is up.
struct SinArte {
    std::string antes = eng::files::resource_root();
    SinArte() { eng::files::set_resource_root(std::string(EVA_TEST_DIR) + "/fixtures/jugador"); }
    ~SinArte() { eng::files::set_resource_root(antes); }
};

}  // namespace

TEST(JugadorDibujo, HandPoseFromTheFirstFrameTopmostOpaqueRow) {
    // Two 16 x 16 frames: the second one's higher pixel is not part of the first frame, and a
    // faint pixel (alpha 0.4) above the hand doesn't count.
    eng::Image tira(32, 16);
    tira.set_pixel(20, 0, eng::WHITE);
    tira.set_pixel(9, 1, {1, 1, 1, 0.4f});
    for (int x : {5, 6, 7}) tira.set_pixel(x, 3, eng::WHITE);
    EXPECT_EQ(medir_mano_pose(tira, 16, 16), (eng::Vec2{6.5f - 8, 3.5f - 16}));

    eng::Image vacia(16, 16);
    EXPECT_EQ(medir_mano_pose(vacia, 16, 16), (eng::Vec2{0, -13}));
    EXPECT_EQ(medir_mano_pose(eng::Image{}, 16, 20), (eng::Vec2{0, -17}));
    EXPECT_EQ(mano_de_tira(Tira{}), Jugador::MANO_POR_DEFECTO);
}

TEST(JugadorDibujo, HandPoseDescriptionLargerThanTheImageUsesTheWholeImage) {
    eng::Image chica(8, 8);
    chica.set_pixel(2, 4, eng::WHITE);
    const eng::Vec2 entera{2.5f - 4, 4.5f - 8};
    struct Caso {
        int fw, fh;
    } casos[] = {{8, 8}, {1000, 1000}, {1000, 4}, {4, 1000000}, {1000000, 1000000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.fw << " x " << c.fh);
        EXPECT_EQ(medir_mano_pose(chica, c.fw, c.fh), entera);
    }
}

TEST(JugadorDibujo, AnimationFollowsTheStateWithEveryStripMissing) {
    SinArte sin_arte;
    ui_prueba::renderer_listo();  // whether or not a renderer is up, there is no art to load
    Escena e("llano");
    ASSERT_TRUE(e.j->spr->falta_arte());
    ASSERT_TRUE(e.asentar());
    e.paso();
    EXPECT_EQ(e.j->spr->actual(), "idle");
    e.pulsar("der");
    e.paso(10);
    EXPECT_EQ(e.j->spr->actual(), "correr");
    e.soltar("der");
    e.pulsar("salto");
    e.paso();
    EXPECT_EQ(e.j->spr->actual(), "sube");
    e.paso(40);
    EXPECT_EQ(e.j->spr->actual(), "cae");
    e.soltar("salto");
    ASSERT_TRUE(e.asentar(60));
    e.paso(20);
    e.tocar("ataque");
    EXPECT_EQ(e.j->spr->actual(), "atq1");
    e.paso(20);
    e.j->celebrar();
    e.paso();
    EXPECT_EQ(e.j->spr->actual(), "victoria");
    e.pulsar("izq");
    e.paso(10);
    EXPECT_EQ(e.j->spr->actual(), "correr");
    EXPECT_TRUE(e.j->spr->mirando_izquierda());
    e.soltar("izq");
    e.paso(20);
    EXPECT_EQ(e.j->spr->actual(), "victoria");
    e.j->herir(1, 0);
    e.paso();
    EXPECT_EQ(e.j->spr->actual(), "dano");
    e.arbol->advance_frame(1.0 / 60);  // the per-frame update and drawing side runs too
}

TEST(JugadorDibujo, BlinksWhileInvulnerableButNeverWhenDead) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.j->herir(1, 0);
    // After step n, r = 66 - n steps (r / 60 s) are left: dimmed when the whole part of r x 0.3
    // is odd, worked out by hand into these values of r. Counted on summed deltas, the
    // boundaries at 1/6 s multiples would otherwise land a step off.
    const std::set<int> tenues = {4,  5,  6,  10, 11, 12, 13, 17, 18, 19, 24, 25, 26, 30, 31, 32,
                                  33, 37, 38, 39, 44, 45, 46, 50, 51, 52, 53, 57, 58, 59, 64, 65};
    for (int n = 1; n <= 66; ++n) {
        e.paso();
        const bool tenue = tenues.count(66 - n) > 0;
        EXPECT_EQ(e.j->spr->modulate.a, tenue ? Jugador::OPACIDAD_PARPADEO : 1.0f) << "step " << n;
    }

    // Killed by a fall while still invulnerable from a hit.
    e.j->herir(1, 0);
    e.paso(5);
    G.hp = 3;
    e.j->caer_al_vacio();
    ASSERT_TRUE(e.j->muerto);
    ASSERT_GT(e.j->_invul, 0.5);
    for (int i = 0; i < 30; ++i) {
        e.paso();
        EXPECT_EQ(e.j->spr->modulate.a, 1.0f);
        EXPECT_EQ(e.j->spr->scale, (eng::Vec2{1, 1}));
    }
}

TEST(JugadorDibujo, BlanketBlinksOnlyInItsLastThreeTenths) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    // Steps a second of game time: at half speed a step carries 1/120 s, and summing those
    // lands below some of the blink's boundaries.
    for (int por_segundo : {60, 120}) {
        SCOPED_TRACE(por_segundo);
        Escena e("llano", eng::Vec2{304, -400});
        e.arbol->set_time_scale(60.0 / por_segundo);
        G.superadas = 3;  // "cobija"
        e.paso();
        e.pulsar("salto");  // a fresh press in the air, held while falling
        auto* cuero = dynamic_cast<eng::Node2D*>(e.j->find_child("cuero"));
        ASSERT_NE(cuero, nullptr);
        const auto se_ve = [&] {
            const eng::Image img = ui_prueba::dibujar(48, 64, [&](eng::Canvas& c) {
                c.set_transform(eng::Transform2D::make({24, 60}, 0, {1, 1}));
                cuero->_draw(c);
            });
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.get_pixel(x, y).r > 0.01f || img.get_pixel(x, y).b > 0.01f) return true;
            return false;
        };
        const int todos = por_segundo * 6 / 5;  // 1.2 s of glide
        int n = 0;                              // gliding steps so far: n / por_segundo s
        for (int i = 0; i < 3 * todos && n < todos; ++i) {
            e.paso();
            if (!e.j->planeando()) continue;
            ++n;
            // Less than 0.3 s left from 0.9 s on; then hidden where the whole part of the glide
            // time x 20 is odd: from 0.95 s to 1.0, 1.05 to 1.1 and 1.15 to 1.2, worked out here
            // into the gliding steps of each rate.
            const bool oculta =
                por_segundo == 60
                    ? ((n >= 57 && n <= 59) || (n >= 63 && n <= 65) || (n >= 69 && n <= 71))
                    : ((n >= 114 && n <= 119) || (n >= 126 && n <= 131) || (n >= 138 && n <= 143));
            EXPECT_EQ(se_ve(), !oculta) << "glide step " << n;
        }
        EXPECT_EQ(n, todos);
    }
}
