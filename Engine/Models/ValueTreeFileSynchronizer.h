#pragma once

#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/IValueTreeAllEventListener.h"
#include "Engine/Models/ValueTreeObject.h"
#include "Platform/SharedInterProcessLock.h"
#include "Platform/gin/FileSystemWatcher.h"

#include <memory>

namespace kelvane
{

// Keeps a model's tree and a settings file in step: every change of the tree
// rewrites the file, and a change of the file by anyone is read back and
// replaces the tree when it differs. Every read and write of the file holds
// the named inter-process lock. Failures go to the error handlers.
class ValueTreeFileSynchronizer : public IValueTreeAllEventListener, public gin::FileSystemWatcher::Listener
{
public:
    class IErrorHandler
    {
    public:
        virtual ~IErrorHandler() = default;
        virtual void fileLoadError(const FileIOUtils::ErrorInfo& error) = 0;
        virtual void fileSaveError(const FileIOUtils::ErrorInfo& error) = 0;
    };

    // An empty key reads and writes plain XML. The owner reads the file
    // first with updateValueTreeIfNeeded(), once its handlers are in place.
    ValueTreeFileSynchronizer(ValueTreeObject& target, const juce::File& file, const juce::String& key,
                              const juce::String& lockName);
    ~ValueTreeFileSynchronizer() override;

    void addErrorHandler(IErrorHandler* handler);
    void removeErrorHandler(IErrorHandler* handler);

    // Reads the file and, when it holds a tree that differs from the
    // target's, hands it to the target's replaceState without saving.
    void updateValueTreeIfNeeded();

    // Saves the target's tree; the argument is not used.
    void valueTreeChanged(juce::ValueTree& tree) override;

    void fileChanged(const juce::File file, gin::FileSystemWatcher::FileSystemEvent event) override;

    const juce::File& getFile() const noexcept { return file; }

private:
    std::shared_ptr<FileIOUtils::BlowFishEncryptionTranslator> cipher() const;

    ValueTreeObject& target;
    juce::File file;
    bool updating = false;
    gin::FileSystemWatcher watcher;
    std::unique_ptr<SharedInterProcessLock> lock;
    juce::ListenerList<IErrorHandler> errorHandlers;
    juce::String key;
};

} // namespace kelvane
