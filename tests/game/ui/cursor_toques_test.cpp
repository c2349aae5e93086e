// The menu cursor's repeat and the tap tracker's filtering, on the engine's real input map.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "ui/cursor.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "ui/toques.h"

using Ui::Cursor;
using Ui::Direccion;
using Ui::Toques;

namespace {

const char* const ACCIONES[] = {"izq", "der", "arriba", "abajo", "ok"};

// Registers the actions this file presses and releases them all when done.
struct Acciones {
    Acciones() {
        for (const char* a : ACCIONES)
            if (!eng::Input::get().has_action(a)) eng::Input::get().add_action(a);
        soltar_todas();
    }
    ~Acciones() {
        soltar_todas();
        eng::Input::get().set_tree(nullptr);
    }
    static void soltar_todas() {
        for (const char* a : ACCIONES) eng::Input::get().action_release(a);
    }
};

void sostener(const std::set<std::string>& teclas) {
    for (const char* a : {"izq", "der", "arriba", "abajo"}) {
        if (teclas.count(a)) eng::Input::get().action_press(a);
        else eng::Input::get().action_release(a);
    }
}

eng::InputEvent toque(bool pulsado, eng::Vec2 p = {10, 20}) {
    eng::InputEvent e;
    e.type = eng::InputType::Touch;
    e.pressed = pulsado;
    e.position = p;
    return e;
}

eng::InputEvent raton(int boton, bool pulsado, bool emulado = false) {
    eng::InputEvent e;
    e.type = eng::InputType::MouseButton;
    e.code = boton;
    e.pressed = pulsado;
    e.position = {5, 6};
    e.emulated = emulado;
    return e;
}

}  // namespace

TEST(Cursor, RepeatTable) {
    Acciones acciones;
    eng::SceneTree arbol;
    eng::Input::get().set_tree(&arbol);
    struct Cuadro {
        std::set<std::string> teclas;  // held when the frame runs
        double dt;
        Direccion esperada;
        std::vector<std::string> toques = {};  // pressed and let go again before the frame runs
    };
    const double f = 1.0 / 60;
    std::vector<Cuadro> guion;
    guion.push_back({{"abajo"}, f, {0, 1}});                  // a step at once
    for (int i = 1; i < 23; ++i) guion.push_back({{"abajo"}, f, {0, 0}});
    guion.push_back({{"abajo"}, f, {0, 1}});                  // 0.38 s later (23 frames)
    for (int i = 1; i < 7; ++i) guion.push_back({{"abajo"}, f, {0, 0}});
    guion.push_back({{"abajo"}, f, {0, 1}});                  // then every 0.11 s (7 frames)
    guion.push_back({{"abajo", "der"}, f, {1, 1}});           // a diagonal is a new direction
    guion.push_back({{"abajo", "der"}, f, {0, 0}});
    guion.push_back({{"abajo", "der", "izq"}, f, {0, 1}});    // opposites cancel: straight again
    guion.push_back({{}, f, {0, 0}});                         // letting go resets
    guion.push_back({{"abajo"}, f, {0, 1}});                  // and a new press steps at once
    guion.push_back({{"arriba"}, f, {0, -1}});
    guion.push_back({{"izq"}, 0.5, {-1, 0}});
    guion.push_back({{"izq"}, 0.38, {-1, 0}});                // one long frame reaches the repeat
    guion.push_back({{"izq"}, 0.1, {0, 0}});
    guion.push_back({{"izq"}, 0.01, {-1, 0}});
    guion.push_back({{}, f, {0, 0}});
    // Taps shorter than a frame: nothing is held when the frame runs, yet each one steps.
    guion.push_back({{}, f, {0, 1}, {"abajo"}});
    guion.push_back({{}, f, {0, 0}});
    guion.push_back({{}, 0.1, {0, 3}, {"abajo", "abajo", "abajo"}});  // a slow frame of three
    guion.push_back({{}, f, {0, -1}, {"arriba", "abajo", "arriba"}});  // they add up by axis
    guion.push_back({{}, f, {1, 0}, {"der"}});
    guion.push_back({{"abajo"}, f, {0, 1}});
    guion.push_back({{"abajo"}, f, {0, -1}, {"arriba"}});  // a tap against the held key
    for (int i = 1; i < 23; ++i) guion.push_back({{"abajo"}, f, {0, 0}});
    guion.push_back({{"abajo"}, f, {0, 1}});  // the tap started the wait again
    guion.push_back({{"abajo"}, f, {0, 2}, {"abajo"}});  // let go and down twice in one frame

    Cursor c;
    for (size_t i = 0; i < guion.size(); ++i) {
        arbol.begin_frame();
        for (const std::string& a : guion[i].toques) {
            const bool sostenida = eng::Input::get().is_action_pressed(a);
            if (sostenida) eng::Input::get().action_release(a);
            eng::Input::get().action_press(a);
            eng::Input::get().action_release(a);
            if (sostenida) eng::Input::get().action_press(a);
        }
        sostener(guion[i].teclas);
        Direccion d = c.leer(guion[i].dt);
        arbol.end_frame();
        EXPECT_EQ(d.x, guion[i].esperada.x) << "frame " << i;
        EXPECT_EQ(d.y, guion[i].esperada.y) << "frame " << i;
    }
}

