/*
 * Declares the time interface: integer calendar fields in 64 bits, boolean checks, and text forms
 * whose flags choose short names, dividers and which parts to include.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace JUCEWrappersSwift
{

// A point in time, read the framework's way.
class ObjCTime
{
public:
    virtual ~ObjCTime() = default;

    // The one absolute value; the calendar fields describe the same instant.
    virtual juce::int64 toMilliseconds() = 0;
    virtual juce::int64 getYear() = 0;
    virtual juce::int64 getMonth() = 0;
    virtual juce::int64 getDayOfMonth() = 0;
    virtual juce::int64 getDayOfWeek() = 0;
    virtual juce::int64 getDayOfYear() = 0;
    virtual juce::int64 getHours() = 0;
    virtual juce::int64 getHoursInAmPmFormat() = 0;
    virtual juce::int64 getMinutes() = 0;
    virtual juce::int64 getSeconds() = 0;
    virtual juce::int64 getMilliseconds() = 0;
    virtual juce::int64 getUTCOffsetSeconds() = 0;
    virtual bool isAfternoon() = 0;
    virtual bool isDaylightSavingTime() = 0;
    virtual juce::String getMonthName(bool threeLetterVersion) = 0;
    virtual juce::String getWeekdayName(bool threeLetterVersion) = 0;
    virtual juce::String getTimeZone() = 0;
    virtual juce::String getUTCOffsetString(bool includeDividerCharacters) = 0;
    // Each flag turns one part on or off independently; for example, includeDate false with
    // includeTime true gives only the clock time.
    virtual juce::String toString(bool includeDate, bool includeTime, bool includeSeconds,
                                  bool use24HourClock) = 0;
    virtual juce::String formatted(const juce::String& format) = 0;
    virtual juce::String toISO8601(bool includeDividerCharacters) = 0;
};

} // namespace JUCEWrappersSwift
