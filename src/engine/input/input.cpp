/*
 * Turns device events and presses by name into the held state, strength and edges of named
 * actions. Both routes end in set_source, which keeps the sources holding an action and lets
 * mark_edges stamp a press or release when the held state flips. The stamps are frame and step
 * numbers read from the tree given to set_tree; queries compare them with the current numbers, so
 * nothing has to be reset each frame. With no tree, both clocks read 0.
 */
#include "engine/input/input.h"

#include <cmath>

#include "engine/core/scene_tree.h"

namespace eng {

namespace {
// bindings() returns a reference, so an unknown name needs an empty list that outlives the call.
const std::vector<Binding> kNoBindings;
}

Input& Input::get() {
    static Input in;
    return in;
}

void Input::add_action(const std::string& name, float deadzone) {
    // Creates the action if missing; for an existing one only the dead zone changes, and its
    // bindings and held sources stay.
    Action& a = actions_[name];
    a.deadzone = deadzone;
}

bool Input::has_action(const std::string& name) const { return actions_.count(name) != 0; }

void Input::action_add_binding(const std::string& name, Binding b) {
    Action& a = actions_[name];
    for (const Binding& x : a.bindings)
        if (x == b) return;
    a.bindings.push_back(b);
}

// Held state goes with the actions and no release edge is recorded; references from bindings()
// become invalid.
void Input::clear_actions() {
    actions_.clear();
    axes_.clear();
}

std::vector<std::string> Input::actions() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : actions_) out.push_back(k);
    return out;
}

const std::vector<Binding>& Input::bindings(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? kNoBindings : it->second.bindings;
}

void Input::set_tree(SceneTree* t) {
    tree_ = t;
    // Old stamps could equal numbers of the new clock by chance. Held sources stay, so a key still
    // down gives no new press edge.
    for (auto& [name, a] : actions_) {
        a.press_frame = a.press_step = a.release_frame = a.release_step = a.count_frame = NEVER;
        a.presses = 0;
    }
}

uint64_t Input::edge_frame() const {
    if (!tree_) return 0;
    // Inside a frame the edge belongs to it; between frames to the next one.
    return tree_->in_frame() ? tree_->frame_count() : tree_->frame_count() + 1;
}

uint64_t Input::edge_step() const {
    if (!tree_) return 0;
    // Inside a step the edge belongs to it; otherwise to the next step to run.
    return tree_->in_physics_step() ? tree_->physics_step_count() : tree_->physics_step_count() + 1;
}

void Input::mark_edges(Action& a, bool now) {
    // Only a flip is an edge: a second source joining an action already held adds no press.
    if (now == a.pressed) return;
    a.pressed = now;
    if (now) {
        a.press_frame = edge_frame();
        a.press_step = edge_step();
        // The first press of a new frame restarts the count, so two presses stamped 8 after one
        // stamped 5 give 2, not 3.
        if (a.count_frame != a.press_frame) {
            a.count_frame = a.press_frame;
            a.presses = 0;
        }
        ++a.presses;
    } else {
        a.release_frame = edge_frame();
        a.release_step = edge_step();
    }
}

void Input::set_source(Action& a, Source s, bool on, float strength) {
    if (on) a.held[s] = strength;
    else a.held.erase(s);
    // Recomputed from the sources left: when a key at 1.0 lets go while a stick holds 0.4,
    // strength drops to 0.4 and the action stays pressed.
    a.strength = 0.0f;
    for (const auto& [src, v] : a.held) a.strength = std::max(a.strength, v);
    mark_edges(a, !a.held.empty());
}

bool Input::is_action_pressed(const std::string& name) const {
    auto it = actions_.find(name);
    return it != actions_.end() && it->second.pressed;
}

bool Input::is_action_just_pressed(const std::string& name) const {
    auto it = actions_.find(name);
    if (it == actions_.end() || it->second.press_frame == NEVER) return false;
    const Action& a = it->second;
    if (tree_ && tree_->in_physics_step()) return a.press_step == tree_->physics_step_count();
    // edge_frame() rather than frame_count(), so a query between frames sees edges already stamped
    // for the next one.
    return a.press_frame == edge_frame();
}

