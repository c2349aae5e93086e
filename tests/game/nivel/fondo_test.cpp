// The room background as a scene: layers, the storm's timings, the far image's cross-fade,
// apparitions, motes, and what a window resize or a near strike must not lose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "ayuda_nivel.h"
#include "comun/pasos.h"
#include "engine/core/camera2d.h"
#include "engine/core/canvas_drawer.h"
#include "engine/core/scene_tree.h"
#include "engine/render/render_fixtures.h"
#include "engine/platform/display.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/ui/lienzo_prueba.h"
#include "nivel/fondo.h"
#include "nivel/fondo_dibujo.h"
#include "nivel/mapa.h"
#include "nucleo/g.h"
#include "nucleo/jornadas.h"

namespace {

namespace fs = std::filesystem;

// A resource tree of its own with two far images (64 x 40 and 96 x 50, flat colours), so
// the tests know the pictures they load.
class Fondos : public ::testing::Test {
protected:
    void SetUp() override {
        raiz_antes_ = eng::files::resource_root();
        raiz_ = fs::temp_directory_path() / ("fondo_prueba_" + std::to_string(::getpid()));
        fs::create_directories(raiz_ / "assets" / "bg");
        eng::Image(64, 40, eng::Color(0.2f, 0.4f, 0.6f)).save_png((raiz_ / "assets/bg/raro_lejos.png").string());
        eng::Image(96, 50, eng::Color(0.6f, 0.1f, 0.1f)).save_png((raiz_ / "assets/bg/j10b_lejos.png").string());
        eng::files::set_resource_root(raiz_.string());
        G.reiniciar();
        Fondo::vaciar_caches();
        ui_prueba::renderer_listo();
        eng::Display::get().set_logical_size({640, 360});
        arbol_ = std::make_unique<eng::SceneTree>();
        arbol_->set_one_step_per_frame(true);
    }
    void TearDown() override {
        arbol_.reset();
        eng::Display::get().set_logical_size({640, 360});
        G.reiniciar();
        Fondo::vaciar_caches();
        eng::files::set_resource_root(raiz_antes_);
        std::error_code e;
        fs::remove_all(raiz_, e);
    }

    Fondo* fondo(int dia, bool oscuro = false, float alto = 360) {
        G.jornada = dia;
        auto* f = arbol_->root()->add_child(std::make_unique<Fondo>());
        ConfigFondo c;
        c.fila = JORNADAS[static_cast<size_t>(dia)];
        c.tam = {2000, alto};
        c.oscuro = oscuro;
        f->configurar(c);
        return f;
    }
    void cuadros(int n) { pasos::cuadros(*arbol_, n); }
    template <class P>
    int hasta(P p, int tope = 2400) {
        return pasos::hasta(*arbol_, p, tope);
    }

