#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include "Engine/Models/ValueTreeUtils.h"

namespace kelvane
{

ValueTreeFileSynchronizer::ValueTreeFileSynchronizer(ValueTreeObject& targetObject, const juce::File& settingsFile,
                                                     const juce::String& cipherKey, const juce::String& lockName)
    : target(targetObject), file(settingsFile), key(cipherKey)
{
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
    lock.reset();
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

    const SharedInterProcessLock::ScopedLock held(*lock);
    const auto result = ValueTreeUtils::saveValueTree(file, target.state, {cipher()});
    if (result.isError())
        errorHandlers.call([&result](IErrorHandler& h) { h.fileSaveError(result); });
}

void ValueTreeFileSynchronizer::updateValueTreeIfNeeded()
{
    juce::ValueTree loaded;
    {
        const SharedInterProcessLock::ScopedLock held(*lock);
        auto result = ValueTreeUtils::loadValueTree(file, {cipher()});
        if (const auto* error = std::get_if<FileIOUtils::ErrorInfo>(&result))
        {
            errorHandlers.call([error](IErrorHandler& h) { h.fileLoadError(*error); });
            return;
        }
        loaded = std::get<juce::ValueTree>(result);
    }

    if (!loaded.isValid())
        return;

    if (target.state.isValid() && target.state.isEquivalentTo(loaded))
        return;

    const juce::ScopedValueSetter<bool> applying(updating, true);
    target.replaceState(loaded);
}

void ValueTreeFileSynchronizer::fileChanged(const juce::File changed, gin::FileSystemWatcher::FileSystemEvent)
{
    if (changed.getFullPathName().equalsIgnoreCase(file.getFullPathName()))
        updateValueTreeIfNeeded();
}

} // namespace kelvane
