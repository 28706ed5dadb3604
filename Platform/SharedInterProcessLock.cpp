/*
 * Turns each lock name into a single folder entry and shares one ProcessWideLock among all objects
 * whose names come to the same file, through a registry of weak pointers under its own mutex.
 * Entering and exiting are forwarded to that shared part, with time-outs turned into steady-clock
 * deadlines. Lock files live in a folder named after the effective user id, under a temporary
 * folder that a separate mutex guards.
 */
#include "Platform/SharedInterProcessLock.h"

#include "Platform/ProcessWideLock.h"

#include <unistd.h>

#include <map>
#include <mutex>

namespace kelvane
{

namespace
{
std::mutex folderMutex;
juce::File& temporaryFolder()
{
    static juce::File folder("/tmp");
    return folder;
}

// The name as one entry of the folder.
juce::String fileNameFor(const juce::String& name)
{
    // Slashes become underscores so the name stays one entry; an empty name, "." or ".." gets a
    // leading underscore, so "" becomes "_" and ".." becomes "_..", never the folder itself or its
    // parent.
    const auto fileName = name.replaceCharacter('/', '_');
    return fileName.isEmpty() || fileName == "." || fileName == ".." ? "_" + fileName : fileName;
}

std::mutex registryMutex;
std::map<juce::String, std::weak_ptr<ProcessWideLock>>& registry()
{
    static std::map<juce::String, std::weak_ptr<ProcessWideLock>> locks;
    return locks;
}
} // namespace

SharedInterProcessLock::SharedInterProcessLock(const juce::String& lockName) : name(lockName)
{
    // Names that come to one file share one part: closing any handle of a
    // file releases the process's lock on it.
    const std::lock_guard<std::mutex> guard(registryMutex);
    const auto fileName = fileNameFor(name);
    // A new file name gets an empty weak pointer here, so lock() yields null and a new shared part
    // is made.
    auto& slot = registry()[fileName];
    shared = slot.lock();
    if (shared == nullptr)
    {
        shared = std::make_shared<ProcessWideLock>(name, fileName);
        slot = shared;
    }
}

SharedInterProcessLock::~SharedInterProcessLock()
{
    const std::lock_guard<std::mutex> guard(registryMutex);
    // Dropping this object's reference first means expired() below is true only when no other
    // object of the same file remains. The entry is then erased, so the registry does not keep
    // dead names.
    shared.reset();
    const auto it = registry().find(fileNameFor(name));
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
}

bool SharedInterProcessLock::enter()
{
    // An empty deadline asks for a wait without time-out.
    return shared->enter(std::nullopt, nullptr) == Entry::held;
}

bool SharedInterProcessLock::tryEnter(std::chrono::milliseconds timeout)
{
    return attempt(timeout) == Entry::held;
}

SharedInterProcessLock::Entry SharedInterProcessLock::attempt(std::chrono::milliseconds timeout,
                                                              juce::String* problem)
{
    // The relative time-out becomes an absolute deadline, e.g. 500 ms means now plus 500 ms on the
    // steady clock.
    return shared->enter(SystemFileLock::Clock::now() + timeout, problem);
}

void SharedInterProcessLock::exit()
{
    shared->exit();
}

juce::File SharedInterProcessLock::getFile(const juce::String& name)
{
    return getUserFolder().getChildFile(fileNameFor(name));
}

juce::File SharedInterProcessLock::getUserFolder()
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    return temporaryFolder().getChildFile("kelvane-locks-" +
                                          juce::String(static_cast<juce::int64>(::geteuid())));
}

void SharedInterProcessLock::setTemporaryFolder(const juce::File& folder)
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    temporaryFolder() = folder;
}

juce::File SharedInterProcessLock::getTemporaryFolder()
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    return temporaryFolder();
}

} // namespace kelvane