    std::string raiz_antes_;
    fs::path raiz_;
    std::unique_ptr<eng::SceneTree> arbol_;
};

TEST_F(Fondos, CapasDeUnaSalaAbiertaYDeUnaOscura) {
    // Day 3 (leaves) in the open: sky, back fog, motes, foreground; no front fog (not fog
    // weather), no middle layer (no middle image in this tree).
    Fondo* f = fondo(3);
    EXPECT_TRUE(f->capa("lejos"));
    EXPECT_FALSE(f->capa("medio"));
    EXPECT_TRUE(f->capa("niebla"));
    EXPECT_FALSE(f->capa("niebla_frente"));
    EXPECT_TRUE(f->capa("frente"));
    EXPECT_EQ(f->tipo(), "hojas");
    EXPECT_EQ(f->motas().size(), 24u);
    EXPECT_EQ(f->luz_base(), eng::WHITE);
    // A dark room of the same day: dust, dimmed images, no silhouettes, 60 % of the motes.
    Fondo* o = fondo(3, true);
    EXPECT_EQ(o->tipo(), "polvo");
    EXPECT_EQ(o->luz_base(), fondo::ATENUADO);
    EXPECT_EQ(o->luz_de("lejos"), fondo::ATENUADO);
    EXPECT_FALSE(o->capa("frente"));
    EXPECT_FALSE(o->capa("niebla_frente"));
    EXPECT_EQ(o->motas().size(), 24u);  // 40 x 0.6
    // Fog weather in the open has the front band; the mote field is the view plus 24 a side.
    Fondo* n = fondo(2);
    EXPECT_TRUE(n->capa("niebla_frente"));
    EXPECT_EQ(n->campo(), eng::Rect2(-24, -24, 688, 408));
}

TEST_F(Fondos, LasCapasSeHundenAlSubirLaCamara) {
    // Room 600 high: the camera's top edge rests at 240. The far image (the generated sky, 360
    // rows) then stands with its bottom on the view's bottom; 100 pixels of rise lower it by 6.
    Fondo* f = fondo(1, false, 600);
    EXPECT_DOUBLE_EQ(f->cam_baja(), 240.0);
    eng::ParallaxLayer* l = f->capa("lejos");
    ASSERT_TRUE(l);
    const eng::Vec2 abajo{0, 240};
    EXPECT_NEAR(l->screen_origin(abajo).y, 0.0, 1e-3);
    EXPECT_NEAR(l->screen_origin(abajo - eng::Vec2{0, 100}).y - l->screen_origin(abajo).y, 6.0, 1e-3);
    eng::ParallaxLayer* fr = f->capa("frente");
    ASSERT_TRUE(fr);
    EXPECT_NEAR(fr->screen_origin(abajo).y, 360.0, 1e-3);
}

TEST_F(Fondos, TormentaDelDiaSeis) {
    Fondo* f = fondo(6);
    ASSERT_EQ(f->tipo(), "lluvia");
    const double espera = f->rayo_espera();
    EXPECT_GE(espera, 4.0);
    EXPECT_LE(espera, 9.0);
    double t_rayo = 0, t_fin = 0, siguiente = 0;
    int cercanos = 0;
    for (int k = 1; k <= 3; ++k) {
        const int n = hasta([&] { return f->rayo() > 0; });
        ASSERT_GT(n, 0) << "golpe " << k;
        t_rayo = f->t();
        // The countdown stands still during a flash: the wait runs from the flash's end.
        EXPECT_NEAR(t_rayo - t_fin, k == 1 ? espera : siguiente, 1.0 / 60 + 1e-9) << "golpe " << k;
        siguiente = f->rayo_espera();
        EXPECT_GE(siguiente, 8.0);
        EXPECT_LE(siguiente, 17.0);
        EXPECT_EQ(f->rayos_cuenta(), k);
        if (!f->apariciones().empty()) ++cercanos;
        // From the next frame the sky flares above its resting light.
        cuadros(1);
        EXPECT_GT(f->luz_de("lejos").b, 1.0f);
        const int dura = 1 + hasta([&] { return f->rayo() <= 0; });
        t_fin = f->t();
        EXPECT_NEAR(dura / 60.0, 0.32, 1.0 / 60 + 1e-9);
        EXPECT_EQ(f->luz_de("lejos"), eng::WHITE);
        if (k < 3) {
            // A far strike's thunder waits 0.5 to 1.3 s after the flash.
            EXPECT_GE(f->trueno(), 0.5 - 1.0 / 60);
            EXPECT_LE(f->trueno(), 1.3);
        }
    }
    // The third is a near strike: the bull on the hill for 0.14 s, standing at the centre + 180.
    EXPECT_EQ(cercanos, 1);
}

TEST_F(Fondos, ElToroApareceEnElRayoCercano) {
    Fondo* f = fondo(6);
    f->relampago(true);
    ASSERT_EQ(f->apariciones().size(), 1u);
    EXPECT_EQ(f->apariciones()[0].tira, "jefe_toro");
    EXPECT_DOUBLE_EQ(f->apariciones()[0].x, 320 + 180);
    EXPECT_DOUBLE_EQ(f->apariciones()[0].alto, 60);
    EXPECT_EQ(hasta([&] { return f->apariciones().empty(); }), 9);  // 0.14 s at 60 frames a second
}

TEST_F(Fondos, AparicionesSeMuevenYDuranLoDicho) {
    Fondo* f = fondo(4);
    f->aparicion("jefe_jinete", 0, 2.0, 1);
    EXPECT_DOUBLE_EQ(f->apariciones()[0].x, -80);
    cuadros(60);
    EXPECT_NEAR(f->apariciones()[0].x, -80 + 400, 1e-6);
    EXPECT_EQ(hasta([&] { return f->apariciones().empty(); }), 60);

    f->aparicion("jefe_silbon", 0, 0.0, 0);
    EXPECT_DOUBLE_EQ(f->apariciones()[0].x, 640 * 0.72);
    EXPECT_EQ(hasta([&] { return f->apariciones().empty(); }), 6);  // at least 0.1 s
    f->aparicion_loma("jefe_diablo1", 1.3, 150, 0.0);
    EXPECT_DOUBLE_EQ(f->apariciones()[0].x, 320 + 150);
    EXPECT_EQ(hasta([&] { return f->apariciones().empty(); }), 3);  // at least 0.05 s
}

TEST_F(Fondos, CambiarLejosDosVecesSeguidas) {
    Fondo* f = fondo(10);
    EXPECT_FALSE(f->cambiar_lejos_si("nada", 1.0));
    EXPECT_FALSE(f->cambiar_lejos_si("../bg/raro", 1.0));
    eng::ParallaxLayer* original = f->capa("lejos");
    ASSERT_TRUE(f->cambiar_lejos_si("raro", 1.0));
    EXPECT_EQ(f->capa("lejos_viejo"), original);
    EXPECT_FLOAT_EQ(f->luz_de("lejos").a, 0.0f);
    cuadros(30);
    EXPECT_NEAR(f->luz_de("lejos").a, 0.5f, 1e-4);
    eng::ParallaxLayer* medio_hecho = f->capa("lejos");
    ASSERT_TRUE(f->cambiar_lejos_si("j10b", 1.0));
    // The first outgoing layer is freed at once; the half-faded one is now the outgoing one.
    EXPECT_TRUE(original->is_queued_for_deletion());
    EXPECT_EQ(f->capa("lejos_viejo"), medio_hecho);
    EXPECT_NEAR(f->luz_de("lejos_viejo").a, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(f->luz_de("lejos").a, 0.0f);
    cuadros(60);
    EXPECT_FALSE(f->mezclando());
    EXPECT_FALSE(f->capa("lejos_viejo"));
    EXPECT_EQ(f->lejos_actual(), "j10b");
    EXPECT_EQ(f->capa("lejos")->repeat_size.x, 96.0f);
}

TEST_F(Fondos, UnCambioDeVentanaConservaLejosYApariciones) {
    Fondo* f = fondo(10);
    ASSERT_TRUE(f->cambiar_lejos_si("j10b", 0.2));
    cuadros(20);
    f->aparicion("jefe_diablo1", 0, 3.0, 0);
    const double t = f->t();
    eng::Display::get().set_logical_size({960, 360});
    cuadros(1);
    EXPECT_EQ(f->vista(), eng::Vec2(960, 360));
    EXPECT_EQ(f->motas().size(), 66u);  // 44 x 1.5
    EXPECT_EQ(f->lejos_actual(), "j10b");
    EXPECT_EQ(f->capa("lejos")->repeat_size.x, 96.0f);
    EXPECT_EQ(f->apariciones().size(), 1u);
    EXPECT_GT(f->t(), t);
}

TEST_F(Fondos, MotasEnvuelvenYSiguenLaCamaraSegunSuProfundidad) {
    Fondo* f = fondo(1);
    fondo::Mota m;
    m.p = {100, 50};
    m.prof = 0.6;
    const eng::Vec2 a = f->en_pantalla(m, {0, 0}), b = f->en_pantalla(m, {100, 0});
    EXPECT_FLOAT_EQ(a.x - b.x, 60.0f);
    // Past the field's edge it comes back on the other side (the field is 688 wide).
    m.p = {700, 50};
    m.prof = 1;
    EXPECT_FLOAT_EQ(f->en_pantalla(m, {0, 0}).x, 700 - 688 - 24);
    m.p = {-30, 50};
    EXPECT_FLOAT_EQ(f->en_pantalla(m, {0, 0}).x, -30 + 688 - 24);
}

TEST_F(Fondos, LuzPorEncimaDeUnoSeDibuja) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    eng::TexturePtr gris = eng::Texture::from_image(eng::Image(4, 4, eng::Color(0.4f, 0.4f, 0.4f)));
    // 0.4 x 1.5 = 0.6 (153), beyond what colour modulation alone could show; 0.4 x 2.5 = 1.
    const eng::Image img = ui_prueba::dibujar(12, 4, [&](eng::Canvas& c) {
        fondo::textura_con_luz(c, gris, {0, 0}, {1.5f, 1.0f, 2.5f, 1.0f});
        fondo::rect_con_luz(c, {4, 0, 4, 4}, {0.4f, 0.4f, 0.4f}, {1.5f, 1.5f, 1.5f, 1.0f});
        // The room's brightening: a transparent multiply adds the picture below times its colour.
        c.rect({8, 0, 4, 4}, {0.4f, 0.4f, 0.4f});
        c.set_blend(eng::BlendMode::Multiply);
        c.rect({8, 0, 4, 4}, {0.5f, 0.0f, 1.0f, 0.0f});
        c.set_blend(eng::BlendMode::Normal);
    });
    ASSERT_FALSE(img.empty());
    auto canal = [&](int x, int k) { return static_cast<int>((img.get_rgba(x, 1) >> (24 - 8 * k)) & 0xff); };
    EXPECT_NEAR(canal(1, 0), 153, 2);
    EXPECT_NEAR(canal(1, 1), 102, 2);
    EXPECT_NEAR(canal(1, 2), 255, 2);
    EXPECT_NEAR(canal(5, 0), 153, 2);
    EXPECT_NEAR(canal(9, 0), 153, 2);
    EXPECT_NEAR(canal(9, 1), 102, 2);
    EXPECT_NEAR(canal(9, 2), 204, 2);
}

// A picture of the background drawn headless goes straight onto the frame; elsewhere by
// textures. Both must give the same pixels in every light it meets: at rest, dimmed, in a
// flash (above 1, folded into a picture of clear and opaque pixels, added on top of a
// translucent one), half faded in, and as the fog's translucent streaks brightened past 1.
TEST_F(Fondos, UnaLaminaSeVeIgualDirectaQuePorTexturas) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    constexpr int W = 40, H = 24;
    // Hills: clear rows, a band of clear and opaque pixels, opaque rows at the bottom.
    eng::Image colinas(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (y >= 16 || (y >= 6 && (x * 7 + y * 3) % 5 < 2))
                colinas.set_pixel(x, y, eng::Color::bytes(static_cast<uint8_t>(100 + x), static_cast<uint8_t>(50 + 5 * y), 200));
    // Fog: white with every alpha step the fog texture has, and one in between.
    eng::Image niebla(W, H);
    const int alfas[] = {0, 51, 102, 153, 204, 255, 17};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            niebla.set_pixel(x, y, eng::Color::bytes(255, 255, 255, static_cast<uint8_t>(alfas[(x + 2 * y) % 7])));
    const eng::Color luces[] = {eng::WHITE, fondo::ATENUADO, {2.5f, 2.0f, 1.25f, 1.0f}, {2.2f, 2.2f, 2.6f, 0.5f},
                                {1.49f, 1.45f, 1.49f, 0.13f}};
    const eng::Color marco = eng::Color::bytes(30, 60, 90);
    for (const eng::Image* img : {&colinas, &niebla})
        for (const eng::Color& luz : luces) {
            fondo::Lamina directa(*img), por_texturas(*img);
            const eng::Image a = ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
                ASSERT_TRUE(c.direct());
                directa.dibujar(c, {0, 0}, luz);
                directa.dibujar(c, {0, 0}, luz);  // again, from the kept version
            }, marco);
            const eng::Image b = ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
                c.set_direct_surface(nullptr, 0, 0);
                por_texturas.dibujar(c, {0, 0}, luz);
                por_texturas.dibujar(c, {0, 0}, luz);
            }, marco);
            ASSERT_FALSE(a.empty());
            int malos = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) malos += a.get_rgba(x, y) != b.get_rgba(x, y);
            EXPECT_EQ(malos, 0) << (img == &colinas ? "colinas" : "niebla") << " luz " << luz.r << " " << luz.a;
            if (img == &colinas && luz.r == 2.5f) {
                // Opaque (100, 130, 200) in light (2.5, 2, 1.25): 100 + 150, 130 + 130 capped at 255, 200 + 50.
                EXPECT_EQ(a.get_rgba(0, 16), 0xfafffaffu);
                // A clear pixel of the hills shows the frame.
                EXPECT_EQ(a.get_rgba(0, 6), 0x1e3c5affu);
            }
        }
}

