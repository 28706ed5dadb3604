#pragma once

#include <vector>

namespace QuarnUI
{

// Decibels to vertical positions on the plot: 0 at the top (maxDecibel), 1 at the
// bottom (minDecibel), linear between, clamped at both ends; minus infinity lands
// on the bottom edge. The conversions read the bounds of the class they are
// called on, so a subclass with other bounds (the level meter's) gets its own
// scale from them. The objects hold no state: shared() is the class object.
class DecibelsToRelativePositions
{
public:
    DecibelsToRelativePositions() = default;
    virtual ~DecibelsToRelativePositions() = default;

    virtual float minDecibel() const { return -120.0f; }
    virtual float maxDecibel() const { return 20.0f; }

    // A programming error when the bounds run downwards. Not-a-number passes through.
    double convert(float decibel) const;
    std::vector<float> convert(const std::vector<float>& decibels) const;

    static const DecibelsToRelativePositions& shared();
};

} // namespace QuarnUI
