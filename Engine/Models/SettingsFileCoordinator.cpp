#include "Engine/Models/SettingsFileCoordinator.h"

#include "Engine/Models/ValueTreeFileSynchronizer.h"
#include "Engine/Models/Guarded.h"
#include "Engine/Models/ValueTreeUtils.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace kelvane
{

using Clock = std::chrono::steady_clock;

namespace
{

std::mutex registryMutex;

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

// What the instances take from the file: the settings without their times.
juce::ValueTree settingsOf(const juce::ValueTree& stored)
{
    if (!stored.getChildWithName(changeTimes).isValid())
        return stored;
    auto settings = stored.createCopy();
    settings.removeChild(settings.getChildWithName(changeTimes), nullptr);
    return settings;
}

// Every coordinator of the process by file, lock and key.
std::map<juce::String, std::weak_ptr<SettingsFileCoordinator>>& coordinators()
{
    static std::map<juce::String, std::weak_ptr<SettingsFileCoordinator>> all;
    return all;
}

// Lets go of the lock when it goes, unless that was done already.
class Hold
{
public:
    explicit Hold(SharedInterProcessLock& l) : lock(l) {}
    ~Hold() { release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    void release()
    {
        if (std::exchange(held, false))
            lock.exit();
    }

private:
    SharedInterProcessLock& lock;
    bool held = true;
};

bool onMessageThread()
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->currentThreadHasLockedMessageManager();
}

// The error's text with its cause, for the log.
juce::String describe(const FileIOUtils::ErrorInfo& error)
{
    return error.getText() + (error.info.isEmpty() ? juce::String() : " " + error.info);
}

} // namespace

// The process-wide timer of the retries, and the keeper of coordinators whose
// instances have all gone while something is still owed. It lives on the
// message thread until the framework shuts down, so no timer is left running
// and nothing owed is left unattempted then.
class SettingsFileCoordinator::Rounds final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    // From any thread. Nothing when there is no message thread to run on.
    static void wake(Clock::time_point at)
    {
        const std::lock_guard<std::mutex> guard(registryMutex);
        if (auto* rounds = get())
            rounds->wakeLocked(at);
    }

    // False when there is no message thread: nobody would try again.
    static bool keep(std::shared_ptr<SettingsFileCoordinator> coordinator)
    {
        const std::lock_guard<std::mutex> guard(registryMutex);
        auto* rounds = get();
        if (rounds == nullptr)
            return false;
        // A keeping done again counts as new to a timer that is deciding
        // whether to let the coordinator go.
        rounds->kept[std::move(coordinator)] = ++rounds->keepings;
        return true;
    }

    ~Rounds() override
    {
        std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> last;
        {
            const std::lock_guard<std::mutex> guard(registryMutex);
            stopTimer();
            instance = nullptr;
            last.swap(kept);
        }
        for (const auto& [coordinator, keeping] : last)
            coordinator->lastAttempt();
    }

private:
    static Rounds* get()
    {
        if (instance == nullptr && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            instance = new Rounds();
        return instance;
    }

    void wakeLocked(Clock::time_point at)
    {
        if (wakeAt && *wakeAt <= at)
            return;
        wakeAt = at;
        const auto delay = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
        startTimer(static_cast<int>(std::max<decltype(delay)>(1, delay)));
    }

    void timerCallback() override
    {
        // Whatever was due is tried again later.
        if (!guarded("a retry", [this] { retryDue(); }))
            guarded("setting the retry timer again",
                    [this] { startTimer(static_cast<int>(ValueTreeFileSynchronizer::retryInterval.count())); });
    }

    void retryDue()
    {
        std::vector<std::shared_ptr<SettingsFileCoordinator>> live;
        {
            const std::lock_guard<std::mutex> guard(registryMutex);
            stopTimer();
            wakeAt.reset();
            for (const auto& [name, weak] : coordinators())
                if (auto coordinator = weak.lock())
                    live.push_back(std::move(coordinator));
        }

        const auto now = Clock::now();
        for (const auto& coordinator : live)
            coordinator->retryIfDue(now);
        for (const auto& coordinator : live)
            if (const auto next = coordinator->nextRetry())
                wake(*next);

        // Those kept that have instances again or owe nothing are let go.
        // Asked outside the registry's lock, whose holder never waits for a
        // coordinator; released outside it too, as a coordinator that goes
        // takes it to leave the registry.
        std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> asked;
        {
            const std::lock_guard<std::mutex> guard(registryMutex);
            asked = kept;
        }
        for (auto it = asked.begin(); it != asked.end();)
            it = it->first->hasMembers() || !it->first->owesAnything() ? std::next(it) : asked.erase(it);
        {
            const std::lock_guard<std::mutex> guard(registryMutex);
            for (const auto& [coordinator, keeping] : asked)
                if (const auto it = kept.find(coordinator); it != kept.end() && it->second == keeping)
                    kept.erase(it);
        }
    }

    static inline Rounds* instance = nullptr;
    std::optional<Clock::time_point> wakeAt;
    std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> kept;
    std::uint64_t keepings = 0;
};

std::shared_ptr<SettingsFileCoordinator>
SettingsFileCoordinator::of(const juce::File& file, const juce::String& key, const juce::String& lockName)
{
    const auto name = file.getFullPathName() + "\n" + lockName + "\n" + key;
    const std::lock_guard<std::mutex> guard(registryMutex);
    auto& slot = coordinators()[name];
    auto coordinator = slot.lock();
    if (coordinator == nullptr)
    {
        coordinator = std::make_shared<SettingsFileCoordinator>(file, key, lockName);
        slot = coordinator;
    }
    return coordinator;
}

SettingsFileCoordinator::SettingsFileCoordinator(const juce::File& settingsFile,
                                                 const juce::String& cipherKey, const juce::String& lockName)
    : file(settingsFile), key(cipherKey), lock(lockName)
{
}

SettingsFileCoordinator::~SettingsFileCoordinator()
{
    const std::lock_guard<std::mutex> guard(registryMutex);
    auto& all = coordinators();
    for (auto it = all.begin(); it != all.end();)
        it = it->second.expired() ? all.erase(it) : std::next(it);
}

void SettingsFileCoordinator::join(ValueTreeFileSynchronizer& member)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    Member joined;
    joined.synchronizer = &member;
    members.push_back(std::move(joined));
}