// A picture of one colour (the fog's, the silhouettes') drawn as a background picture: the
// very pixels the whole picture gives, over a frame of every colour, with clear runs long and
// short, at whole and split pixels, half off the frame.
TEST_F(Fondos, UnaLaminaDeUnColorSeVeIgualQueSuImagen) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    constexpr int W = 150, H = 40;
    eng::Image img(W, H), marco(W, H);
    uint32_t k = 12345;
    auto azar = [&] { return k = k * 1103515245u + 12345u, (k >> 16) & 255u; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t r = azar(), g = azar(), b = azar();
            marco.set_pixel(x, y, eng::Color::bytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
            // Clear from column 20 to 100 on even rows; elsewhere any alpha, 0 and 255 among them.
            const uint32_t a = (y % 2 == 0 && x >= 20 && x < 100) ? 0 : azar() % 7 == 0 ? 255 : azar() % 5 == 0 ? 0 : azar();
            img.set_pixel(x, y, eng::Color::bytes(200, 120, 40, static_cast<uint8_t>(a)));
        }
    for (eng::Vec2 pos : {eng::Vec2{0, 0}, {-37, 5}, {10.4f, -3.6f}, {60, 20}}) {
        fondo::Lamina l(img);
        const eng::Image a = ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
            ASSERT_TRUE(c.image(marco, {0, 0}));
            l.dibujar(c, pos, eng::WHITE);
        });
        const eng::Image b = ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
            ASSERT_TRUE(c.image(marco, {0, 0}));
            ASSERT_TRUE(c.image(img, pos));
        });
        ASSERT_FALSE(a.empty());
        int malos = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) malos += a.get_rgba(x, y) != b.get_rgba(x, y);
        EXPECT_EQ(malos, 0) << pos.x << ", " << pos.y;
    }
}

