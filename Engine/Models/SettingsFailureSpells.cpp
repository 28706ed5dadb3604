/*
 * Keeps one settings file's failure spells for reads and saves in this process. Each spell logs
 * once, at its first failure, and shows a box to at most one instance with a handler, plus the
 * instance whose user change failed to save. When a later read or save succeeds, the instances
 * told of the spell and reached by that round hear that it ended. Save retries back off by
 * doubling, and lock trouble is logged once while it lasts. Every handler call goes through
 * guarded, so nothing thrown by a handler reaches the caller.
 */
#include "Engine/Models/SettingsFailureSpells.h"

#include "Engine/Models/Guarded.h"
#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include <algorithm>

namespace kelvane
{

void SettingsFailureSpells::readFailed(const FileIOUtils::ErrorInfo& error, const Instances& owing)
{
    failed(reads, error, owing, nullptr);
}

void SettingsFailureSpells::readDone(const Reaches& reaches)
{
    done(reads, reaches);
}

void SettingsFailureSpells::saveFailed(const FileIOUtils::ErrorInfo& error, const Instances& writers,
                                       ValueTreeFileSynchronizer* usersOwn)
{
    failed(saves, error, writers, usersOwn);
}

void SettingsFailureSpells::saveDone(const Reaches& reaches)
{
    done(saves, reaches);
    // Clears the backoff, so the next spell's first retry waits the shortest time again.
    saveRetry = {};
}

std::chrono::milliseconds SettingsFailureSpells::nextSaveRetry()
{
    // With a first retry F and a longest wait L, successive calls return F, 2F, 4F and so on,
    // until the wait reaches L.
    const auto next = saveRetry.count() > 0 ? saveRetry : ValueTreeFileSynchronizer::firstSaveRetry;
    saveRetry = std::min(next * 2, ValueTreeFileSynchronizer::longestSaveRetry);
    // The test seam changes only the wait returned, not the backoff kept for the next call.
    const auto seam = saveRetrySeam.load();
    return seam != nullptr ? seam(next) : next;
}

void SettingsFailureSpells::lockBusy()
{
    // The exchange returns the old flag, so only the first busy report since lockHeld writes the
    // log.
    if (std::exchange(busyLogged, true))
        return;
    juce::Logger::writeToLog("Settings: another instance holds the settings lock; keeping the current "
                             "settings and trying again");
}

void SettingsFailureSpells::lockUnusable(const juce::String& problem, const Instances& owingSaves,
                                         const Instances& owingReads)
{
    // Nothing can be read or saved until the lock can be used: shown as a
    // failed save, or a failed read when nothing is owed to the file.
    if (!std::exchange(unusableLogged, true))
        juce::Logger::writeToLog("Settings: the settings lock cannot be used, so the settings are "
                                 "neither read nor saved: " +
                                 problem);
    // The box is shown once per stretch of an unusable lock; lockHeld clears this flag.
    if (unusableShown)
        return;
    const FileIOUtils::ErrorInfo error{FileIOUtils::ErrorInfo::openFailed,
                                       "The settings lock cannot be used: " + problem};
    // Owed saves come first: the error joins the save spell and goes to its first instance with a
    // handler; otherwise it joins the read spell.
    auto& spell = !owingSaves.empty() ? saves : reads;
    auto* shower = firstThatShows(!owingSaves.empty() ? owingSaves : owingReads);
    if (shower != nullptr)
        tell(spell, shower, error);
    // Stays false when no candidate had a handler, so a later call that finds one still shows the
    // box.
    unusableShown = shower != nullptr;
}

void SettingsFailureSpells::lockHeld()
{
    busyLogged = false;
    unusableLogged = false;
    unusableShown = false;
}

void SettingsFailureSpells::forget(ValueTreeFileSynchronizer* leaving)
{
    // Only the told lists hold instance pointers, so erasing the instance here keeps done from
    // calling it after it is gone.
    for (auto* spell : {&reads, &saves})
        spell->told.erase(std::remove(spell->told.begin(), spell->told.end(), leaving), spell->told.end());
}

juce::String SettingsFailureSpells::describe(const FileIOUtils::ErrorInfo& error)
{
    // The cause follows after a space, and only when there is one.
    return error.getText() + (error.info.isEmpty() ? juce::String() : " " + error.info);
}

void SettingsFailureSpells::failed(Spell& spell, const FileIOUtils::ErrorInfo& error,
                                   const Instances& candidates, ValueTreeFileSynchronizer* usersOwn)
{
    // Only the spell's first failure logs; later ones stay silent until done clears logged.
    if (!std::exchange(spell.logged, true))
        juce::Logger::writeToLog(juce::String("Settings: the settings could not be ") +
                                 (spell.saving ? "saved: " : "read: ") + describe(error));
    // The user's own failed save always shows a box when that instance has a handler, even
    // mid-spell; otherwise the first candidate with a handler is told, and only while nobody has
    // been told yet.
    if (usersOwn != nullptr && shows(usersOwn))
        tell(spell, usersOwn, error);
    else if (auto* shower = firstThatShows(candidates); shower != nullptr && spell.told.empty())
        tell(spell, shower, error);
}

bool SettingsFailureSpells::shows(ValueTreeFileSynchronizer* instance)
{
    return !instance->errorHandlers.isEmpty();
}

ValueTreeFileSynchronizer* SettingsFailureSpells::firstThatShows(const Instances& candidates)
{
    const auto it = std::find_if(candidates.begin(), candidates.end(), shows);
    return it != candidates.end() ? *it : nullptr;
}

void SettingsFailureSpells::tell(Spell& spell, ValueTreeFileSynchronizer* instance,
                                 const FileIOUtils::ErrorInfo& error)
{
    // Kept once even when told twice, so the end of the spell reaches it once.
    if (std::find(spell.told.begin(), spell.told.end(), instance) == spell.told.end())
        spell.told.push_back(instance);
    guarded("an error handler",
            [&]
            {
                if (spell.saving)
                    instance->errorHandlers.call([&error](auto& h) { h.fileSaveError(error); });
                else
                    instance->errorHandlers.call([&error](auto& h) { h.fileLoadError(error); });
            });
}

void SettingsFailureSpells::done(Spell& spell, const Reaches& reaches)
{
    // A fresh failure after this logs again.
    spell.logged = false;
    Instances reached;
    // Collected first, so told is settled before any handler runs and is not erased from while it
    // is being walked.
    for (auto* instance : spell.told)
        if (reaches(instance))
            reached.push_back(instance);
    for (auto* instance : reached)
        spell.told.erase(std::find(spell.told.begin(), spell.told.end(), instance));
    for (auto* instance : reached)
        guarded("an error handler",
                [&]
                {
                    if (spell.saving)
                        instance->errorHandlers.call([](auto& h) { h.fileSaved(); });
                    else
                        instance->errorHandlers.call([](auto& h) { h.fileLoaded(); });
                });
}

} // namespace kelvane
