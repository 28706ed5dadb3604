#pragma once

#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/IValueTreeAllEventListener.h"
#include "Engine/Models/ValueTreeObject.h"
#include "Platform/SharedInterProcessLock.h"
#include "Platform/gin/FileSystemWatcher.h"

#include <chrono>
#include <memory>

namespace kelvane
{

// Keeps a model's tree and a settings file in step: every change of the tree
// rewrites the file, and a change of the file by anyone is read back and
// replaces the tree when it differs. Every read and write of the file holds
// the named inter-process lock. Failures go to the error handlers.
//
// A read or write waits for the lock a bounded time only, so an instance that
// hangs while holding it cannot freeze the others. When the lock is not had,
// the tree keeps its content, the log says so once, and the read or write is
// tried again on the message thread until it succeeds; a write that is owed
// goes before any read, so no change is lost to a reload.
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

    // How long a read or write waits for the lock; how long a later attempt
    // waits, and how often one is made.
    static constexpr std::chrono::milliseconds lockWait{500};
    static constexpr std::chrono::milliseconds retryWait{20};
    static constexpr std::chrono::milliseconds retryInterval{500};

private:
    struct Retry;

    std::shared_ptr<FileIOUtils::BlowFishEncryptionTranslator> cipher() const;
    // False when the lock was not had; nothing was read or written then.
    bool writeFile(std::chrono::milliseconds wait);
    bool readFile(std::chrono::milliseconds wait);
    bool owesWrite() const;
    void owe(bool write, bool read);
    // On the message thread, with the retry's mutex held.
    void retryOwed();

    ValueTreeObject& target;
    juce::File file;
    bool updating = false;
    gin::FileSystemWatcher watcher;
    std::unique_ptr<SharedInterProcessLock> lock;
    juce::ListenerList<IErrorHandler> errorHandlers;
    juce::String key;
    std::shared_ptr<Retry> retry;
};

} // namespace kelvane