// Headless, every light of a picture goes onto the frame from its pixels laid out in runs
// (clear runs skipped, opaque ones copied, the rest blended, the light above 1 added): the same
// pixels as its textures through the software renderer, over a frame of noise, half off either
// edge, at split pixels, under a clip, for hills (clear, dithered, soft and opaque rows) and fog
// (soft streaks), and still after a draw under a scale has made the textures too.
TEST_F(Fondos, UnaLaminaEnTramosSeVeIgualQuePorTexturasEnCualquierSitio) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    constexpr int W = 120, H = 64, PW = 70, PH = 40;
    render_test::Noise ruido(2718);
    eng::Image marco(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) marco.set_pixel(x, y, eng::Color::bytes(ruido.next(), ruido.next(), ruido.next()));
    const eng::TexturePtr t_marco = eng::Texture::from_image(marco);
    eng::Image colinas(PW, PH), niebla(PW, PH);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            const uint8_t a = y < 4 ? 0 : y < 12 ? ((x + y) % 2 ? 255 : 0) : y < 20 ? (x < 40 ? 0 : static_cast<uint8_t>(6 * x)) : 255;
            colinas.set_pixel(x, y, eng::Color::bytes(static_cast<uint8_t>(60 + x), static_cast<uint8_t>(5 * y), 150, a));
            const uint8_t b = (x / 9 + y / 5) % 3 == 0 ? 0 : ruido.next();
            niebla.set_pixel(x, y, eng::Color::bytes(230, 235, 240, b));
        }
    struct Sitio {
        eng::Vec2 pos;
        std::optional<eng::Rect2> clip;
    };
    const Sitio sitios[] = {{{0, 0}, std::nullopt},          {{-25, 10}, std::nullopt},
                            {{80, -7}, std::nullopt},        {{20.4f, 30.6f}, std::nullopt},
                            {{30, 12}, eng::Rect2{10, 5, 50, 30}}};
    const eng::Color luces[] = {eng::WHITE, {0.6f, 0.7f, 0.8f, 1.0f}, {2.5f, 2.0f, 1.25f, 1.0f}, {2.2f, 2.2f, 2.6f, 0.5f}};
    for (const eng::Image* img : {&colinas, &niebla})
        for (const eng::Color& luz : luces)
            for (bool escalada_antes : {false, true}) {
                fondo::Lamina directa(*img), por_texturas(*img);
                const eng::Image a = ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
                    ASSERT_TRUE(c.direct());
                    if (escalada_antes) {
                        // Off the frame under a scale: only the textures can draw it.
                        c.set_local_transform(eng::Transform2D::make({0, 0}, 0.0f, {2, 2}));
                        directa.dibujar(c, {500, 500}, luz);
                        c.reset_local_transform();
                    }
                    ASSERT_TRUE(c.image(marco, {0, 0}));
                    for (const Sitio& s : sitios) {
                        c.set_clip(s.clip);
                        directa.dibujar(c, s.pos, luz);
                    }
                    c.set_clip(std::nullopt);
                });
                const eng::Image b = ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
                    c.set_direct_surface(nullptr, 0, 0);
                    c.texture(t_marco, {0, 0});
                    for (const Sitio& s : sitios) {
                        c.set_clip(s.clip);
                        por_texturas.dibujar(c, s.pos, luz);
                    }
                    c.set_clip(std::nullopt);
                });
                ASSERT_FALSE(a.empty());
                int malos = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) malos += a.get_rgba(x, y) != b.get_rgba(x, y);
                EXPECT_EQ(malos, 0) << (img == &colinas ? "colinas" : "niebla") << " luz " << luz.r << " " << luz.a
                                    << (escalada_antes ? " tras dibujarse escalada" : "");
            }
}

