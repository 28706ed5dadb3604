#pragma once

#include "Engine/Models/FileIOUtils.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace kelvane
{

class ValueTreeFileSynchronizer;

// What the user and the log hear of one settings file's failures in this
// process: once per failing spell, however many instances there are and
// however often it is tried. A spell of failed reads ends with the next read
// that succeeds, one of failed saves with the next round that saves what was
// owed. The log says each spell once, at its first failure, with the cause.
// One instance with a handler shows a box for the spell, and one whose save of a
// change the user made fails shows one for that change; when the spell ends,
// those instances hear so (and their boxes close). A busy lock is logged once
// per busy spell, a lock that cannot be used once while it lasts, shown as
// the spell's failed save or read.
//
// Its caller holds the coordinator's mutex. Instances not reached (see
// SettingsFileCoordinator) are not called; those told of a spell that ended
// hear so when a later round reaches them.
class SettingsFailureSpells
{
public:
    using Instances = std::vector<ValueTreeFileSynchronizer*>;
    using Reaches = std::function<bool(ValueTreeFileSynchronizer*)>;

    // A read failed; `owing`: those reached that owe a read, the caller first.
    void readFailed(const FileIOUtils::ErrorInfo& error, const Instances& owing);
    void readDone(const Reaches& reaches);

    // A save failed; `writers`: those reached whose changes it held, the
    // caller first; `usersOwn`: the one whose change of the user's this
    // round was made for, if any.
    void saveFailed(const FileIOUtils::ErrorInfo& error, const Instances& writers,
                    ValueTreeFileSynchronizer* usersOwn);
    void saveDone(const Reaches& reaches);

    // The wait before the next retry of a failed save: the first save retry
    // after a spell's first failure, twice as long after each further one, up
    // to the longest (see ValueTreeFileSynchronizer).
    std::chrono::milliseconds nextSaveRetry();

    void lockBusy();
    // `owingSaves` and `owingReads`: those reached that owe either.
    void lockUnusable(const juce::String& problem, const Instances& owingSaves, const Instances& owingReads);
    void lockHeld();

    // An instance that goes hears nothing more; its spell's box went with it.
    void forget(ValueTreeFileSynchronizer* leaving);

    // The error's text with its cause, for the log.
    static juce::String describe(const FileIOUtils::ErrorInfo& error);

    // Tests: given the wait before each next retry of a failed save, returns
    // the one waited instead, while it is set.
    using SaveRetrySeam = std::chrono::milliseconds (*)(std::chrono::milliseconds scheduled);
    static inline std::atomic<SaveRetrySeam> saveRetrySeam{nullptr};

private:
    struct Spell
    {
        explicit Spell(bool isSaving) : saving(isSaving) {}

        const bool saving;
        bool logged = false;
        Instances told; // whose box of the spell may be up
    };

    void failed(Spell& spell, const FileIOUtils::ErrorInfo& error, const Instances& candidates,
                ValueTreeFileSynchronizer* usersOwn);
    static void tell(Spell& spell, ValueTreeFileSynchronizer* instance, const FileIOUtils::ErrorInfo& error);
    // A box goes only to an instance with a handler: one still being made on
    // a host's thread has none yet, and the spell's box would be lost.
    static bool shows(ValueTreeFileSynchronizer* instance);
    static ValueTreeFileSynchronizer* firstThatShows(const Instances& candidates);
    static void done(Spell& spell, const Reaches& reaches);

    Spell reads{false};
    Spell saves{true};
    std::chrono::milliseconds saveRetry{0};
    bool busyLogged = false;
    bool unusableLogged = false;
    bool unusableShown = false;
};

} // namespace kelvane
