/*
 * Changes the year and month of the selection's spin boxes by steps, by keys and by typed digits.
 * SpinTyping remembers the digits typed into one box and starts over when the other box is typed
 * into. A month takes effect at each digit that makes 1 to 12, and a year only at its fourth
 * digit.
 */
#include "stats/spinner.h"

#include <cstdlib>

#include "core/selection.h"

namespace stats {

void SpinSteps(SpinBox box, int steps, int32_t& year, int32_t& month) {
    const bool back = steps < 0;
    for (int i = std::abs(steps); i > 0; --i) {
        if (box == SpinBox::Year) {
            StepYear(year, back);
        } else {
            StepMonth(year, month, back);
        }
    }
}

void SpinByKey(SpinBox box, SpinKey key, int32_t& year, int32_t& month) {
    switch (key) {
        case SpinKey::Up:
            SpinSteps(box, 1, year, month);
            break;
        case SpinKey::Down:
            SpinSteps(box, -1, year, month);
            break;
        // Page keys move the year box ten years and the month box a whole year.
        case SpinKey::PageUp:
        case SpinKey::PageDown: {
            const int sign = key == SpinKey::PageUp ? 1 : -1;
            if (box == SpinBox::Year) {
                SpinSteps(SpinBox::Year, 10 * sign, year, month);
            } else {
                SpinSteps(SpinBox::Year, sign, year, month);
            }
            break;
        }
    }
}

bool SpinTyping::Type(SpinBox box, char digit, int32_t& year, int32_t& month) {
    if (digit < '0' || digit > '9') return false;
    if (box != box_) typed_.clear();
    box_ = box;
    if (box == SpinBox::Month) {
        const std::string longer = typed_ + digit;
        const int value = std::atoi(longer.c_str());
        // Typing 1 then 2 gives 12. Typing 1 then 3 makes 13, which is no month, so entry restarts
        // at 3. Typing 2 then 0 restarts at 0, which waits for a second digit, so a following 5
        // gives 5.
        if (longer.size() <= 2 && value >= 1 && value <= 12) {
            typed_ = longer;
        } else if (longer == "0") {
            typed_ = longer;  // as in "05"
            return false;
        } else {
            typed_ = std::string(1, digit);
            if (digit == '0') return false;
        }
        const int32_t typed = std::atoi(typed_.c_str());
        if (typed == month) return false;
        month = typed;
        return true;
    }
    typed_ += digit;
    // A fifth digit starts a new year: 2024 then 5 leaves 5.
    if (typed_.size() > 4) typed_ = std::string(1, digit);
    if (typed_.size() < 4) return false;
    const int32_t typed = std::atoi(typed_.c_str());
    // A number below 1000 would make the filter count plays instead of years.
    if (typed < 1000 || typed == year) return false;
    year = typed;
    return true;
}

std::string SpinTyping::Shown(SpinBox box, int32_t year, int32_t month) const {
    // While a month is a lone 0 or a year has fewer than four digits, the box shows what was
    // typed.
    if (box == box_ && !typed_.empty() && (box == SpinBox::Month ? typed_ == "0" : typed_.size() < 4)) return typed_;
    return std::to_string(box == SpinBox::Year ? year : month);
}

}  // namespace stats
