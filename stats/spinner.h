// The year and month boxes of the statistics window beyond their clicks: the
// keys and the mouse wheel that step them, and numbers typed into them.
#pragma once

#include <cstdint>
#include <string>

namespace stats {

enum class SpinBox { Year, Month };
enum class SpinKey { Up, Down, PageUp, PageDown };

// Up and Down (and a wheel notch) step as a right and a left click do; Page Up
// and Page Down step the year box by ten years and the month box by a year.
void SpinByKey(SpinBox box, SpinKey key, int32_t& year, int32_t& month);
// `steps` notches of the wheel, forward (later) when positive.
void SpinSteps(SpinBox box, int steps, int32_t& year, int32_t& month);

// Digits typed into a box. A month takes effect at once (1, then 2 makes 12;
// 1, then 3 starts again at 3); a year once its four digits are typed, so
// that no half-typed year reaches the filter. Until then the box shows the
// digits typed so far.
class SpinTyping {
public:
    // One typed digit ('0'..'9'); true when the box's value changed.
    bool Type(SpinBox box, char digit, int32_t& year, int32_t& month);
    // Ends the typing (focus left, Enter, Esc or a step): the box shows its value again.
    void Clear() { typed_.clear(); }
    // What the box shows.
    std::string Shown(SpinBox box, int32_t year, int32_t month) const;

private:
    SpinBox box_ = SpinBox::Year;
    std::string typed_;
};

// The boxes' tooltips: every way they can be changed.
inline constexpr const char* kYearSpinTip =
    "左クリックで１年前、右クリックで１年後。\n"
    "ホイールや↑↓キーでも１年ずつ、PageUp・PageDownキーで１０年ずつ変わります。\n"
    "数字を４桁打って直接入れることもできます。";
inline constexpr const char* kMonthSpinTip =
    "左クリックで１か月前、右クリックで１か月後。\n"
    "ホイールや↑↓キーでも１か月ずつ、PageUp・PageDownキーで１年ずつ変わります。\n"
    "数字（1～12）を打って直接入れることもできます。";

}  // namespace stats
