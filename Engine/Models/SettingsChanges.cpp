#include "Engine/Models/SettingsChanges.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace kelvane
{

namespace
{

// The child of the stored tree that holds when each property was last changed,
// as text: older versions take over only the root's properties.
const juce::Identifier changeTimes{"changeTimes"};

std::int64_t wallClockMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Microseconds of the wall clock, and always later than the last one taken in
// this process, so two changes made in one microsecond keep their order.
std::int64_t nextStamp()
{
    static std::atomic<std::int64_t> last{0};
    const auto now = wallClockMicroseconds();
    auto previous = last.load();
    std::int64_t stamp = 0;
    do
        stamp = std::max<std::int64_t>(now, previous + 1);
    while (!last.compare_exchange_weak(previous, stamp));
    return stamp;
}

// When the stored property was last changed; never, for a file without times.
// A time still to come (a clock that was set back since, a damaged file) is
// not taken as one: it would keep every later change out.
std::int64_t stampOf(const juce::ValueTree& stored, const juce::Identifier& property)
{
    constexpr std::int64_t leeway = 1000000;
    const auto stamp = stored.getChildWithName(changeTimes)[property].toString().getLargeIntValue();
    return stamp > wallClockMicroseconds() + leeway ? 0 : stamp;
}

// Puts one property's change over the tree, unless the tree holds a later one.
void put(juce::ValueTree& merged, const juce::Identifier& property, const juce::var* value,
         std::int64_t stamp)
{
    if (stampOf(merged, property) > stamp)
        return;
    if (value != nullptr)
        merged.setProperty(property, *value, nullptr);
    else
        merged.removeProperty(property, nullptr);
    auto times = merged.getChildWithName(changeTimes);
    if (!times.isValid())
    {
        times = juce::ValueTree(changeTimes);
        merged.appendChild(times, nullptr);
    }
    times.setProperty(property, juce::String(stamp), nullptr);
}

// The whole tree: its children replace the file's, each property is put as
// one changed then.
void putWhole(juce::ValueTree& merged, const SettingsChanges::Change& change)
{
    if (!merged.hasType(change.tree.getType()))
        merged = juce::ValueTree(change.tree.getType());
    const auto times = merged.getChildWithName(changeTimes);
    merged.removeAllChildren(nullptr);
    for (const auto& child : change.tree)
        merged.appendChild(child.createCopy(), nullptr);
    if (times.isValid())
        merged.appendChild(times, nullptr);
    juce::Array<juce::Identifier> properties;
    for (int i = 0; i < merged.getNumProperties(); ++i)
        properties.add(merged.getPropertyName(i));
    for (int i = 0; i < change.tree.getNumProperties(); ++i)
        properties.addIfNotAlreadyThere(change.tree.getPropertyName(i));
    for (const auto& property : properties)
        put(merged, property, change.tree.getPropertyPointer(property), change.stamp);
}

} // namespace

SettingsChanges::Change SettingsChanges::make(const juce::ValueTree& whole, const juce::ValueTree& changed,
                                              const juce::Identifier* property, std::uint64_t order,
                                              bool users)
{
    Change change;
    change.order = order;
    change.users = users;
    change.stamp = nextStamp();
    if (property != nullptr && changed == whole)
    {
        change.property = *property;
        change.removed = !whole.hasProperty(*property);
        change.value = whole[*property];
    }
    else
        change.tree = whole.createCopy();
    return change;
}

void SettingsChanges::record(Change change)
{
    auto& slot = byProperty[change.property.isValid() ? change.property.toString() : juce::String()];
    if (slot.order < change.order)
        slot = std::move(change);
}

void SettingsChanges::takeOver(SettingsChanges& other)
{
    for (auto& [name, change] : other.byProperty)
        record(std::move(change));
    other.byProperty.clear();
}

bool SettingsChanges::holdsUsersChange() const
{
    return std::any_of(byProperty.begin(), byProperty.end(),
                       [](const auto& entry) { return entry.second.users; });
}

std::vector<SettingsChanges::Change> SettingsChanges::list() const
{
    std::vector<Change> changes;
    for (const auto& [name, change] : byProperty)
        changes.push_back(change);
    return changes;
}

juce::ValueTree SettingsChanges::merge(const juce::ValueTree& stored, std::vector<Change> changes,
                                       const juce::ValueTree& whole)
{
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.order < b.order; });

    auto merged =
        stored.isValid() && stored.hasType(whole.getType()) ? stored.createCopy() : whole.createCopy();
    for (const auto& change : changes)
    {
        if (change.property.isValid())
            put(merged, change.property, change.removed ? nullptr : &change.value, change.stamp);
        else
            putWhole(merged, change);
    }
    return merged;
}

juce::ValueTree SettingsChanges::settingsOf(const juce::ValueTree& stored)
{
    if (!stored.getChildWithName(changeTimes).isValid())
        return stored;
    auto settings = stored.createCopy();
    settings.removeChild(settings.getChildWithName(changeTimes), nullptr);
    return settings;
}

} // namespace kelvane
