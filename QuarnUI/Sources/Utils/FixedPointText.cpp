/*
 * Formats numbers with std::to_chars, which ignores the locale, after spelling out NaN and
 * infinities itself.
 */
#include "QuarnUI/Sources/Utils/FixedPointText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace QuarnUI
{

juce::String formatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0.0 ? "-inf" : "inf";
    std::array<char, 400> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    // to_chars writes no terminator, so the length comes from the end pointer it returns.
    return juce::String(text.data(), static_cast<size_t>(result.ptr - text.data()));
}

} // namespace QuarnUI
