/*
 * Maps decibels onto the plot's vertical 0...1 axis. Every call reads the bounds through the
 * virtual minDecibel and maxDecibel and builds its rescale from them, so a subclass's bounds take
 * effect without any stored state. The scalar and vector forms share topDown and clamp in the same
 * way.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"

#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnBasics/Sources/Utils/Rescale.h"

namespace QuarnUI
{

namespace
{
QuarnBasics::Rescale<float> topDown(float lo, float hi)
{
    KELVANE_PRECONDITION(!(hi < lo), "the decibel bounds cannot run downwards");
    // The output range runs backwards: lo maps to 1 and hi to 0. With -120...20, a value of -50
    // gives 0.5 and 20 gives 0.
    return QuarnBasics::Rescale<float>({lo, hi}, {1.0f, 0.0f});
}
} // namespace

double DecibelsToRelativePositions::convert(float decibel) const
{
    const auto lo = minDecibel();
    const auto hi = maxDecibel();
    const auto rescale = topDown(lo, hi);
    // Written out so a not-a-number stays one.
    const auto clamped = decibel < lo ? lo : (hi < decibel ? hi : decibel);
    return static_cast<double>(rescale.rescale(clamped));
}

std::vector<float> DecibelsToRelativePositions::convert(const std::vector<float>& decibels) const
{
    const auto lo = minDecibel();
    const auto hi = maxDecibel();
    const auto rescale = topDown(lo, hi);
    std::vector<float> clipped(decibels.size());
    // The whole vector is clamped into lo...hi before it is rescaled, matching the scalar form.
    vdsp::vclip(decibels.data(), lo, hi, clipped.data(), decibels.size());
    return rescale.rescale(clipped);
}

const DecibelsToRelativePositions& DecibelsToRelativePositions::shared()
{
    static const DecibelsToRelativePositions instance;
    return instance;
}

} // namespace QuarnUI
