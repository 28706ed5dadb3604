// A second plug-in instance for the settings tests, in a process of its own.
// Its locks are kept in the folder KELVANE_TEST_LOCK_FOLDER names, if any.
//
//   SettingsPeer follow <file> <key> <lock> [visualizer]
//       keeps a shared storage in step with the file and prints
//       "visualizer <text>" on every change of its tree; sets the given
//       visualiser once it is ready ("ready <text>").
//   SettingsPeer hammer <file> <key> <lock> <count> <tag>
//       changes the stored version <count> times, each a full save.
//   SettingsPeer lock-log <lock> <log> <count>
//       enters the lock <count> times and logs "enter <pid>", "exit <pid>".
//   SettingsPeer hold <file> <key> <lock> <visualizer>
//       writes a tree with the visualiser and the version "peer" under the
//       lock, prints "holding" and keeps the lock until it is ended.
//   SettingsPeer close-owing <file> <key> <lock> <version> <ms> [plugin] [until]
//       starts an instance, sets the version (as the user would, or with
//       "plugin" as the plug-in writes it when made), closes the instance,
//       prints "closed", runs its message loop for <ms> and prints "done"
//       before the framework shuts down. Given a file <until>, a failed save
//       waits an hour for its retry, and the loop runs until that file
//       exists instead: what is owed is left to the last attempt.
//   SettingsPeer save-unprivileged <file>
//       saves a tree as an ordinary user (dropping root) and prints its code
//       and info ("code <n> <info>").
//   SettingsPeer load-unprivileged <file>
//       reads the file as an ordinary user and prints the same.
//   SettingsPeer limited <file> <key> <lock> <limit in bytes>
//       with SIGXFSZ at its default, as most hosts leave it, and the
//       file-size limit: starts an instance, sets the visualiser to "level",
//       prints what the file then holds ("file holds <visualizer>"), lifts
//       the limit and runs its message loop until the change is in the file
//       ("saved") or half a minute has passed ("not saved").

