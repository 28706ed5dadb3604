#pragma once

#include "QuarnUI/Sources/View/LevelMeter/LevelMeterBufferTypes.h"

#include <array>

// The spectrum path's buffer kinds. A kind's binding index is its position in
// its stage's list, which equals its declared value.
namespace QuarnUI::SpectrumAnalyzer
{

enum class VertexBufferType
{
    vertexPositionBuffer,
    yPositionBuffer,
    xPositionBuffer,
    subdivideLevelBuffer,
    drawModeBuffer,
};

enum class FragmentBufferType
{
    startColorBuffer,
    endColorBuffer,
    resolutionBuffer,
};

inline constexpr std::array vertexBufferTypes{
    VertexBufferType::vertexPositionBuffer, VertexBufferType::yPositionBuffer,
    VertexBufferType::xPositionBuffer,      VertexBufferType::subdivideLevelBuffer,
    VertexBufferType::drawModeBuffer,
};

inline constexpr std::array fragmentBufferTypes{
    FragmentBufferType::startColorBuffer,
    FragmentBufferType::endColorBuffer,
    FragmentBufferType::resolutionBuffer,
};

constexpr int indexOf(VertexBufferType kind)
{
    return LevelMeter::bufferIndex(vertexBufferTypes, kind);
}

constexpr int indexOf(FragmentBufferType kind)
{
    return LevelMeter::bufferIndex(fragmentBufferTypes, kind);
}

} // namespace QuarnUI::SpectrumAnalyzer