TEST(Toques, PressesReleasesAndFiltering) {
    eng::SceneTree arbol;
    struct Caso {
        const char* nombre;
        eng::InputEvent ev;
        bool resultado;
        bool tap;
        int dedos;
    };
    eng::InputEvent arrastre = toque(true);
    arrastre.type = eng::InputType::Drag;
    eng::InputEvent emulado = toque(true);
    emulado.emulated = true;
    const Caso casos[] = {
        {"a release without a press keeps 0 fingers", toque(false), false, false, 0},
        {"a finger press", toque(true, {100, 50}), true, true, 1},
        {"a second finger", toque(true, {200, 60}), true, true, 2},
        {"a drag is not counted", arrastre, false, false, 2},
        {"one finger up", toque(false), false, false, 1},
        {"the other finger up", toque(false), false, false, 0},
        {"a left click", raton(SDL_BUTTON_LEFT, true), true, true, 1},
        {"its release", raton(SDL_BUTTON_LEFT, false), false, false, 0},
        {"a right click is not counted", raton(SDL_BUTTON_RIGHT, true), false, false, 0},
        {"a mouse press made up from a touch is ignored", raton(SDL_BUTTON_LEFT, true, true), false, false, 0},
        {"an emulated touch is ignored", emulado, false, false, 0},
    };
    Toques t;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(t.evento(c.ev), c.resultado);
        EXPECT_EQ(t.tomar(), c.tap);
        EXPECT_FALSE(t.tomar()) << "a tap is taken once";
        EXPECT_EQ(t.dedos(), c.dedos);
        if (c.resultado) {
            EXPECT_EQ(t.pos, c.ev.position);
        }
    }
}

TEST(Toques, OkIsHeldBackWhileTouchingAndFor300Ms) {
    Acciones acciones;
    eng::SceneTree arbol;
    eng::Input& in = eng::Input::get();
    in.set_tree(&arbol);
    Toques t;
    // Presses "ok" in a new frame that starts `ms` after the previous one.
    auto ok_tras = [&](double ms) {
        in.action_release("ok");
        arbol.advance_frame(ms / 1000.0);
        in.action_press("ok");
        return t.ok_accion();
    };
    EXPECT_TRUE(ok_tras(16)) << "the first ok is never held back";
    t.evento(toque(true));
    EXPECT_FALSE(ok_tras(1000)) << "a finger is down";
    t.evento(toque(false));
    EXPECT_FALSE(ok_tras(200));
    EXPECT_FALSE(ok_tras(96)) << "296 ms after the release";
    EXPECT_TRUE(ok_tras(8)) << "304 ms after the release";
    arbol.advance_frame(1.0 / 60);
    EXPECT_FALSE(t.ok_accion()) << "ok held from an earlier frame is not a press";
    t.evento(raton(SDL_BUTTON_LEFT, true));
    t.evento(raton(SDL_BUTTON_LEFT, false));
    EXPECT_FALSE(ok_tras(250)) << "the left button counts as a touch";
    EXPECT_TRUE(ok_tras(58));
    t.evento(raton(SDL_BUTTON_LEFT, true, true));
    EXPECT_TRUE(ok_tras(16)) << "an emulated click does not move the mark";
}
