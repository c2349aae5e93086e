/*
 * Folds touch and left-button events into a finger count, a last-event time and a pending flag.
 * tomar consumes the flag, while ok_accion reads the count and the time to refuse an "ok" that
 * comes too early.
 */
#include "ui/toques.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"

namespace Ui {

int64_t ahora_ms() {
    if (eng::SceneTree* t = eng::SceneTree::current()) return static_cast<int64_t>(t->ticks_msec());
    return static_cast<int64_t>(SDL_GetTicks64());
}

bool Toques::evento(const eng::InputEvent& ev) {
    if (ev.emulated) return false;
    bool cuenta = ev.type == eng::InputType::Touch ||
                  (ev.type == eng::InputType::MouseButton && ev.code == SDL_BUTTON_LEFT);
    if (!cuenta) return false;
    ultimo_ms_ = ahora_ms();
    // A release with no counted press stops at 0; a count of -1 would make ok_accion refuse.
    dedos_ = std::max(0, dedos_ + (ev.pressed ? 1 : -1));
    if (ev.pressed) {
        pos = ev.position;
        pendiente_ = true;
    }
    return ev.pressed;
}

bool Toques::tomar() {
    bool habia = pendiente_;
    pendiente_ = false;
    return habia;
}

bool Toques::ok_accion() const {
    return eng::Input::get().is_action_just_pressed("ok") && dedos_ == 0 &&
           ahora_ms() - ultimo_ms_ > ESPERA_OK_MS;
}

}  // namespace Ui
