// How a text is made to fit the room it is given, free of any toolkit so the
// screens' plain drawing code and the Qt labels and grids follow the same
// rule: a figure steps its size down until it fits (a sign, a yen sign or a
// digit is never cut); a name or a comment may end in "…" instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/text.h"

namespace ui {

// Width of a text at a size (points); the unit is the caller's, as long as
// the room is in the same one.
using TextMeasure = std::function<double(double points, const std::string& text)>;

// A size below which a figure is hard to read; a label that would need less
// grows into the free space beside it first.
inline constexpr double kLegiblePoints = 6.0;
// The last resort: below this nothing is drawn smaller.
inline constexpr double kSmallestPoints = 1.0;
// No figure is drawn smaller than this: a figure that would need less shows
// in 万 and 億 instead, its exact value in its tooltip and spoken text.
inline constexpr double kFigurePoints = 8.0;

// Rooms are compared with a little slack for the measuring's rounding.
inline bool Fits(double width, double room) { return width <= room + 1e-6; }

// The largest size from `points` down in steps of `step` at which `text`
// fits `room`, never below `floor`. Returns `floor` when even that is too wide.
inline double FitPoints(const TextMeasure& width, const std::string& text, double room, double points,
                        double floor = kSmallestPoints, double step = 0.25) {
    double p = points;
    while (p > floor && !Fits(width(p, text), room)) p = p - step < floor ? floor : p - step;
    return p;
}

inline constexpr const char* kEllipsis = "…";

// `text` as it is when it fits `room` at `points`, otherwise as many whole
// characters as fit followed by "…" (just "…", or nothing, in a tiny room).
inline std::string Elide(const TextMeasure& width, const std::string& text, double room, double points) {
    if (Fits(width(points, text), room)) return text;
    std::string kept;
    std::string best;
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
        kept.append(text, i, n);
        i += n;
        if (!Fits(width(points, kept + kEllipsis), room)) break;
        best = kept;
    }
    const std::string out = best + kEllipsis;
    return Fits(width(points, out), room) ? out : std::string();
}

}  // namespace ui
