// The input actions, fed with device events as the application does.
#include <gtest/gtest.h>

#include <SDL.h>

#include "nucleo/acciones.h"
#include "engine/input/input_event.h"

namespace {

// Checks the binding from physical keys, pad buttons and stick axes to named actions. Both tests
// share the process-wide Input, so the set-up empties its action table before registering the
// game's actions, and the tear-down empties it again. One test asks single events which actions
// they press, without feeding them; the other feeds axis events and queries the state that Input
// holds afterwards.
class Acciones : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::get().clear_actions();
        registrar_acciones();
    }
    void TearDown() override { eng::Input::get().clear_actions(); }

    static eng::InputEvent tecla(SDL_Scancode s, bool pulsada = true) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Key;
        ev.code = s;
        ev.pressed = pulsada;
        return ev;
    }
    // Every action that the event presses.
    static std::vector<std::string> acciones_de(const eng::InputEvent& ev) {
        std::vector<std::string> v;
        // Results follow the order of ACCIONES(), so the expected lists must too: Z gives "salto"
        // before "ok".
        for (const Accion& a : ACCIONES())
            if (ev.is_action_pressed(std::string(a.nombre))) v.emplace_back(a.nombre);
        return v;
    }
};

TEST_F(Acciones, TeclasYBotones) {
    using V = std::vector<std::string>;
    struct Caso { SDL_Scancode s; V acciones; } casos[] = {
        {SDL_SCANCODE_Z, {"salto", "ok"}},        // the jump also confirms in menus
        {SDL_SCANCODE_SPACE, {"salto", "ok"}},
        {SDL_SCANCODE_X, {"ataque", "ok"}},
        {SDL_SCANCODE_LSHIFT, {"quite"}},
        {SDL_SCANCODE_F11, {"completa"}},
        {SDL_SCANCODE_ESCAPE, {"pausa"}},
        {SDL_SCANCODE_A, {"izq"}},
        {SDL_SCANCODE_KP_ENTER, {"ok"}},
        {SDL_SCANCODE_TAB, {"cambiar"}},
        {SDL_SCANCODE_G, {}},
    };
    for (auto& c : casos) EXPECT_EQ(acciones_de(tecla(c.s)), c.acciones) << SDL_GetScancodeName(c.s);

    eng::InputEvent b;
    b.type = eng::InputType::PadButton;
    b.pressed = true;
    b.code = SDL_CONTROLLER_BUTTON_A;
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(acciones_de(b), (V{"salto", "ok"}));
    b.code = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    EXPECT_EQ(acciones_de(b), (V{"latigo"}));
    // A held key repeating is not a new press.
    eng::InputEvent eco = tecla(SDL_SCANCODE_F11);
    // Still marked as pressed, so echo is the only difference from the F11 row above, which gives
    // "completa".
    eco.echo = true;
    EXPECT_TRUE(acciones_de(eco).empty());
}

TEST_F(Acciones, PalancaConZonaMuerta) {
    eng::Input& in = eng::Input::get();
    auto eje = [&](SDL_GameControllerAxis a, float v) {
        eng::InputEvent ev;
        ev.type = eng::InputType::PadAxis;
        ev.code = a;
        ev.value = v;
        in.feed(ev);
    };
    // 0.3 must not press and 0.5 must, which puts the threshold between them.
    eje(SDL_CONTROLLER_AXIS_LEFTX, 0.3f);
    EXPECT_FALSE(in.is_action_pressed("der"));
    eje(SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
    EXPECT_TRUE(in.is_action_pressed("der"));
    EXPECT_FALSE(in.is_action_pressed("izq"));
    // Centring X must release "der", checked below once Y has moved; negative Y is up.
    eje(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    eje(SDL_CONTROLLER_AXIS_LEFTY, -0.6f);
    EXPECT_TRUE(in.is_action_pressed("arriba"));
    EXPECT_FALSE(in.is_action_pressed("der"));
    // Input outlives the test, so the stick is left centred.
    eje(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
}

}  // namespace