bool Input::is_action_just_released(const std::string& name) const {
    auto it = actions_.find(name);
    if (it == actions_.end() || it->second.release_frame == NEVER) return false;
    const Action& a = it->second;
    if (tree_ && tree_->in_physics_step()) return a.release_step == tree_->physics_step_count();
    return a.release_frame == edge_frame();
}

int Input::action_press_count(const std::string& name) const {
    auto it = actions_.find(name);
    // An old count is never cleared when a frame ends, just ignored because its frame no longer
    // matches.
    if (it == actions_.end() || it->second.count_frame != edge_frame()) return 0;
    return it->second.presses;
}

float Input::get_action_strength(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? 0.0f : it->second.strength;
}

void Input::action_press(const std::string& name, float strength) {
    auto it = actions_.find(name);
    if (it == actions_.end()) return;
    set_source(it->second, Source{InputType::Action, 0, 0}, true, strength);
}

void Input::action_release(const std::string& name) {
    auto it = actions_.find(name);
    if (it == actions_.end()) return;
    // Removes only the by-name source; an action also held by a key or stick stays pressed.
    set_source(it->second, Source{InputType::Action, 0, 0}, false, 0.0f);
}

void Input::release_all() {
    for (auto& [name, a] : actions_) {
        a.held.clear();
        a.strength = 0.0f;
        mark_edges(a, false);
    }
}

bool Input::event_matches(const InputEvent& ev, const std::string& action, bool* pressed) const {
    if (ev.type == InputType::Action) {
        // Written even when the names differ, so callers may read it only after a true result.
        if (pressed) *pressed = ev.pressed;
        return ev.action == action;
    }
    auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    for (const Binding& b : it->second.bindings) {
        if (b.type != ev.type || b.code != ev.code) continue;
        if (ev.type == InputType::PadAxis) {
            if (pressed) *pressed = ev.value * static_cast<float>(b.axis_sign) >= it->second.deadzone;
            return true;
        }
        if (pressed) *pressed = ev.pressed;
        return true;
    }
    return false;
}

bool Input::feed(const InputEvent& ev) {
    if (ev.echo) return false;
    bool changed = false;
    if (ev.type == InputType::Action) {
        auto it = actions_.find(ev.action);
        if (it == actions_.end()) return false;
        set_source(it->second, Source{InputType::Action, 0, 0}, ev.pressed, ev.pressed ? 1.0f : 0.0f);
        return true;
    }
    for (auto& [name, a] : actions_) {
        for (const Binding& b : a.bindings) {
            if (b.type != ev.type || b.code != ev.code) continue;
            if (ev.type == InputType::PadAxis) {
                float v = ev.value * static_cast<float>(b.axis_sign);
                bool on = v >= a.deadzone;
                // Rescales the range past the dead zone to 0..1: with dead zone 0.5, 0.75 gives
                // 0.5, and exactly 0.5 gives strength 0 while still holding. The 1e-6 floor avoids
                // dividing by zero at dead zone 1.
                float strength = on ? std::min(1.0f, (v - a.deadzone) / std::max(1e-6f, 1.0f - a.deadzone)) : 0.0f;
                set_source(a, Source{InputType::PadAxis, b.code, b.axis_sign}, on, strength);
            } else {
                set_source(a, Source{ev.type, b.code, 0}, ev.pressed, 1.0f);
            }
            changed = true;
        }
    }
    if (ev.type == InputType::PadAxis) axes_[{ev.code, 0}] = ev.value;
    return changed;
}

bool InputEvent::is_action(const std::string& name) const { return Input::get().event_matches(*this, name); }

bool InputEvent::is_action_pressed(const std::string& name) const {
    bool p = false;
    // Key repeats match the action but do not count as presses.
    return !echo && Input::get().event_matches(*this, name, &p) && p;
}

bool InputEvent::is_action_released(const std::string& name) const {
    bool p = true;
    // Judged from the event alone: axis motion short of the dead zone counts as released even if
    // the action was not held.
    return Input::get().event_matches(*this, name, &p) && !p;
}

}  // namespace eng