// What the middle layer covers is not drawn on the far layer: a middle picture 30 rows tall
// with its first 10 rows clear stands 40 pixels above the view's bottom (top at 290), so with
// the camera's corner at the origin it covers the far sky (rows 0 to 360 at 0) from row 300
// down to its ground fill's end at 320 + 900; a pixel of margin each way.
TEST_F(Fondos, LoQueElMedioTapaDelLejosNoSeDibuja) {
    eng::Image medio(64, 30);
    medio.fill_rect({0, 10, 64, 20}, eng::Color(0.3f, 0.5f, 0.2f));
    medio.set_pixel(5, 9, eng::Color(0.3f, 0.5f, 0.2f));  // a hilltop above the opaque rows
    ASSERT_TRUE(medio.save_png((raiz_ / "assets/bg/j04_medio.png").string()));
    Fondo* f = fondo(4);
    ASSERT_TRUE(f->capa("medio"));
    auto* lejos = f->capa("lejos")->find_child_as<Fondo::Imagen>("imagen");
    ASSERT_TRUE(lejos);
    float desde = fondo::Lamina::NADA, hasta = fondo::Lamina::NADA;
    f->_tapado_por_medio(*lejos, desde, hasta);
    EXPECT_FLOAT_EQ(desde, 301.0f);
    EXPECT_FLOAT_EQ(hasta, 1219.0f);
    // Without a middle layer nothing is known to be covered.
    Fondo* sin = fondo(3);
    ASSERT_FALSE(sin->capa("medio"));
    desde = hasta = fondo::Lamina::NADA;
    sin->_tapado_por_medio(*sin->capa("lejos")->find_child_as<Fondo::Imagen>("imagen"), desde, hasta);
    EXPECT_EQ(desde, fondo::Lamina::NADA);
}