void SettingsFileCoordinator::leave(ValueTreeFileSynchronizer& member)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    auto* m = find(member);
    if (m == nullptr)
        return;
    // Gone from the members first, whatever happens next: nothing may reach
    // an instance that is going.
    auto owed = std::move(m->changes);
    members.erase(members.begin() + (m - members.data()));
    for (auto& [name, change] : owed)
        record(orphans, std::move(change));

    if (orphans.empty())
        return;
    // One attempt now, unless the lock is known to be busy: closing many
    // instances then adds no wait at all.
    if (!busy && !inRound)
        round(nullptr, Attempt::call);
    if (orphans.empty() || !members.empty())
        return;
    if (!Rounds::keep(shared_from_this()))
        lastAttempt();
}

void SettingsFileCoordinator::changed(ValueTreeFileSynchronizer& member, const juce::ValueTree& tree,
                                      const juce::Identifier* property)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    auto* m = find(member);
    if (m == nullptr)
        return;
    const auto& whole = member.target.state;
    Change change;
    change.order = ++changeCount;
    change.stamp = nextStamp();
    if (property != nullptr && tree == whole)
    {
        change.property = *property;
        change.removed = !whole.hasProperty(*property);
        change.value = whole[*property];
    }
    else
        change.tree = whole.createCopy();
    record(m->changes, std::move(change));
    newestTree = whole.createCopy();
    roundNow(member);
}

