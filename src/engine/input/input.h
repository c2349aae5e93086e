// The input map and action state.
//
// Actions are named and bound to physical keys, game-pad buttons and stick axes (with a dead
// zone). An action is held while any of its sources holds it (a key, a button, an axis past
// the dead zone, or a press injected by name). "Just pressed" and "just released" are tracked
// separately for the per-frame update and for each physics step: a press seen before a frame's
// steps is "just pressed" in that frame's first step only, and in that frame's update; a press
// injected inside a step counts for that step (and the frame's update).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input_event.h"

namespace eng {

class SceneTree;

struct Binding {
    InputType type = InputType::Key;  // Key, PadButton or PadAxis
    int code = 0;
    int axis_sign = 0;  // for PadAxis: +1 or -1
    bool operator==(const Binding&) const = default;
};

class Input {
public:
    static Input& get();

    // ---- the map ----
    void add_action(const std::string& name, float deadzone = 0.5f);
    bool has_action(const std::string& name) const;
    void action_add_binding(const std::string& name, Binding b);
    void clear_actions();
    std::vector<std::string> actions() const;
    const std::vector<Binding>& bindings(const std::string& name) const;

    // ---- state ----
    bool is_action_pressed(const std::string& name) const;
    bool is_action_just_pressed(const std::string& name) const;
    bool is_action_just_released(const std::string& name) const;
    // How many times the action went down in this frame (between frames: so far for the next
    // one). A key pressed and let go again before the frame ran is not held any more, but its
    // press still counts here, as does every press of a slow frame.
    int action_press_count(const std::string& name) const;
    float get_action_strength(const std::string& name) const;
    // Presses and releases by name; the game cannot tell them from a device.
    void action_press(const std::string& name, float strength = 1.0f);
    void action_release(const std::string& name);
    void release_all();

    // Feeds a device event: updates the actions it is bound to. Returns true when it changed one.
    bool feed(const InputEvent& ev);
    // Which actions a device event is bound to (for InputEvent::is_action).
    bool event_matches(const InputEvent& ev, const std::string& action, bool* pressed = nullptr) const;

    // The clock that edges are measured against (set by the application at start).
    // Edges recorded against another tree's clock are forgotten.
    void set_tree(SceneTree* t);

private:
    struct Source {
        InputType type;
        int code;
        int sign;
        bool operator<(const Source& o) const {
            if (type != o.type) return type < o.type;
            if (code != o.code) return code < o.code;
            return sign < o.sign;
        }
    };
    static constexpr uint64_t NEVER = ~uint64_t{0};
    struct Action {
        float deadzone = 0.5f;
        std::vector<Binding> bindings;
        std::map<Source, float> held;  // sources holding it now, with their strength
        float strength = 0.0f;
        // Frame and step numbers of the last edges; NEVER until the first one.
        uint64_t press_frame = NEVER, press_step = NEVER;
        uint64_t release_frame = NEVER, release_step = NEVER;
        uint64_t count_frame = NEVER;  // the frame `presses` counts for
        int presses = 0;
        bool pressed = false;
    };
    void set_source(Action& a, Source s, bool on, float strength);
    void mark_edges(Action& a, bool now_pressed);
    uint64_t edge_frame() const;
    uint64_t edge_step() const;

    std::map<std::string, Action> actions_;
    std::map<std::pair<int, int>, float> axes_;  // last value per pad axis
    SceneTree* tree_ = nullptr;
};

}  // namespace eng