// A picture leaves out only its strips (16 rows) wholly inside the covered rows.
TEST_F(Fondos, UnaLaminaDejaFueraLasTirasTapadas) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    fondo::Lamina l(eng::Image(8, 40, eng::Color(1, 1, 1)));
    struct Caso {
        float desde, hasta;
        int primera_sin, ultima_sin;  // rows left showing the frame (none when -1)
    };
    const Caso casos[] = {{16, 40, 16, 39}, {10, 35, 16, 31}, {0, 31, 0, 15}, {20, 30, -1, -1}, {-5, 100, 0, 39}};
    for (const Caso& k : casos) {
        const eng::Image img = ui_prueba::dibujar(8, 40, [&](eng::Canvas& c) { l.dibujar(c, {0, 0}, eng::WHITE, k.desde, k.hasta); });
        ASSERT_FALSE(img.empty());
        for (int y = 0; y < 40; ++y) {
            const bool sin = y >= k.primera_sin && y <= k.ultima_sin;
            EXPECT_EQ(img.get_rgba(3, y), sin ? 0x000000ffu : 0xffffffffu) << k.desde << "-" << k.hasta << " fila " << y;
        }
    }
}

// ---- with the level ----

class FondoEnNivel : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        componentes::registrar(comp::FONDO, [] { return std::make_unique<Fondo>(); });
        eng::Display::get().set_logical_size({640, 360});
    }
    void TearDown() override {
        eng::Display::get().set_logical_size({640, 360});
        Escena::TearDown();
    }
    Fondo* fondo() { return dynamic_cast<Fondo*>(nivel_->fondo()); }
};

