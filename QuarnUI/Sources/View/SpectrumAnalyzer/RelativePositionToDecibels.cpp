/*
 * Converts a position measured from the bottom back to decibels, linearly across -120...20 dB.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/RelativePositionToDecibels.h"

#include "QuarnBasics/Sources/Utils/Rescale.h"

namespace QuarnUI
{

float RelativePositionToDecibels::convert(float position)
{
    // Not-a-number fails both tests and passes through. A position of 0.5 gives -50 dB.
    const auto clamped = position <= 0.0f ? 0.0f : (position > 1.0f ? 1.0f : position);
    return QuarnBasics::Rescale<float>({0.0f, 1.0f}, {minDecibel(), maxDecibel()}).rescale(clamped);
}

} // namespace QuarnUI
