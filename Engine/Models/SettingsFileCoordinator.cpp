#include "Engine/Models/SettingsFileCoordinator.h"

#include "Engine/Models/Guarded.h"
#include "Engine/Models/SettingsRoundsTimer.h"
#include "Engine/Models/ValueTreeFileSynchronizer.h"
#include "Engine/Models/ValueTreeUtils.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kelvane
{

using Clock = std::chrono::steady_clock;

namespace
{

std::mutex registryMutex;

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

} // namespace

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
    auto& every = coordinators();
    for (auto it = every.begin(); it != every.end();)
        it = it->second.expired() ? every.erase(it) : std::next(it);
}

std::vector<std::shared_ptr<SettingsFileCoordinator>> SettingsFileCoordinator::all()
{
    std::vector<std::shared_ptr<SettingsFileCoordinator>> live;
    const std::lock_guard<std::mutex> guard(registryMutex);
    for (const auto& [name, weak] : coordinators())
        if (auto coordinator = weak.lock())
            live.push_back(std::move(coordinator));
    return live;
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
    spells.forget(&member);
    orphans.takeOver(owed);

    if (orphans.empty())
        return;
    // One attempt now, unless the lock is known to be busy: closing many
    // instances then adds no wait at all.
    if (!busy && !inRound)
        round(nullptr, Attempt::call);
    if (orphans.empty() || !members.empty())
        return;
    if (!SettingsRoundsTimer::keep(shared_from_this()))
        lastAttempt();
}

