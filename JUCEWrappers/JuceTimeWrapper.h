/*
 * Declares the time bridge: creation only through create, a private copy of the instant, and one
 * forwarding override per ObjCTime query.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCTime.h"

#include <memory>

namespace kelvane
{

// Holds its own copy of a point in time.
class JuceTimeWrapper : public virtual JUCEWrappersSwift::ObjCTime
{
public:
    // Copies the given time, so later changes to the caller's value do not reach the wrapper.
    static std::shared_ptr<JuceTimeWrapper> create(const juce::Time& time);

    juce::int64 toMilliseconds() override;
    juce::int64 getYear() override;
    juce::int64 getMonth() override;
    juce::int64 getDayOfMonth() override;
    juce::int64 getDayOfWeek() override;
    juce::int64 getDayOfYear() override;
    juce::int64 getHours() override;
    juce::int64 getHoursInAmPmFormat() override;
    juce::int64 getMinutes() override;
    juce::int64 getSeconds() override;
    juce::int64 getMilliseconds() override;
    juce::int64 getUTCOffsetSeconds() override;
    bool isAfternoon() override;
    bool isDaylightSavingTime() override;
    juce::String getMonthName(bool threeLetterVersion) override;
    juce::String getWeekdayName(bool threeLetterVersion) override;
    juce::String getTimeZone() override;
    juce::String getUTCOffsetString(bool includeDividerCharacters) override;
    juce::String toString(bool includeDate, bool includeTime, bool includeSeconds,
                          bool use24HourClock) override;
    juce::String formatted(const juce::String& format) override;
    juce::String toISO8601(bool includeDividerCharacters) override;

    // Points into the wrapper's own copy and is usable only as long as the wrapper lives.
    juce::Time* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceTimeWrapper(const juce::Time& time) : _internal(time) {}

    // Only getInternalPtr gives write access; the query methods all read it unchanged.
    juce::Time _internal;
};

} // namespace kelvane
