#pragma once

#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/IValueTreeAllEventListener.h"
#include "Engine/Models/SettingsFileCoordinator.h"
#include "Engine/Models/ValueTreeObject.h"
#include "Platform/gin/FileSystemWatcher.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kelvane
{

// Keeps a model's tree and a settings file in step: a change of the tree is
// written to the file, and a change of the file by anyone is read back and
// replaces the tree when it differs. Every read and write of the file holds
// the named inter-process lock. Failures go to the error handlers.
//
// A write puts only what this instance changed since its last write over what
// the file holds then, so nobody's change of another property is lost, and an
// instance that could not read the file yet writes nothing else of its own.
// The file work is done by the process's coordinator of the file (see
// SettingsFileCoordinator), which waits for a busy lock at most once per
// round for all instances and keeps what is owed until the lock is had; what
// this instance still owes when it goes is written later for it.
class ValueTreeFileSynchronizer : public IValueTreeAllEventListener, public gin::FileSystemWatcher::Listener
{
public:
    class IErrorHandler
    {
    public:
        virtual ~IErrorHandler() = default;
        virtual void fileLoadError(const FileIOUtils::ErrorInfo& error) = 0;
        virtual void fileSaveError(const FileIOUtils::ErrorInfo& error) = 0;
        // The file was read, or what failed to be saved was saved, after a
        // failure this handler was told of.
        virtual void fileLoaded() {}
        virtual void fileSaved() {}
    };

    // An empty key reads and writes plain XML. The owner reads the file
    // first with updateValueTreeIfNeeded(), once its handlers are in place.
    ValueTreeFileSynchronizer(ValueTreeObject& target, const juce::File& file, const juce::String& key,
                              const juce::String& lockName);
    ~ValueTreeFileSynchronizer() override;

    // From any thread: the rounds call the handlers on the message thread
    // too, so each waits for a call under way, and a handler removed is not
    // called once this returns. Never while holding a lock a handler takes.
    void addErrorHandler(IErrorHandler* handler);
    void removeErrorHandler(IErrorHandler* handler);

    // Reads the file and, when it holds a tree that differs from the
    // target's, hands it to the target's replaceState without saving; with
    // what is owed put over it first. While the lock is busy the read is owed.
    // A file notice owes one, done by the next round.
    void updateValueTreeIfNeeded();

    // Runs the change, whose changes of the target's tree are the plug-in's
    // own (the version it writes when it is made), not the user's: a failed
    // save of them shows no box of its own, only its failing spell's, and one
    // still owed when the process ends is no lost change of the user's.
    void changeAsThePlugIn(const std::function<void()>& change);

    // A property of the target's tree changed: that property is saved.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    // Any other change: the whole tree is saved.
    void valueTreeChanged(juce::ValueTree& tree) override;

    void fileChanged(const juce::File file, gin::FileSystemWatcher::FileSystemEvent event) override;

    const juce::File& getFile() const noexcept { return file; }

    // How long a read or write waits for the lock while it is not known to be
    // busy; how long a later attempt waits, and how often one is made.
    static constexpr std::chrono::milliseconds lockWait{500};
    static constexpr std::chrono::milliseconds retryWait{20};
    static constexpr std::chrono::milliseconds retryInterval{500};
    // A change whose save failed is saved again on its own this long after
    // the failure, then twice as long after each further one, up to the
    // longest.
    static constexpr std::chrono::milliseconds firstSaveRetry{1000};
    static constexpr std::chrono::milliseconds longestSaveRetry{10000};

protected:
    // Nothing reaches this instance once it returns, on any thread: no file
    // notice, no round of the message thread's with its tree or its handlers;
    // what it still owes is handed over. Waits for a call under way. The most
    // derived destructor calls it before any of its own parts go (a host may
    // delete the instance on a thread of its own while the message thread
    // runs a round); once is enough.
    void stopFollowing();

private:
    friend class SettingsFileCoordinator;
    friend class SettingsFailureSpells;

    // Takes the file's content into the tree, without saving, when it differs.
    void apply(const juce::ValueTree& content);

    ValueTreeObject& target;
    juce::File file;
    bool updating = false;
    bool pluginsOwnChange = false;
    bool following = true;
    std::shared_ptr<SettingsFileCoordinator> coordinator;
    gin::FileSystemWatcher watcher;
    juce::ListenerList<IErrorHandler> errorHandlers;
    juce::String key;
};

} // namespace kelvane
