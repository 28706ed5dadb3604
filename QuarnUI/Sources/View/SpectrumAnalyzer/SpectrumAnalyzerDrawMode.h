#pragma once

#include <cstdint>
#include <optional>

namespace QuarnUI
{

// How a spectrum curve is drawn: the area between it and the bottom edge, or
// the curve alone.
enum class SpectrumAnalyzerDrawMode : std::int64_t
{
    fill = 0,
    line = 1,
};

// The mode of a raw value; none for any other value.
inline std::optional<SpectrumAnalyzerDrawMode> makeSpectrumAnalyzerDrawMode(std::int64_t rawValue)
{
    if (rawValue == 0)
        return SpectrumAnalyzerDrawMode::fill;
    if (rawValue == 1)
        return SpectrumAnalyzerDrawMode::line;
    return std::nullopt;
}

} // namespace QuarnUI
