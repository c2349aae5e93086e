// Input events as the game sees them: devices, touches and injected actions look alike.
#pragma once

#include <string>

#include "engine/math/vec2.h"

namespace eng {

enum class InputType {
    Key,          // keyboard, by physical key (SDL scancode)
    PadButton,    // game-pad button (SDL game-controller button)
    PadAxis,      // game-pad axis motion, value -1..1
    Touch,        // finger press or release
    Drag,         // finger motion
    MouseButton,  // mouse press or release
    MouseMotion,
    MouseWheel,   // wheel notches in `value`, positive away from the user (up); at the pointer
    Action,       // a named action pressed or released by code
};

struct InputEvent {
    InputType type = InputType::Key;
    bool pressed = false;
    bool echo = false;       // key repeat
    int code = 0;            // scancode, pad button, pad axis or mouse button
    float value = 0.0f;      // axis value
    int finger = 0;          // touch finger index
    Vec2 position;           // logical pixels (touch and mouse)
    Vec2 relative;           // motion since the last event (drag and mouse motion)
    bool emulated = false;   // a mouse event the platform made up from a touch
    std::string action;      // for Action events
    bool handled = false;    // set by a handler to stop delivery

    // Whether this event is bound to the action in the input map (Action events: by name).
    bool is_action(const std::string& name) const;
    bool is_action_pressed(const std::string& name) const;
    bool is_action_released(const std::string& name) const;
};

}  // namespace eng
