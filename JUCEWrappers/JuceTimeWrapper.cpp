/*
 * Answers every time query by forwarding to one stored juce::Time copy, so repeated calls describe
 * the same instant and never reread the clock; integer results are widened to 64 bits.
 */
#include "JUCEWrappers/JuceTimeWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceTimeWrapper> JuceTimeWrapper::create(const juce::Time& time)
{
    return BridgeObject::adopt(new JuceTimeWrapper(time));
}

// Milliseconds since the Unix epoch; unlike the calendar getters below, this does not depend on
// the local time zone.
juce::int64 JuceTimeWrapper::toMilliseconds()
{
    return _internal.toMilliseconds();
}

juce::int64 JuceTimeWrapper::getYear()
{
    return _internal.getYear();
}

// Zero-based: January gives 0 and December gives 11.
juce::int64 JuceTimeWrapper::getMonth()
{
    return _internal.getMonth();
}

juce::int64 JuceTimeWrapper::getDayOfMonth()
{
    return _internal.getDayOfMonth();
}

// Zero for Sunday through 6 for Saturday.
juce::int64 JuceTimeWrapper::getDayOfWeek()
{
    return _internal.getDayOfWeek();
}

// Zero-based, so the first day of the year gives 0.
juce::int64 JuceTimeWrapper::getDayOfYear()
{
    return _internal.getDayOfYear();
}

juce::int64 JuceTimeWrapper::getHours()
{
    return _internal.getHours();
}

// Twelve-hour form: hour 0 gives 12 and hour 13 gives 1.
juce::int64 JuceTimeWrapper::getHoursInAmPmFormat()
{
    return _internal.getHoursInAmPmFormat();
}

juce::int64 JuceTimeWrapper::getMinutes()
{
    return _internal.getMinutes();
}

juce::int64 JuceTimeWrapper::getSeconds()
{
    return _internal.getSeconds();
}

juce::int64 JuceTimeWrapper::getMilliseconds()
{
    return _internal.getMilliseconds();
}

juce::int64 JuceTimeWrapper::getUTCOffsetSeconds()
{
    return _internal.getUTCOffsetSeconds();
}

// True from hour 12 onward, so 12:00 counts as afternoon.
bool JuceTimeWrapper::isAfternoon()
{
    return _internal.isAfternoon();
}

bool JuceTimeWrapper::isDaylightSavingTime()
{
    return _internal.isDaylightSavingTime();
}

juce::String JuceTimeWrapper::getMonthName(bool threeLetterVersion)
{
    return _internal.getMonthName(threeLetterVersion);
}

juce::String JuceTimeWrapper::getWeekdayName(bool threeLetterVersion)
{
    return _internal.getWeekdayName(threeLetterVersion);
}

juce::String JuceTimeWrapper::getUTCOffsetString(bool includeDividerCharacters)
{
    return _internal.getUTCOffsetString(includeDividerCharacters);
}

juce::String JuceTimeWrapper::toISO8601(bool includeDividerCharacters)
{
    return _internal.toISO8601(includeDividerCharacters);
}

juce::String JuceTimeWrapper::getTimeZone()
{
    return _internal.getTimeZone();
}

juce::String JuceTimeWrapper::toString(bool includeDate, bool includeTime, bool includeSeconds,
                                       bool use24HourClock)
{
    return _internal.toString(includeDate, includeTime, includeSeconds, use24HourClock);
}

// Uses strftime-style codes; for example "%H:%M" at 9:05 gives "09:05".
juce::String JuceTimeWrapper::formatted(const juce::String& format)
{
    return _internal.formatted(format);
}

} // namespace kelvane
