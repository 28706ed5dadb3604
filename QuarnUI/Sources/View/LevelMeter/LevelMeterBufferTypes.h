#pragma once

#include <array>
#include <cstddef>

// The meter's buffer kinds. A kind's binding index is its position in its
// stage's list, which equals its declared value.
namespace QuarnUI::LevelMeter
{

enum class VertexBufferType
{
    vertexPositionBuffer,
    texCoordBuffer,
};

enum class FragmentBufferType
{
    peakHeightsBuffer,
    rmsHeightsBuffer,
    peakHoldHeightsBuffer,
    numChannelsBuffer,
    startColorOfNegativeAreaBuffer,
    endColorOfNegativeAreaBuffer,
    startColorOfPositiveAreaBuffer,
    endColorOfPositiveAreaBuffer,
    zeroDBRelativePositionBuffer,
};

inline constexpr std::array vertexBufferTypes{VertexBufferType::vertexPositionBuffer,
                                              VertexBufferType::texCoordBuffer};

inline constexpr std::array fragmentBufferTypes{
    FragmentBufferType::peakHeightsBuffer,
    FragmentBufferType::rmsHeightsBuffer,
    FragmentBufferType::peakHoldHeightsBuffer,
    FragmentBufferType::numChannelsBuffer,
    FragmentBufferType::startColorOfNegativeAreaBuffer,
    FragmentBufferType::endColorOfNegativeAreaBuffer,
    FragmentBufferType::startColorOfPositiveAreaBuffer,
    FragmentBufferType::endColorOfPositiveAreaBuffer,
    FragmentBufferType::zeroDBRelativePositionBuffer,
};

// The binding index of a kind: its position in the list.
template <typename Kind, std::size_t N> constexpr int bufferIndex(const std::array<Kind, N>& kinds, Kind kind)
{
    for (std::size_t i = 0; i < N; ++i)
        if (kinds[i] == kind)
            return static_cast<int>(i);
    return -1;
}

constexpr int indexOf(VertexBufferType kind)
{
    return bufferIndex(vertexBufferTypes, kind);
}

constexpr int indexOf(FragmentBufferType kind)
{
    return bufferIndex(fragmentBufferTypes, kind);
}

} // namespace QuarnUI::LevelMeter
