#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <map>
#include <vector>

namespace kelvane
{

// Changes of the shared settings that instances made and the file does not
// hold yet, one per property (the newest), and how they go over what the file
// holds.
//
// The file keeps, beside the settings, when each property was last changed,
// by whichever process: a change is put over the file only when it was made
// after the one the file holds, so an owed change that lands late never
// overwrites a later one made elsewhere meanwhile. A file without those times
// (an older one) holds the oldest changes; older versions ignore them.
class SettingsChanges
{
public:
    struct Change
    {
        std::uint64_t order = 0;
        // When it was made, in microseconds of the wall clock, later for
        // every later change in this process; compared with other processes'.
        std::int64_t stamp = 0;
        juce::Identifier property; // none: the whole tree
        juce::var value;
        bool removed = false;
        juce::ValueTree tree; // the whole tree, for a change without a property
        bool users = true;    // else the plug-in's own
    };

    // A change of `whole`, the instance's tree, now: of one property when
    // `changed` is that tree and a property is given, else of the whole tree.
    static Change make(const juce::ValueTree& whole, const juce::ValueTree& changed,
                       const juce::Identifier* property, std::uint64_t order, bool users);

    // Keeps the newer of the change and the one of its property held already.
    void record(Change change);
    // Records every change of `other`, which is left empty.
    void takeOver(SettingsChanges& other);
    bool empty() const noexcept { return byProperty.empty(); }
    bool holdsUsersChange() const;
    std::vector<Change> list() const;

    // The stored tree with the changes put over it, oldest first. A file with
    // nothing to keep (missing, damaged, of another kind) takes `whole`, the
    // newest whole tree of a writer, instead.
    static juce::ValueTree merge(const juce::ValueTree& stored, std::vector<Change> changes,
                                 const juce::ValueTree& whole);
    // What the instances take from the file: the settings without their times.
    static juce::ValueTree settingsOf(const juce::ValueTree& stored);

private:
    std::map<juce::String, Change> byProperty; // the whole tree under an empty name
};

} // namespace kelvane
