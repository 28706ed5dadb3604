#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include "Engine/Models/ValueTreeUtils.h"

#include <mutex>

namespace kelvane
{

// What is owed while the lock is held elsewhere, and the timer that tries
// again on the message thread. Held through an attempt, so the synchroniser
// waits for one to end before it goes; the timer then stops on the message
// thread, where its callback runs.
struct ValueTreeFileSynchronizer::Retry final : juce::Timer
{
    void timerCallback() override
    {
        const std::lock_guard<std::recursive_mutex> guard(mutex);
        if (owner != nullptr)
            owner->retryOwed();
        if (owner == nullptr || (!writeOwed && !readOwed))
        {
            scheduled = false;
            stopTimer();
        }
    }

    std::recursive_mutex mutex;
    ValueTreeFileSynchronizer* owner = nullptr;
    bool writeOwed = false;
    bool readOwed = false;
    bool scheduled = false;
    bool reported = false;
};

ValueTreeFileSynchronizer::ValueTreeFileSynchronizer(ValueTreeObject& targetObject, const juce::File& settingsFile,
                                                     const juce::String& cipherKey, const juce::String& lockName)
    : target(targetObject), file(settingsFile), key(cipherKey), retry(std::make_shared<Retry>())
{
    retry->owner = this;
    target.state.addListener(this);
    lock = std::make_unique<SharedInterProcessLock>(lockName);

    // A folder that cannot be made shows up as an error at the next save;
    // the watcher follows it from whenever it exists.
    const auto folder = file.getParentDirectory();
    FileIOUtils::createDirectories(folder);
    watcher.addFolder(folder);
    watcher.addListener(this);
}

ValueTreeFileSynchronizer::~ValueTreeFileSynchronizer()
{
    target.state.removeListener(this);
    watcher.removeListener(this);

    bool writeOwed = false;
    bool scheduled = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(retry->mutex);
        retry->owner = nullptr;
        writeOwed = retry->writeOwed;
        scheduled = retry->scheduled;
    }
    // One last bounded attempt at a change not yet written.
    if (writeOwed && !writeFile(lockWait))
        juce::Logger::writeToLog("Settings: the settings lock is still held elsewhere; the last change of the "
                                 "settings could not be saved");
    lock.reset();
    if (scheduled)
        juce::MessageManager::callAsync([r = std::move(retry)] { r->stopTimer(); });
}

void ValueTreeFileSynchronizer::addErrorHandler(IErrorHandler* handler)
{
    errorHandlers.add(handler);
}

void ValueTreeFileSynchronizer::removeErrorHandler(IErrorHandler* handler)
{
    errorHandlers.remove(handler);
}

std::shared_ptr<FileIOUtils::BlowFishEncryptionTranslator> ValueTreeFileSynchronizer::cipher() const
{
    if (key.isEmpty())
        return nullptr;
    return std::make_shared<FileIOUtils::BlowFishEncryptionTranslator>(key);
}

void ValueTreeFileSynchronizer::valueTreeChanged(juce::ValueTree&)
{
    if (updating)
        return;

    if (!writeFile(lockWait))
        owe(true, false);
}

void ValueTreeFileSynchronizer::updateValueTreeIfNeeded()
{
    // The file would replace a change that is not in it yet.
    if (owesWrite() && !writeFile(lockWait))
    {
        owe(false, true);
        return;
    }
    if (!readFile(lockWait))
        owe(false, true);
}

bool ValueTreeFileSynchronizer::writeFile(std::chrono::milliseconds wait)
{
    if (!lock->tryEnter(wait))
        return false;

    const auto result = ValueTreeUtils::saveValueTree(file, target.state, {cipher()});
    if (result.isError())
        errorHandlers.call([&result](IErrorHandler& h) { h.fileSaveError(result); });
    lock->exit();

    const std::lock_guard<std::recursive_mutex> guard(retry->mutex);
    retry->writeOwed = false;
    retry->reported = retry->reported && retry->readOwed;
    return true;
}

bool ValueTreeFileSynchronizer::readFile(std::chrono::milliseconds wait)
{
    if (!lock->tryEnter(wait))
        return false;

    auto result = ValueTreeUtils::loadValueTree(file, {cipher()});
    if (const auto* error = std::get_if<FileIOUtils::ErrorInfo>(&result))
        errorHandlers.call([error](IErrorHandler& h) { h.fileLoadError(*error); });
    lock->exit();

    {
        const std::lock_guard<std::recursive_mutex> guard(retry->mutex);
        retry->readOwed = false;
        retry->reported = retry->reported && retry->writeOwed;
    }

    if (!std::holds_alternative<juce::ValueTree>(result))
        return true;
    const auto& loaded = std::get<juce::ValueTree>(result);
    if (!loaded.isValid())
        return true;

    if (target.state.isValid() && target.state.isEquivalentTo(loaded))
        return true;

    const juce::ScopedValueSetter<bool> applying(updating, true);
    target.replaceState(loaded);
    return true;
}

bool ValueTreeFileSynchronizer::owesWrite() const
{
    const std::lock_guard<std::recursive_mutex> guard(retry->mutex);
    return retry->writeOwed;
}

void ValueTreeFileSynchronizer::owe(bool write, bool read)
{
    const std::lock_guard<std::recursive_mutex> guard(retry->mutex);
    retry->writeOwed = retry->writeOwed || write;
    retry->readOwed = retry->readOwed || read;

    if (!retry->reported)
    {
        retry->reported = true;
        juce::Logger::writeToLog("Settings: another instance holds the settings lock; keeping the current settings "
                                 "and trying again");
    }

    if (!retry->scheduled && retry->owner != nullptr)
    {
        retry->scheduled = true;
        retry->startTimer(static_cast<int>(retryInterval.count()));
    }
}

void ValueTreeFileSynchronizer::retryOwed()
{
    // An owed write goes first; what is still owed is tried at the next tick.
    if (retry->writeOwed && !writeFile(retryWait))
        return;
    if (retry->readOwed)
        readFile(retryWait);
}

void ValueTreeFileSynchronizer::fileChanged(const juce::File changed, gin::FileSystemWatcher::FileSystemEvent)
{
    if (changed.getFullPathName().equalsIgnoreCase(file.getFullPathName()))
        updateValueTreeIfNeeded();
}

} // namespace kelvane