void SettingsFileCoordinator::changed(ValueTreeFileSynchronizer& member, const juce::ValueTree& tree,
                                      const juce::Identifier* property, bool usersChange)
{
    const std::lock_guard<std::recursive_mutex> guard(mutex);
    auto* m = find(member);
    if (m == nullptr)
        return;
    const auto& whole = member.target.state;
    m->changes.record(SettingsChanges::make(whole, tree, property, ++changeCount, usersChange));
    newestTree = whole.createCopy();
    roundNow(member, usersChange);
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

void SettingsFileCoordinator::roundNow(ValueTreeFileSynchronizer& caller, bool usersChange)
{
    // A call made while a round applies what it read waits for the next one.
    if (inRound)
        retryIn({});
    else
        round(&caller, Attempt::call, usersChange);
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

// What one round knows as it goes.
struct SettingsFileCoordinator::Round
{
    Round(ValueTreeFileSynchronizer* c, Attempt a, bool users) : caller(c), attempt(a), usersChange(users) {}

    ValueTreeFileSynchronizer* const caller;
    const Attempt attempt;
    // Made for the caller's change of the user's: a failed save of it is told.
    const bool usersChange;
    // Other instances' trees are theirs to change on the message thread only.
    bool everyone = onMessageThread();
    std::shared_ptr<FileIOUtils::BlowFishEncryptionTranslator> cipher;
    juce::ValueTree stored; // invalid when the file could not be read

    bool reaches(const ValueTreeFileSynchronizer* s) const { return everyone || s == caller; }
    bool reaches(const Member& m) const { return reaches(m.synchronizer); }
    SettingsFailureSpells::Reaches reaching() const
    {
        return [this](ValueTreeFileSynchronizer* s) { return reaches(s); };
    }
};

std::vector<SettingsChanges::Change> SettingsFileCoordinator::Taken::all() const
{
    std::vector<SettingsChanges::Change> changes;
    for (const auto& owed : perWriter)
        for (auto& change : owed.list())
            changes.push_back(std::move(change));
    for (auto& change : orphans.list())
        changes.push_back(std::move(change));
    return changes;
}

bool SettingsFileCoordinator::round(ValueTreeFileSynchronizer* caller, Attempt attempt, bool usersChange)
{
    // A failure ends the round, never its caller: rounds run in timer
    // callbacks, tree listeners and constructors.
    bool had = true;
    guarded("reading or saving the settings",
            [&]
            {
                Round r{caller, attempt, usersChange};
                had = roundUnguarded(r);
            });
    return had;
}

bool SettingsFileCoordinator::roundUnguarded(Round& r)
{
    if (!owes())
        return true;
    lastFailure.clear();

    if (!enterLock(r))
        return false;
    const juce::ScopedValueSetter<bool> busyWithRound(inRound, true);
    Hold hold(lock);

    if (key.isNotEmpty())
        r.cipher = std::make_shared<FileIOUtils::BlowFishEncryptionTranslator>(key);
    readFile(r);
    // Kept aside until the write is done: a write that fails leaves it owed,
    // so the next round that can write puts it over the file.
    auto taken = takeOwed();
    auto content = r.stored;
    const bool saved = write(r, taken, content);
    hold.release();

    if (!saved)
        owedAgain(r, taken);
    else
        spells.saveDone(r.reaching());
    handOut(r, SettingsChanges::settingsOf(content), taken, saved);
    return true;
}

bool SettingsFileCoordinator::enterLock(Round& r)
{
    using namespace std::chrono_literals;
    const auto wait = !busy || r.attempt == Attempt::last ? ValueTreeFileSynchronizer::lockWait
                      : r.attempt == Attempt::retry       ? ValueTreeFileSynchronizer::retryWait
                                                          : 0ms;
    juce::String problem;
    const auto entry = lock.attempt(wait, &problem);
    if (entry != SharedInterProcessLock::Entry::held)
    {
        lockNotHad(r, entry, problem);
        return false;
    }
    busy = false;
    spells.lockHeld();
    return true;
}

void SettingsFileCoordinator::lockNotHad(Round& r, SharedInterProcessLock::Entry entry,
                                         const juce::String& problem)
{
    busy = true;
    const bool unusable = entry == SharedInterProcessLock::Entry::unusable;
    lastFailure = unusable ? "the settings lock cannot be used: " + problem
                           : juce::String("the settings lock is still held elsewhere");
    if (unusable)
        spells.lockUnusable(problem, owingChanges(r), owingReads(r));
    else
        spells.lockBusy();
    retryIn(ValueTreeFileSynchronizer::retryInterval);
}

void SettingsFileCoordinator::readFile(Round& r)
{
    auto loaded = ValueTreeUtils::loadValueTree(file, {r.cipher});
    if (const auto* error = std::get_if<FileIOUtils::ErrorInfo>(&loaded))
        spells.readFailed(*error, owingReads(r));
    else
    {
        r.stored = std::get<juce::ValueTree>(loaded);
        spells.readDone(r.reaching());
    }
}

SettingsFileCoordinator::Taken SettingsFileCoordinator::takeOwed()
{
    // What the instances changed since their last write.
    Taken taken;
    for (auto& m : members)
    {
        if (m.changes.empty())
            continue;
        taken.writers.push_back(m.synchronizer);
        taken.perWriter.push_back(std::move(m.changes));
        m.changes = {};
    }
    taken.orphans = std::move(orphans);
    orphans = {};
    return taken;
}

bool SettingsFileCoordinator::write(Round& r, const Taken& taken, juce::ValueTree& content)
{
    const auto changes = taken.all();
    if (changes.empty())
        return true;
    const auto merged = SettingsChanges::merge(r.stored, changes, newestTree);
    if (r.stored.isValid() && merged.isEquivalentTo(r.stored))
    {
        content = merged;
        return true;
    }
    // No save of the file runs elsewhere while the lock is held: what a
    // killed one left behind can go.
    FileIOUtils::removeAbandonedTemporaryFiles(file);
    const auto result = ValueTreeUtils::saveValueTree(file, merged, {r.cipher});
    if (result.isError())
    {
        lastFailure = SettingsFailureSpells::describe(result);
        SettingsFailureSpells::Instances writers;
        for (auto* writer : taken.writers)
            if (r.reaches(writer))
                writers.insert(writer == r.caller ? writers.begin() : writers.end(), writer);
        const bool usersOwn = r.usersChange && !writers.empty() && writers.front() == r.caller;
        spells.saveFailed(result, writers, usersOwn ? r.caller : nullptr);
        return false;
    }
    content = merged;
    return true;
}

void SettingsFileCoordinator::owedAgain(Round& r, Taken& taken)
{
    // Owed again; a change made meanwhile is newer and stays.
    for (std::size_t i = 0; i < taken.writers.size(); ++i)
    {
        auto* m = find(*taken.writers[i]);
        (m != nullptr ? m->changes : orphans).takeOver(taken.perWriter[i]);
    }
    orphans.takeOver(taken.orphans);

    // Tried again on its own, less often each time, unless nobody will.
    const auto next = spells.nextSaveRetry();
    if (r.attempt != Attempt::last)
        retryIn(next);
}

void SettingsFileCoordinator::handOut(Round& r, const juce::ValueTree& content, const Taken& taken,
                                      bool saved)
{
    // Everyone reached takes the file's content; a writer whose save failed
    // takes it with what it still owes put over it. Those not reached owe a
    // read: they may hear of no notice of the file (their watching failed, or
    // the file is unchanged).
    bool leftOwed = false;
    for (auto& m : members)
    {
        if (!r.reaches(m))
        {
            m.readOwed = true;
            leftOwed = true;
            continue;
        }
        m.readOwed = false;
        if (!content.isValid())
            continue;
        auto settings = content;
        const auto& writers = taken.writers;
        if (!saved && std::find(writers.begin(), writers.end(), m.synchronizer) != writers.end())
            settings =
                SettingsChanges::settingsOf(SettingsChanges::merge(r.stored, m.changes.list(), newestTree));
        guarded("taking the file's settings into an instance", [&] { m.synchronizer->apply(settings); });
    }
    if (leftOwed)
        retryIn({});
}

SettingsFailureSpells::Instances SettingsFileCoordinator::owingReads(const Round& r) const
{
    SettingsFailureSpells::Instances owing;
    for (const auto& m : members)
        if (m.readOwed && r.reaches(m))
            owing.insert(m.synchronizer == r.caller ? owing.begin() : owing.end(), m.synchronizer);
    return owing;
}

SettingsFailureSpells::Instances SettingsFileCoordinator::owingChanges(const Round& r) const
{
    SettingsFailureSpells::Instances owing;
    for (const auto& m : members)
        if (!m.changes.empty() && r.reaches(m))
            owing.insert(m.synchronizer == r.caller ? owing.begin() : owing.end(), m.synchronizer);
    return owing;
}

void SettingsFileCoordinator::retryIn(std::chrono::milliseconds delay)
{
    const auto at = Clock::now() + delay;
    if (due && *due <= at)
        return;
    due = at;
    SettingsRoundsTimer::wake(at);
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
    if (round(nullptr, Attempt::last) && orphans.empty())
        return;
    // Only a change the user made is one they lose; the plug-in's own (the
    // version it writes) is no change of theirs.
    const auto why = lastFailure.isNotEmpty() ? lastFailure : juce::String("a failure in the file work");
    juce::Logger::writeToLog(orphans.holdsUsersChange()
                                 ? "Settings: the last change of the settings could not be saved: " + why
                                 : "Settings: the settings file could not be brought up to date: " + why);
}

} // namespace kelvane
