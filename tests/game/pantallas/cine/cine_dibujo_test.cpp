// The cutscene player drawn: the camera's mapping of a picture, "_g" pictures first, the tint,
// the fallback gradient and the shots that paint their own background, the entries (a cross-fade,
// a fade from black, the dip through black that shows the old picture first).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/canvas_drawer.h"
#include "engine/core/scene_tree.h"
#include "game/pantallas/cine/ayuda_cine.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/g.h"
#include "ui/ui.h"

namespace {

using eng::Color;
using eng::Image;
using eng::Json;

// Keeps one player under the root of its own tree. The tree owns it, so `cine` is a bare pointer
// that holds only while that node stays in the tree, and a test that swaps the node must set it
// again.
class DibujoCine : public cine_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        // Skipping returns before the tree is built. gtest still runs TearDown after a skip, with
        // `arbol_` null.
        if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
        arbol_ = std::make_unique<eng::SceneTree>();
        cine = arbol_->root()->add_child(std::make_unique<Cine>());
    }
    void TearDown() override {
        // The player is destroyed before the base fixture is taken down, so it leaves while that
        // setup still stands.
        arbol_.reset();
        Escena::TearDown();
    }
    Image foto() {
        // The tree is drawn without running its frames, so the state of the current shot is worked
        // out by hand first.
        cine->_calcular();
        eng::CanvasDrawer d;
        return ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.draw(*arbol_, c, {640, 360}, nullptr); });
    }
    // A plain picture of one colour, with a block of another.
    static Image lisa(int w, int h, Color fondo, eng::IRect bloque = {}, Color color = eng::WHITE) {
        Image img(w, h, fondo);
        img.fill_rect(bloque, color);
        return img;
    }
    std::unique_ptr<eng::SceneTree> arbol_;
    Cine* cine = nullptr;
};

::testing::AssertionResult cerca(Color a, Color b, float tol = 3.0f / 255) {
    // Alpha is left out of the comparison. The default tolerance is three steps of an 8-bit
    // channel.
    if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") lejos de (" << b.r << ", "
                                         << b.g << ", " << b.b << ")";
}

TEST_F(DibujoCine, LaCamaraLlevaLaImagenALaPantalla) {
    // A 1280 x 720 picture: 2 pixels per image unit. Block at image (440..450, 250..260).
    imagen("ui/marca", lisa(1280, 720, eng::BLACK, {880, 500, 20, 20}));
    // Camera (320, 180, 320, 180): scale 2, image point p -> (320, 180) + (p - (480, 270)) x 2.
    cine->poner(Json{{"img", "ui/marca"}, {"filtro", "cerca"}, {"de", {320, 180, 320, 180}}}, 4.0);
    const Image f = foto();
    // The block spans x from 320 + (440 - 480) x 2 = 240 to 260 and y from 180 + (250 - 270) x 2 =
    // 140 to 160. The samples lie one or two pixels to either side of those edges.
    EXPECT_TRUE(cerca(f.get_pixel(241, 141), eng::WHITE));
    EXPECT_TRUE(cerca(f.get_pixel(258, 158), eng::WHITE));
    EXPECT_TRUE(cerca(f.get_pixel(238, 150), eng::BLACK));
    EXPECT_TRUE(cerca(f.get_pixel(262, 150), eng::BLACK));
    EXPECT_TRUE(cerca(f.get_pixel(250, 138), eng::BLACK));
    EXPECT_TRUE(cerca(f.get_pixel(250, 162), eng::BLACK));
}

