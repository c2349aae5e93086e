// Plain polygon questions: whether an outline is simple (fit to be filled) and whether a point
// lies inside one. Outlines are open point lists: the last point joins the first.
#pragma once

#include <span>

#include "engine/math/vec2.h"

namespace eng {

// True when the outline has at least three distinct corners and no two of its edges meet
// except neighbours at their shared corner: no crossing, no edge touching another, no corner
// visited twice, no edge folding back over the one before it. Repeated consecutive points
// count as one. (Ear clipping cuts triangles out of a crossing outline too, so ask this first
// when an outline may cross itself.)
bool is_simple_polygon(std::span<const Vec2> pts);

// Even-odd rule; a point exactly on an edge may fall either way.
bool point_in_polygon(std::span<const Vec2> pts, Vec2 p);

}  // namespace eng