TEST_F(FondoEnNivel, RayoCercanoIluminaYDevuelveElAmbiente) {
    abrir();
    cuadros(2);
    Fondo* f = fondo();
    ASSERT_TRUE(f);
    const eng::Color antes = nivel_->_ambiente->color;
    f->relampago(true);
    const eng::Color lleno = nivel_->_ambiente->color;
    EXPECT_NEAR(lleno.r, std::min(1.6f * antes.r, 1.6f), 1e-5);
    EXPECT_NEAR(lleno.b, std::min(1.6f * antes.b, 1.6f), 1e-5);
    // A second near strike during the brightening neither stacks nor loses the saved colour.
    f->relampago(true);
    EXPECT_EQ(nivel_->_ambiente->color, lleno);
    EXPECT_EQ(hasta([&] { return nivel_->_ambiente->color == antes; }), 8);  // 0.12 s
    EXPECT_GT(nivel_->sacudida_fuerza(), 0.0);
}

TEST_F(FondoEnNivel, UnaReconstruccionEnMedioDelRayoDevuelveElAmbiente) {
    abrir();
    cuadros(2);
    Fondo* f = fondo();
    ASSERT_TRUE(f);
    const eng::Color antes = nivel_->_ambiente->color;
    f->relampago(true);
    eng::Display::get().set_logical_size({800, 360});
    cuadros(1);
    EXPECT_EQ(f->vista(), eng::Vec2(800, 360));
    EXPECT_EQ(nivel_->_ambiente->color, antes);
    EXPECT_DOUBLE_EQ(f->rayo_cercano(), 0.0);
}

// ---- what the map covers ----

// The day's own pictures (the game's assets) behind a room of our own: the background leaves
// out the screen rows the map's ground paints over, and the frame must come out the very one
// drawn whole, headless straight onto the frame and through textures alike.
class FondoTrasMapa : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        componentes::registrar(comp::FONDO, [] { return std::make_unique<Fondo>(); });
        eng::Display::get().set_logical_size({640, 360});
        Fondo::vaciar_caches();
        raiz_ = fs::temp_directory_path() / ("fondo_mapa_" + std::to_string(::getpid()));
        fs::create_directories(raiz_ / "data" / "niveles");
        fs::copy_file(nivel_prueba::FIX + "/data/textos.json", raiz_ / "data/textos.json");
        fs::create_directory_symlink(fs::absolute(raiz_antes_ + "/assets"), raiz_ / "assets");
        eng::files::set_resource_root(raiz_.string());
    }
    void TearDown() override {
        if (nivel_) arbol_->root()->remove_child(nivel_).reset();
        nivel_ = nullptr;
        Fondo::vaciar_caches();
        Escena::TearDown();
        std::error_code e;
        fs::remove_all(raiz_, e);
    }
    // Opens day `dia`'s level holding one room of these rows.
    Fondo* abrir_sala(int dia, const std::vector<std::string>& filas) {
        if (nivel_) arbol_->root()->remove_child(nivel_).reset();
        {
            std::ofstream f(raiz_ / "data/niveles" / eng::strf("j%02d.txt", dia));
            f << "@sala prueba\n";
            for (const std::string& r : filas) f << r << "\n";
            f << "@fin\n";
        }
        G.jornada = dia;
        G.sala = 0;
        abrir();
        // Past the room's opening fade.
        cuadros(30);
        EXPECT_EQ(nivel_->opacidad_telon(), 0.0);
        return dynamic_cast<Fondo*>(nivel_->fondo());
    }
    eng::Image foto(bool directa) {
        eng::CanvasDrawer dibujante;
        return ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) {
            if (!directa) c.set_direct_surface(nullptr, 0, 0);
            dibujante.draw(*arbol_, c, {640, 360}, nullptr);
        });
    }
    fs::path raiz_;
};