TEST_F(DibujoCine, PrimeroLaImagenGrandeYElTinte) {
    imagen("ui/doble_g", lisa(128, 72, eng::WHITE));
    imagen("ui/doble", lisa(64, 36, {0, 0, 1}));
    EXPECT_EQ(Cine::textura("ui/doble")->width(), 128);
    // Over white the result is the tint itself, while the blue picture would have stayed blue.
    // Both ends of the tint are equal, so the time of the drawing does not matter.
    cine->poner(Json{{"img", "ui/doble"}, {"tinte", {{0.5, 0.25, 1.0}, {0.5, 0.25, 1.0}}}}, 2.0);
    EXPECT_TRUE(cerca(foto().get_pixel(320, 180), {0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(Cine::textura(""), nullptr);
    EXPECT_EQ(Cine::textura("ui/no_esta"), nullptr);
}

TEST_F(DibujoCine, DegradadoDeRespaldoYFondoPropio) {
    // The gradient follows this colour: the top and middle colours expected below are 0.38 and 0.2
    // of it, such as 0.5 x 0.38 = 0.19 in red.
    cine->ambiente = {0.5f, 1.0f, 0.25f};
    struct Caso {
        const char* nombre;
        Json plano;
        Color arriba, abajo;
    };
    const Color pie{0.03f, 0.02f, 0.04f};
    // The top band lies 1/40 of the way from the top colour toward the middle one.
    const Color alto = Color{0.19f, 0.38f, 0.095f}.lerp({0.1f, 0.2f, 0.05f}, 1.0f / 20);
    // The first case must stay first, since it needs a player that has had no shot. An empty "img"
    // lets the shot's own background show, but a named picture that is missing falls back to the
    // gradient even with a "fondo".
    const Caso casos[] = {
        {"antes del primer plano", Json::object(), alto, pie},
        {"imagen que falta", {{"img", "ui/no_esta"}}, alto, pie},
        {"imagen que falta, con fondo", {{"img", "ui/no_esta"}, {"fondo", "negro"}}, alto, pie},
        {"sin imagen, con fondo", {{"img", ""}, {"fondo", "negro"}}, Ui::NEGRO, Ui::NEGRO},
    };
    for (const Caso& c : casos) {
        if (!c.plano.empty()) cine->poner(c.plano, 2.0);
        const Image f = foto();
        EXPECT_TRUE(cerca(f.get_pixel(10, 2), c.arriba)) << c.nombre;
        EXPECT_TRUE(cerca(f.get_pixel(630, 357), c.abajo, 4.0f / 255)) << c.nombre;
    }
}

TEST_F(DibujoCine, UnPintorPintaAntesQueLaImagen) {
    int llamadas = 0;
    // The painter counts in a local variable by reference, so it may be drawn only within this
    // test.
    cine->poner(cine::Plano(Json{{"img", ""}, {"fondo", "verso"}},
                            [&](eng::Canvas& c, double vw, double vh) {
                                ++llamadas;
                                c.rect({0, 0, static_cast<float>(vw), static_cast<float>(vh)}, {0, 1, 0});
                            }),
                2.0);
    EXPECT_TRUE(cerca(foto().get_pixel(320, 180), {0, 1, 0}));
    // Putting the shot does not call the painter, and one drawing calls it once.
    EXPECT_EQ(llamadas, 1);
}

TEST_F(DibujoCine, Entradas) {
    imagen("ui/roja", lisa(64, 36, {1, 0, 0}));
    imagen("ui/azul", lisa(64, 36, {0, 0, 1}));
    const Json roja = {{"img", "ui/roja"}};
    struct Caso {
        const char* nombre;
        bool con_anterior;
        Json plano;
        double t;
        Color esperado;
    };
    // Default lengths show in the numbers: a cross-fade takes 0.4 s, so 0.1 s gives a quarter of
    // blue; a dip takes 0.5 s and changes picture at 0.25 s; a flash takes 0.1 s. Fading in with
    // no earlier shot starts from a near-black (0.02, 0.012, 0.03), whose half gives the 0.515 of
    // blue.
    const Caso casos[] = {
        {"fundido desde negro", false, {{"img", "ui/azul"}, {"entra", "fundido"}}, 0.2, {0.01f, 0.006f, 0.515f}},
        {"fundido cruzado", true, {{"img", "ui/azul"}, {"entra", "fundido"}}, 0.1, {0.75f, 0, 0.25f}},
        {"fundido terminado", true, {{"img", "ui/azul"}, {"entra", "fundido"}}, 0.4, {0, 0, 1}},
        {"corte", true, {{"img", "ui/azul"}}, 0.0, {0, 0, 1}},
        // A dip through black: the old picture under the rising black, then the new one.
        {"negro al empezar", true, {{"img", "ui/azul"}, {"entra", "negro"}}, 0.0, {1, 0, 0}},
        {"negro a un cuarto", true, {{"img", "ui/azul"}, {"entra", "negro"}}, 0.125, {0.5f, 0, 0}},
        {"negro pasada la mitad", true, {{"img", "ui/azul"}, {"entra", "negro"}}, 0.375, {0, 0, 0.5f}},
        {"negro sin anterior", false, {{"img", "ui/azul"}, {"entra", "negro"}}, 0.125, {0, 0, 0.5f}},
        {"destello", true, {{"img", "ui/azul"}, {"entra", "destello"}}, 0.05, {0.5f, 0.5f, 1}},
    };
    for (const Caso& c : casos) {
        // Each case gets a new player, because a shot left by the case before would count as the
        // previous picture.
        arbol_->root()->remove_child(cine).reset();
        cine = arbol_->root()->add_child(std::make_unique<Cine>());
        if (c.con_anterior) cine->poner(roja, 1.0);
        cine->poner(c.plano, 2.0);
        cine->fijar_t(c.t);
        EXPECT_TRUE(cerca(foto().get_pixel(320, 180), c.esperado, 4.0f / 255)) << c.nombre;
    }
}

}  // namespace
