/*
 * Gives the animators' clock in seconds.
 */
#include "QuarnUI/Sources/Utils/CurrentTime.h"

#include <juce_core/juce_core.h>

namespace QuarnUI
{

double getCurrentTime()
{
    // Milliseconds to seconds: 1500 becomes 1.5.
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

} // namespace QuarnUI
