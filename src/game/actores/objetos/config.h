// How points, colours and rectangles travel in the configuration dictionaries that shooters
// hand to the level's `disparar` and `peligro` (and in object data): as JSON arrays.
//
//     point / vector   [x, y]
//     colour           [r, g, b] or [r, g, b, a], components 0..1
//     rectangle        [x, y, w, h], world pixels, (x, y) the top-left corner
//
// The readers answer nothing for a key that is absent or of the wrong shape, so a configuration
// can tell "given by the caller" from "left to the defaults".
#pragma once

#include <optional>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"

namespace conf {

inline eng::Json de(eng::Vec2 v) { return eng::Json::array({v.x, v.y}); }
inline eng::Json de(eng::Color c) { return eng::Json::array({c.r, c.g, c.b, c.a}); }
inline eng::Json de(eng::Rect2 r) { return eng::Json::array({r.pos.x, r.pos.y, r.size.x, r.size.y}); }

std::optional<double> num(const eng::Json& j, std::string_view clave);
std::optional<bool> flag(const eng::Json& j, std::string_view clave);
std::optional<std::string> texto(const eng::Json& j, std::string_view clave);
std::optional<eng::Vec2> vec2(const eng::Json& j, std::string_view clave);
std::optional<eng::Color> color(const eng::Json& j, std::string_view clave);
std::optional<eng::Rect2> rect(const eng::Json& j, std::string_view clave);

}  // namespace conf
