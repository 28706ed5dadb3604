#pragma once

#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/SettingsChanges.h"
#include "Engine/Models/SettingsFailureSpells.h"
#include "Platform/SharedInterProcessLock.h"

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvane
{

class ValueTreeFileSynchronizer;

// The file work of every synchroniser of one settings file in this process,
// done in rounds: one round takes the settings lock once, reads the file, puts
// over it only the properties that the instances changed since their last
// write, writes it when that changes it, and lets go; then every instance it
// may touch takes the result into its tree. So a write never loses another
// instance's or process's change of another property, and an instance that has
// not read the file yet has nothing of its own in a write but what it changed.
//
// The file keeps when each property was last changed (see SettingsChanges):
// an owed change that lands late never overwrites a later one made elsewhere.
//
// A change whose save failed stays owed, in its instance's tree too, and is
// saved again on its own, less often each time it fails, until it is saved;
// meanwhile the instance still takes the file's other settings. The user and
// the log hear of failures once per failing spell (see SettingsFailureSpells).
//
// A busy lock costs at most one wait per round, however many instances there
// are: the first attempt waits a bounded time, and until a round gets the lock
// again the instances' own calls do not wait at all; what they owe is kept,
// and one process-wide timer on the message thread (SettingsRoundsTimer)
// makes one short attempt per coordinator every retry interval. File notices
// only mark a read as owed and bring the next round forward, so a batch of
// notices is one read.
//
// What an instance still owes when it goes is taken over and written by a
// later round, also once the last instance of the file has gone; whatever is
// still owed when the framework shuts down gets one last attempt then.
//
// Trees of other instances are touched only on the message thread (or with
// its lock held); a round elsewhere leaves them a read that the timer does.
// A round calls into an instance (its tree, its handlers) only while the
// instance is a member and the mutex is held; an instance leaves, under the
// mutex, before any part of it goes, whatever thread deletes it.
class SettingsFileCoordinator : public std::enable_shared_from_this<SettingsFileCoordinator>
{
public:
    // The one for this file, lock and key in this process; made when none is.
    static std::shared_ptr<SettingsFileCoordinator> of(const juce::File& file, const juce::String& key,
                                                       const juce::String& lockName);

    SettingsFileCoordinator(const juce::File& file, const juce::String& key, const juce::String& lockName);
    ~SettingsFileCoordinator();

    SettingsFileCoordinator(const SettingsFileCoordinator&) = delete;
    SettingsFileCoordinator& operator=(const SettingsFileCoordinator&) = delete;

    void join(ValueTreeFileSynchronizer& member);
    // Takes over what the member still owes.
    void leave(ValueTreeFileSynchronizer& member);

    // A change of the member's tree, on the thread that made it: one property,
    // or, without one, the whole tree; the user's, or the plug-in's own.
    // Written at once when the lock allows.
    void changed(ValueTreeFileSynchronizer& member, const juce::ValueTree& tree,
                 const juce::Identifier* property, bool usersChange);
    // Reads the file for the member now when the lock allows, else owes it.
    void read(ValueTreeFileSynchronizer& member);
    // The file changed: the member owes a read, done by the next round.
    void noticed(ValueTreeFileSynchronizer& member);

    // Runs the work while no round of this file runs: rounds call into the
    // members (their trees and handlers) with the mutex held.
    template <typename Work> void withoutRounds(Work&& work)
    {
        const std::lock_guard<std::recursive_mutex> guard(mutex);
        work();
    }

private:
    friend class SettingsRoundsTimer;

    struct Member
    {
        ValueTreeFileSynchronizer* synchronizer = nullptr;
        bool readOwed = false;
        SettingsChanges changes;
    };

    enum class Attempt
    {
        call,  // an instance's own call
        retry, // the timer's
        last   // nobody will try again
    };

    struct Round;
    // What a round took to write: each writer's changes, and the orphans'.
    struct Taken
    {
        std::vector<ValueTreeFileSynchronizer*> writers;
        std::vector<SettingsChanges> perWriter;
        SettingsChanges orphans;
        std::vector<SettingsChanges::Change> all() const;
    };

    // Every coordinator of the process that is still in use.
    static std::vector<std::shared_ptr<SettingsFileCoordinator>> all();

    // One round; the mutex is held. False when the lock was not had.
    bool round(ValueTreeFileSynchronizer* caller, Attempt attempt, bool usersChange = false);
    bool roundUnguarded(Round& r);
    void roundNow(ValueTreeFileSynchronizer& caller, bool usersChange = false);

    // The steps of a round.
    bool enterLock(Round& r);
    void lockNotHad(Round& r, SharedInterProcessLock::Entry entry, const juce::String& problem);
    void readFile(Round& r);
    Taken takeOwed();
    bool write(Round& r, const Taken& taken, juce::ValueTree& content);
    void owedAgain(Round& r, Taken& taken);
    void handOut(Round& r, const juce::ValueTree& content, const Taken& taken, bool saved);

    // Those the round reaches that owe a read, or changes, the caller first.
    SettingsFailureSpells::Instances owingReads(const Round& r) const;
    SettingsFailureSpells::Instances owingChanges(const Round& r) const;
    bool owes() const;
    Member* find(ValueTreeFileSynchronizer& member);
    void retryIn(std::chrono::milliseconds delay);
    // For the timer: a retry when one is due; when the next one is.
    void retryIfDue(std::chrono::steady_clock::time_point now);
    std::optional<std::chrono::steady_clock::time_point> nextRetry() const;
    bool hasMembers() const;
    bool owesAnything() const;
    void lastAttempt();

    const juce::File file;
    const juce::String key;
    SharedInterProcessLock lock;

    mutable std::recursive_mutex mutex;
    std::vector<Member> members;
    SettingsChanges orphans;    // owed by instances that have gone
    juce::ValueTree newestTree; // the newest whole tree of a writer, for a file with nothing to keep
    std::uint64_t changeCount = 0;
    bool busy = false;
    bool inRound = false;
    SettingsFailureSpells spells;
    juce::String lastFailure; // why the last round saved nothing it owed
    std::optional<std::chrono::steady_clock::time_point> due;
};

} // namespace kelvane