void SettingsFileCoordinator::read(ValueTreeFileSynchronizer& member)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    if (auto* m = find(member))
    {
        m->readOwed = true;
        roundNow(member);
    }
}

void SettingsFileCoordinator::noticed(ValueTreeFileSynchronizer& member)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    if (auto* m = find(member))
    {
        m->readOwed = true;
        retryIn({});
    }
}

void SettingsFileCoordinator::roundNow(ValueTreeFileSynchronizer& caller)
{
    // A call made while a round applies what it read waits for the next one.
    if (inRound)
        retryIn({});
    else
        round(&caller, Attempt::call);
}

bool SettingsFileCoordinator::owesAnything() const
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    return owes();
}

bool SettingsFileCoordinator::owes() const
{
    return !orphans.empty() || std::any_of(members.begin(), members.end(),
                                           [](const Member& m) { return m.readOwed || !m.changes.empty(); });
}

SettingsFileCoordinator::Member* SettingsFileCoordinator::find(ValueTreeFileSynchronizer& member)
{
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const Member& m) { return m.synchronizer == &member; });
    return it == members.end() ? nullptr : &*it;
}

void SettingsFileCoordinator::record(Changes& into, Change change)
{
    // Keyed by property, the whole tree under an empty name; the newest wins.
    auto& slot = into[change.property.isValid() ? change.property.toString() : juce::String()];
    if (slot.order < change.order)
        slot = std::move(change);
}

bool SettingsFileCoordinator::round(ValueTreeFileSynchronizer* caller, Attempt attempt)
{
    // A failure ends the round, never its caller: rounds run in timer
    // callbacks, tree listeners and constructors.
    bool had = true;
    guarded("reading or saving the settings", [&] { had = roundUnguarded(caller, attempt); });
    return had;
}