TEST_F(FondoTrasMapa, LoQueTapaElSueloNoCambiaLaImagen) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    ASSERT_TRUE(fs::exists(raiz_ / "assets/bg/j06_lejos.png"));
    auto fila = [](int n, char c) { return std::string(n, c); };
    // 60 x 14 cells, ground in the last three rows (its top at 352); the same 12 cells wide
    // (narrower than the view, solid margins beside it); and one with a hole in its top ground row.
    std::vector<std::string> ancha(11, fila(60, '.'));
    ancha[10][3] = 'P';
    for (int i = 0; i < 3; ++i) ancha.push_back(fila(60, '#'));
    std::vector<std::string> angosta;
    for (const std::string& f : ancha) angosta.push_back(f.substr(0, 12));
    std::vector<std::string> hueco = ancha;
    hueco[11].replace(20, 3, "...");
    struct Caso {
        const char* nombre;
        int dia;
        const std::vector<std::string>* sala;
        eng::Vec2 esquina;  // the view's top-left world corner
        int rayo;           // 0 none, 1 a far flash, 2 a near strike
        bool tapa;          // the map covers some rows
    };
    const Caso casos[] = {
        {"tormenta", 6, &ancha, {200, 88}, 0, true},
        {"tormenta, relámpago", 6, &ancha, {200, 88}, 1, true},
        {"tormenta, rayo cercano", 6, &ancha, {200, 88}, 2, true},
        {"el suelo asoma 40 px abajo", 6, &ancha, {200, 32}, 0, true},
        {"entre dos celdas", 6, &ancha, {713.37f, 61.5f}, 0, true},
        {"entre dos celdas, relámpago", 6, &ancha, {713.5f, 60.63f}, 1, true},
        {"niebla", 2, &ancha, {200, 88}, 0, true},
        {"niebla entre dos celdas", 2, &ancha, {1000.5f, 70.25f}, 0, true},
        {"sala angosta", 6, &angosta, {-128, 88}, 0, true},
        {"sala angosta, vista más allá del margen", 6, &angosta, {-200.5f, 88}, 0, false},
        {"suelo con hueco", 6, &hueco, {200, 88}, 0, true},
        {"niebla, suelo con hueco", 2, &hueco, {300.5f, 88}, 0, true},
        {"sin suelo a la vista", 6, &ancha, {200, -200}, 0, false},
    };
    for (const Caso& k : casos) {
        Fondo* f = abrir_sala(k.dia, *k.sala);
        ASSERT_TRUE(f) << k.nombre;
        if (k.rayo) {
            f->relampago(k.rayo == 2);
            cuadros(1);
        }
        Mapa* m = nivel_->mapa();
        ASSERT_TRUE(m && nivel_->camara);
        nivel_->camara->position = k.esquina + eng::Vec2{320, 180};
        nivel_->camara->offset = {};
        eng::ParallaxLayer* capa = f->capa("medio");
        ASSERT_TRUE(capa) << k.nombre;
        auto* medio = capa->find_child_as<Fondo::Imagen>("imagen");
        ASSERT_TRUE(medio) << k.nombre;
        std::vector<std::pair<int, int>> filas;
        f->_tapado_por_mapa(*medio, filas);
        EXPECT_EQ(!filas.empty(), k.tapa) << k.nombre;
        const eng::Image directa = foto(true), texturas = foto(false);
        // The reference: a clip on the map (one that cuts nothing) leaves the background
        // nothing it may count on, so it is drawn whole.
        m->clip = eng::Rect2{-1e5f, -1e5f, 2e5f, 2e5f};
        f->_tapado_por_mapa(*medio, filas);
        EXPECT_TRUE(filas.empty()) << k.nombre;
        const eng::Image entera = foto(true), entera_texturas = foto(false);
        m->clip.reset();
        ASSERT_FALSE(directa.empty());
        int malos = 0, malos_texturas = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                malos += directa.get_rgba(x, y) != entera.get_rgba(x, y);
                malos_texturas += texturas.get_rgba(x, y) != entera_texturas.get_rgba(x, y);
            }
        EXPECT_EQ(malos, 0) << k.nombre;
        EXPECT_EQ(malos_texturas, 0) << k.nombre;
    }
}

}  // namespace
