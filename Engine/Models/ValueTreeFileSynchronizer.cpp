/*
 * Links a model's tree to a settings file through the process's shared coordinator of that file.
 * Changes to the tree and notices from the folder watcher are handed to the coordinator, which
 * does the file work and calls apply to bring file content into the tree. The updating flag keeps
 * changes made by apply from being reported back, and pluginsOwnChange marks changes made inside
 * changeAsThePlugIn. stopFollowing must run before the instance's parts are destroyed.
 */
#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include "Engine/Models/Guarded.h"

#include <utility>

namespace kelvane
{

ValueTreeFileSynchronizer::ValueTreeFileSynchronizer(ValueTreeObject& targetObject,
                                                     const juce::File& settingsFile,
                                                     const juce::String& cipherKey,
                                                     const juce::String& lockName)
    : target(targetObject), file(settingsFile), key(cipherKey)
{
    target.state.addListener(this);
    // Synchronizers of the same file and key in this process share one coordinator.
    coordinator = SettingsFileCoordinator::of(file, key, lockName);
    coordinator->join(*this);

    // A folder that cannot be made shows up as an error at the next save;
    // the watcher follows it from whenever it exists.
    guarded("watching the settings file's folder",
            [&]
            {
                const auto folder = file.getParentDirectory();
                FileIOUtils::createDirectories(folder);
                watcher.addFolder(folder);
            });
    // Registered after the folder is added, so notices arrive only once watching has been set up.
    watcher.addListener(this);
}

ValueTreeFileSynchronizer::~ValueTreeFileSynchronizer()
{
    stopFollowing();
}

void ValueTreeFileSynchronizer::stopFollowing()
{
    // Only the first call goes on. For example, when a derived destructor has already called it,
    // the call from this destructor returns at once.
    if (!std::exchange(following, false))
        return;
    // Outside the coordinator's mutex: a notice under way takes it. Once it
    // has left, no round touches this tree or its handlers; what it still
    // owes is the coordinator's to write.
    watcher.removeListener(this);
    guarded("handing over what an instance owes", [&] { coordinator->leave(*this); });
    target.state.removeListener(this);
}

void ValueTreeFileSynchronizer::addErrorHandler(IErrorHandler* handler)
{
    // Changed only while no round is running, so a round never sees the handler list in
    // mid-change.
    coordinator->withoutRounds([&] { errorHandlers.add(handler); });
}

void ValueTreeFileSynchronizer::removeErrorHandler(IErrorHandler* handler)
{
    coordinator->withoutRounds([&] { errorHandlers.remove(handler); });
}

void ValueTreeFileSynchronizer::valueTreePropertyChanged(juce::ValueTree& tree,
                                                         const juce::Identifier& property)
{
    // Changes made by apply are not reported, so reading the file never leads to writing back what
    // was just read.
    if (!updating)
        guarded("noting a change", [&] { coordinator->changed(*this, tree, &property, !pluginsOwnChange); });
}

void ValueTreeFileSynchronizer::valueTreeChanged(juce::ValueTree& tree)
{
    if (!updating)
        guarded("noting a change", [&] { coordinator->changed(*this, tree, nullptr, !pluginsOwnChange); });
}

void ValueTreeFileSynchronizer::changeAsThePlugIn(const std::function<void()>& change)
{
    const juce::ScopedValueSetter<bool> own(pluginsOwnChange, true);
    change();
}

void ValueTreeFileSynchronizer::updateValueTreeIfNeeded()
{
    guarded("reading the settings", [&] { coordinator->read(*this); });
}

void ValueTreeFileSynchronizer::apply(const juce::ValueTree& content)
{
    // Content equal to the tree is skipped, so a read that brings nothing new raises no tree
    // events.
    if (target.state.isValid() && target.state.isEquivalentTo(content))
        return;
    const juce::ScopedValueSetter<bool> applying(updating, true);
    target.replaceState(content);
}

void ValueTreeFileSynchronizer::fileChanged(const juce::File changed, gin::FileSystemWatcher::FileSystemEvent)
{
    // Notices for other files in the folder are ignored; paths are compared without regard to
    // case.
    if (changed.getFullPathName().equalsIgnoreCase(file.getFullPathName()))
        guarded("following the settings file", [&] { coordinator->noticed(*this); });
}

} // namespace kelvane