#include "Engine/Models/IDs.h"
#include "Engine/Models/SettingsFailureSpells.h"
#include "Engine/Models/ValueTreeFileSynchronizer.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "Platform/SharedInterProcessLock.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace
{

struct PrintingHandler : kelvane::ValueTreeFileSynchronizer::IErrorHandler
{
    void fileLoadError(const kelvane::FileIOUtils::ErrorInfo& e) override
    {
        std::cout << "load-error " << e.code << " " << e.info << std::endl;
    }
    void fileSaveError(const kelvane::FileIOUtils::ErrorInfo& e) override
    {
        std::cout << "save-error " << e.code << " " << e.info << std::endl;
    }
};

struct PrintingListener : juce::ChangeListener
{
    explicit PrintingListener(kelvane::ValueTreeSharedStorage& s) : storage(s) {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        std::cout << "visualizer " << storage.state[kelvane::IDs::currentVisualizer].toString() << std::endl;
    }
    kelvane::ValueTreeSharedStorage& storage;
};

// A shared storage kept in step with the file <args[2]>, key <args[3]>, lock <args[4]>.
struct Instance
{
    explicit Instance(const juce::StringArray& args)
        : synchronizer{storage, juce::File(args[2]), args[3], args[4]}
    {
        synchronizer.addErrorHandler(&handler);
    }

    ~Instance() { synchronizer.removeErrorHandler(&handler); }

    juce::ValueTree tree{kelvane::IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};
    PrintingHandler handler;
    kelvane::ValueTreeFileSynchronizer synchronizer;
};

int follow(const juce::StringArray& args)
{
    Instance instance{args};
    auto& storage = instance.storage;
    const auto& tree = instance.tree;
    instance.synchronizer.updateValueTreeIfNeeded();

    PrintingListener listener{storage};
    storage.addChangeListener(&listener);
    std::cout << "ready " << tree[kelvane::IDs::currentVisualizer].toString() << std::endl;

    if (args.size() > 5)
        storage.setCurrentVisualizer(kelvane::VisualizerConverter::fromString(args[5]));

    // The test ends this process; the limit only guards against a lost one.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300000);
    storage.removeChangeListener(&listener);
    return 0;
}

int hammer(const juce::StringArray& args)
{
    Instance instance{args};

    // Large values make every write take long enough to be caught halfway.
    const auto padding = juce::String::repeatedString("0123456789", 4000);
    const int count = args[5].getIntValue();
    for (int i = 0; i < count; ++i)
        instance.storage.setPluginVersion(args[6] + juce::String(i) + padding);

    std::cout << "done" << std::endl;
    return 0;
}

void append(int fd, const juce::String& line)
{
    const auto text = line + "\n";
    [[maybe_unused]] const auto written = ::write(fd, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

int lockLog(const juce::StringArray& args)
{
    kelvane::SharedInterProcessLock lock{args[2]};
    const int fd = ::open(args[3].toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    const auto pid = juce::String(static_cast<int>(::getpid()));
    for (int i = 0, count = args[4].getIntValue(); i < count; ++i)
    {
        const kelvane::SharedInterProcessLock::ScopedLock held(lock);
        append(fd, "enter " + pid);
        juce::Thread::sleep(1);
        append(fd, "exit " + pid);
    }
    ::close(fd);
    std::cout << "done" << std::endl;
    return 0;
}

int hold(const juce::StringArray& args)
{
    kelvane::SharedInterProcessLock lock{args[4]};
    lock.enter();
    juce::ValueTree tree{kelvane::IDs::sharedStorage};
    tree.setProperty(kelvane::IDs::currentVisualizer, args[5], nullptr);
    tree.setProperty(kelvane::IDs::pluginVersion, "peer", nullptr);
    const auto result = kelvane::ValueTreeUtils::saveValueTree(
        juce::File(args[2]), tree,
        {std::make_shared<kelvane::FileIOUtils::BlowFishEncryptionTranslator>(args[3])});
    std::cout << (result.isError() ? "error" : "holding") << std::endl;
    // A peer that hangs: the test ends it.
    juce::Thread::sleep(300000);
    lock.exit();
    return 0;
}

std::chrono::milliseconds anHour(std::chrono::milliseconds)
{
    return std::chrono::hours(1);
}

int closeOwing(const juce::StringArray& args)
{
    const juce::File until = args.size() > 8 ? juce::File(args[8]) : juce::File();
    if (until != juce::File())
        kelvane::SettingsFailureSpells::saveRetrySeam = &anHour;
    {
        Instance instance{args};
        instance.synchronizer.updateValueTreeIfNeeded();
        if (args[7] == "plugin")
            instance.synchronizer.changeAsThePlugIn([&] { instance.storage.setPluginVersion(args[5]); });
        else
            instance.storage.setPluginVersion(args[5]);
    }
    std::cout << "closed" << std::endl;
    if (until != juce::File())
        for (int i = 0; i < 1500 && !until.exists(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    else
        juce::MessageManager::getInstance()->runDispatchLoopUntil(args[6].getIntValue());
    std::cout << "done" << std::endl;
    return 0;
}

bool dropRoot()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
    {
        std::cout << "cannot drop privileges" << std::endl;
        return false;
    }
    return true;
}

void print(const kelvane::FileIOUtils::ErrorInfo& result)
{
    std::cout << "code " << result.code << " " << result.info << std::endl;
}

int saveUnprivileged(const juce::StringArray& args)
{
    if (!dropRoot())
        return 2;
    juce::ValueTree tree{kelvane::IDs::sharedStorage};
    tree.setProperty(kelvane::IDs::currentVisualizer, "soundField", nullptr);
    print(kelvane::ValueTreeUtils::saveValueTree(juce::File(args[2]), tree));
    return 0;
}

int loadUnprivileged(const juce::StringArray& args)
{
    if (!dropRoot())
        return 2;
    const auto loaded = kelvane::ValueTreeUtils::loadValueTree(juce::File(args[2]));
    const auto* error = std::get_if<kelvane::FileIOUtils::ErrorInfo>(&loaded);
    print(error != nullptr ? *error : kelvane::FileIOUtils::ErrorInfo{});
    return 0;
}

juce::String storedVisualizer(const juce::StringArray& args)
{
    const auto loaded = kelvane::ValueTreeUtils::loadValueTree(
        juce::File(args[2]), {std::make_shared<kelvane::FileIOUtils::BlowFishEncryptionTranslator>(args[3])});
    const auto* tree = std::get_if<juce::ValueTree>(&loaded);
    return tree != nullptr ? (*tree)[kelvane::IDs::currentVisualizer].toString() : juce::String("an error");
}

int limited(const juce::StringArray& args)
{
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    const rlimit limit{static_cast<rlim_t>(args[5].getLargeIntValue()), unlimited.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
    {
        std::cout << "cannot limit" << std::endl;
        return 2;
    }

    Instance instance{args};
    instance.synchronizer.updateValueTreeIfNeeded();
    instance.storage.setCurrentVisualizer(kelvane::Visualizer::level);
    std::cout << "file holds " << storedVisualizer(args) << std::endl;

    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        if (storedVisualizer(args) == "level")
        {
            std::cout << "saved" << std::endl;
            return 0;
        }
    }
    std::cout << "not saved" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args(argv, argc);
    const auto& mode = args[1];
    // The tests' own folder of locks, when the tests run in one.
    if (const auto* locks = std::getenv("KELVANE_TEST_LOCK_FOLDER"))
        kelvane::SharedInterProcessLock::setTemporaryFolder(juce::File(juce::CharPointer_UTF8(locks)));

    if (mode == "follow" && args.size() >= 5)
        return follow(args);
    if (mode == "hammer" && args.size() >= 7)
        return hammer(args);
    if (mode == "lock-log" && args.size() >= 5)
        return lockLog(args);
    if (mode == "hold" && args.size() >= 6)
        return hold(args);
    if (mode == "close-owing" && args.size() >= 7)
        return closeOwing(args);
    if (mode == "save-unprivileged" && args.size() >= 3)
        return saveUnprivileged(args);
    if (mode == "load-unprivileged" && args.size() >= 3)
        return loadUnprivileged(args);
    if (mode == "limited" && args.size() >= 6)
        return limited(args);

    std::cerr << "unknown command" << std::endl;
    return 1;
}
