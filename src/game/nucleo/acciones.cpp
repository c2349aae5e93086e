/*
 * Ties action names to keys, pad buttons and stick directions, and hands the result to the
 * engine's input service. Small helpers turn SDL codes into bindings, the table is built once on
 * first use, and registration walks it in order, so a new binding only needs an entry in the
 * table.
 */
#include "nucleo/acciones.h"

#include <SDL.h>

#include <string>

namespace {

eng::Binding tecla(SDL_Scancode s) { return {eng::InputType::Key, s, 0}; }
eng::Binding boton(SDL_GameControllerButton b) { return {eng::InputType::PadButton, b, 0}; }
// The sign picks the half of the axis that counts. SDL reports left and up as negative, so "izq"
// is LEFTX with -1 and "arriba" is LEFTY with -1.
eng::Binding palanca(SDL_GameControllerAxis a, int signo) { return {eng::InputType::PadAxis, a, signo}; }

}  // namespace

// Actions may share an input: Z and Space stand under both "salto" and "ok", and X under "ataque"
// and "ok", so one press feeds two actions at once.
const std::vector<Accion>& ACCIONES() {
    // Keys by physical position (scancodes), so a jump sits where Z is on a US keyboard
    // whatever letter the player's layout prints there.
    static const std::vector<Accion> tabla{
        {"izq", {tecla(SDL_SCANCODE_LEFT), tecla(SDL_SCANCODE_A), boton(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                 palanca(SDL_CONTROLLER_AXIS_LEFTX, -1)}},
        {"der", {tecla(SDL_SCANCODE_RIGHT), tecla(SDL_SCANCODE_D), boton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                 palanca(SDL_CONTROLLER_AXIS_LEFTX, 1)}},
        {"arriba", {tecla(SDL_SCANCODE_UP), tecla(SDL_SCANCODE_W), boton(SDL_CONTROLLER_BUTTON_DPAD_UP),
                    palanca(SDL_CONTROLLER_AXIS_LEFTY, -1)}},
        {"abajo", {tecla(SDL_SCANCODE_DOWN), tecla(SDL_SCANCODE_S), boton(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                   palanca(SDL_CONTROLLER_AXIS_LEFTY, 1)}},
        {"salto", {tecla(SDL_SCANCODE_Z), tecla(SDL_SCANCODE_SPACE), tecla(SDL_SCANCODE_K),
                   boton(SDL_CONTROLLER_BUTTON_A)}},
        {"ataque", {tecla(SDL_SCANCODE_X), tecla(SDL_SCANCODE_J), boton(SDL_CONTROLLER_BUTTON_X)}},
        {"sub", {tecla(SDL_SCANCODE_C), tecla(SDL_SCANCODE_L), boton(SDL_CONTROLLER_BUTTON_Y)}},
        {"quite", {tecla(SDL_SCANCODE_LSHIFT), tecla(SDL_SCANCODE_RSHIFT), tecla(SDL_SCANCODE_I),
                   boton(SDL_CONTROLLER_BUTTON_B)}},
        {"latigo", {tecla(SDL_SCANCODE_V), tecla(SDL_SCANCODE_U), boton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}},
        {"copla", {tecla(SDL_SCANCODE_F), tecla(SDL_SCANCODE_O), boton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}},
        {"cambiar", {tecla(SDL_SCANCODE_Q), tecla(SDL_SCANCODE_TAB), boton(SDL_CONTROLLER_BUTTON_BACK)}},
        {"pausa", {tecla(SDL_SCANCODE_ESCAPE), tecla(SDL_SCANCODE_P), boton(SDL_CONTROLLER_BUTTON_START)}},
        {"ok", {tecla(SDL_SCANCODE_RETURN), tecla(SDL_SCANCODE_KP_ENTER), tecla(SDL_SCANCODE_Z),
                tecla(SDL_SCANCODE_SPACE), tecla(SDL_SCANCODE_X), boton(SDL_CONTROLLER_BUTTON_A)}},
        {"completa", {tecla(SDL_SCANCODE_F11)}},
    };
    return tabla;
}

void registrar_acciones() {
    eng::Input& in = eng::Input::get();
    for (const Accion& a : ACCIONES()) {
        const std::string nombre(a.nombre);
        // The action is made before its bindings are attached; one that already exists is not
        // added again, but still receives the bindings of the table.
        if (!in.has_action(nombre)) in.add_action(nombre, ZONA_MUERTA);
        for (const eng::Binding& b : a.enlaces) in.action_add_binding(nombre, b);
    }
}