bool SettingsFileCoordinator::roundUnguarded(ValueTreeFileSynchronizer* caller, Attempt attempt)
{
    using namespace std::chrono_literals;
    if (!owes())
        return true;
    lastFailure.clear();

    const auto wait = !busy || attempt == Attempt::last ? ValueTreeFileSynchronizer::lockWait
                      : attempt == Attempt::retry       ? ValueTreeFileSynchronizer::retryWait
                                                        : 0ms;
    juce::String problem;
    const auto entry = lock.attempt(wait, &problem);
    if (entry != SharedInterProcessLock::Entry::held)
    {
        busy = true;
        lastFailure = entry == SharedInterProcessLock::Entry::unusable
                          ? "the settings lock cannot be used: " + problem
                          : juce::String("the settings lock is still held elsewhere");
        if (entry == SharedInterProcessLock::Entry::unusable)
            lockUnusable(caller, problem);
        else if (!reported)
        {
            reported = true;
            juce::Logger::writeToLog(
                "Settings: another instance holds the settings lock; keeping the current "
                "settings and trying again");
        }
        retryIn(ValueTreeFileSynchronizer::retryInterval);
        return false;
    }
    busy = false;
    reported = false;
    unusableLogged = false;
    unusableShown = false;
    const juce::ScopedValueSetter<bool> busyWithRound(inRound, true);
    Hold hold(lock);

    // Other instances' trees are theirs to change on the message thread only.
    const bool everyone = onMessageThread();
    const auto reached = [&](const Member& m) { return everyone || m.synchronizer == caller; };

    const std::shared_ptr<FileIOUtils::BlowFishEncryptionTranslator> cipher =
        key.isEmpty() ? nullptr : std::make_shared<FileIOUtils::BlowFishEncryptionTranslator>(key);
    auto loaded = ValueTreeUtils::loadValueTree(file, {cipher});
    juce::ValueTree stored;
    if (const auto* error = std::get_if<FileIOUtils::ErrorInfo>(&loaded))
    {
        for (auto& m : members)
            if (m.readOwed && reached(m))
                guarded("an error handler",
                        [&] { m.synchronizer->errorHandlers.call([error](auto& h) { h.fileLoadError(*error); }); });
    }
    else
        stored = std::get<juce::ValueTree>(loaded);

    // What the instances changed since their last write, oldest first. Kept
    // aside until the write is done: a write that fails leaves it owed, so the
    // next round that can write puts it over the file.
    std::vector<Change> changes;
    std::vector<ValueTreeFileSynchronizer*> writers;
    std::vector<Changes> taken;
    for (auto& m : members)
    {
        if (m.changes.empty())
            continue;
        writers.push_back(m.synchronizer);
        for (const auto& [name, change] : m.changes)
            changes.push_back(change);
        taken.push_back(std::move(m.changes));
        m.changes.clear();
    }
    const bool orphaned = !orphans.empty();
    for (const auto& [name, change] : orphans)
        changes.push_back(change);
    auto takenOrphans = std::move(orphans);
    orphans.clear();

    auto content = stored;
    bool saved = true;
    if (!changes.empty())
    {
        const auto merged = merge(stored, changes);
        if (!stored.isValid() || !merged.isEquivalentTo(stored))
        {
            // No save of the file runs elsewhere while the lock is held: what
            // a killed one left behind can go.
            FileIOUtils::removeAbandonedTemporaryFiles(file);
            const auto result = ValueTreeUtils::saveValueTree(file, merged, {cipher});
            saved = !result.isError();
            if (!saved)
                saveFailed(result, writers, caller, attempt, orphaned);
        }
        if (saved)
            content = merged;
    }
    hold.release();
    content = settingsOf(content);

    if (saved)
    {
        saveRetry = {};
        saveFailureShown = false;
        saveFailureLogged = false;
    }
    else
    {
        // Owed again; a change made meanwhile is newer and stays.
        for (std::size_t i = 0; i < writers.size(); ++i)
        {
            auto* m = find(*writers[i]);
            for (auto& [name, change] : taken[i])
                record(m != nullptr ? m->changes : orphans, std::move(change));
        }
        for (auto& [name, change] : takenOrphans)
            record(orphans, std::move(change));

        // Tried again on its own, less often each time, unless nobody will.
        const auto next = saveRetry.count() > 0 ? saveRetry : ValueTreeFileSynchronizer::firstSaveRetry;
        saveRetry = std::min(next * 2, ValueTreeFileSynchronizer::longestSaveRetry);
        if (attempt != Attempt::last)
            retryIn(next);
    }

    // Everyone reached takes the file's content; a writer whose save failed
    // takes it with what it still owes put over it. Those not reached owe a
    // read: they may hear of no notice of the file (their watching failed, or
    // the file is unchanged).
    bool leftOwed = false;
    for (auto& m : members)
    {
        const bool wrote = std::find(writers.begin(), writers.end(), m.synchronizer) != writers.end();
        if (!reached(m))
        {
            m.readOwed = true;
            leftOwed = true;
            continue;
        }
        m.readOwed = false;
        if (!content.isValid())
            continue;
        auto settings = content;
        if (!saved && wrote)
        {
            std::vector<Change> owed;
            for (const auto& [name, change] : m.changes)
                owed.push_back(change);
            settings = settingsOf(merge(stored, owed));
        }
        guarded("taking the file's settings into an instance", [&] { m.synchronizer->apply(settings); });
    }
    if (leftOwed)
        retryIn({});
    return true;
}

void SettingsFileCoordinator::lockUnusable(ValueTreeFileSynchronizer* caller, const juce::String& problem)
{
    // Nothing can be read or saved until the lock can be used: said once
    // while it lasts, in the log with its cause and to the user as a failed
    // save (or read, when nothing is owed to the file).
    if (!unusableLogged)
    {
        unusableLogged = true;
        juce::Logger::writeToLog("Settings: the settings lock cannot be used, so the settings are "
                                 "neither read nor saved: " +
                                 problem);
    }
    if (unusableShown)
        return;
    const FileIOUtils::ErrorInfo error{FileIOUtils::ErrorInfo::openFailed,
                                       "The settings lock cannot be used: " + problem};
    const bool everyone = onMessageThread();
    for (const bool saving : {true, false})
    {
        for (auto& m : members)
            if ((everyone || m.synchronizer == caller) && (saving ? !m.changes.empty() : m.readOwed))
            {
                unusableShown = true;
                if (saving)
                    m.synchronizer->errorHandlers.call([&error](auto& h) { h.fileSaveError(error); });
                else
                    m.synchronizer->errorHandlers.call([&error](auto& h) { h.fileLoadError(error); });
            }
        if (unusableShown)
            return;
    }
}

void SettingsFileCoordinator::saveFailed(const FileIOUtils::ErrorInfo& error,
                                         const std::vector<ValueTreeFileSynchronizer*>& writers,
                                         ValueTreeFileSynchronizer* caller, Attempt attempt, bool orphaned)
{
    lastFailure = describe(error);
    // The user hears of each change of their own whose save fails, and of
    // the others once while saves keep failing: a retry adds no box.
    const bool everyone = onMessageThread();
    bool told = false;
    for (auto* writer : writers)
    {
        const bool own = writer == caller && attempt == Attempt::call;
        if (!own && (saveFailureShown || (writer != caller && !everyone)))
            continue;
        guarded("an error handler",
                [&] { writer->errorHandlers.call([&error](auto& h) { h.fileSaveError(error); }); });
        told = true;
    }
    saveFailureShown = saveFailureShown || told;
    if ((orphaned || !told) && !saveFailureLogged)
    {
        saveFailureLogged = true;
        juce::Logger::writeToLog("Settings: the settings could not be saved: " + describe(error));
    }
}

juce::ValueTree SettingsFileCoordinator::merge(const juce::ValueTree& stored,
                                               std::vector<Change>& changes) const
{
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.order < b.order; });

    // A file with nothing to keep (missing, damaged, of another kind) gets the
    // newest writer's whole tree.
    auto merged = stored.isValid() && stored.hasType(newestTree.getType()) ? stored.createCopy()
                                                                           : newestTree.createCopy();
    // A change made before the one the file holds (elsewhere, while this one
    // was owed) leaves the file's.
    const auto put = [&merged](const juce::Identifier& property, const juce::var* value, std::int64_t stamp)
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
    };

    for (const auto& change : changes)
    {
        if (change.property.isValid())
        {
            put(change.property, change.removed ? nullptr : &change.value, change.stamp);
            continue;
        }
        // The whole tree: its children replace the file's, each property is
        // put as one changed then.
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
            put(property, change.tree.getPropertyPointer(property), change.stamp);
    }
    return merged;
}

void SettingsFileCoordinator::retryIn(std::chrono::milliseconds delay)
{
    const auto at = Clock::now() + delay;
    if (due && *due <= at)
        return;
    due = at;
    Rounds::wake(at);
}

void SettingsFileCoordinator::retryIfDue(Clock::time_point now)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    if (!due || *due > now || inRound)
        return;
    due.reset();
    round(nullptr, Attempt::retry);
}

std::optional<Clock::time_point> SettingsFileCoordinator::nextRetry() const
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    return due;
}

bool SettingsFileCoordinator::hasMembers() const
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    return !members.empty();
}

void SettingsFileCoordinator::lastAttempt()
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    if (orphans.empty() || inRound)
        return;
    if (!round(nullptr, Attempt::last) || !orphans.empty())
        juce::Logger::writeToLog("Settings: the last change of the settings could not be saved: " +
                                 (lastFailure.isNotEmpty() ? lastFailure : juce::String("a failure in the file work")));
}

} // namespace kelvane
