#include "Standalone/JackDeviceType.h"
#include "support/MessageLoop.h"
#include "support/WindowTestSupport.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// One JACK session at a time for the user, as the host tests take turns
// (tests/hosts/jack_session.sh): servers that start at once share JACK's table
// in shared memory badly.
class JackSessionTurn
{
public:
    JackSessionTurn()
    {
        const auto path = "/tmp/kelvane-jack-sessions-" + std::to_string(::getuid()) + ".lock";
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        for (int i = 0; fd >= 0 && i < 1200; ++i)
        {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            {
                held = true;
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
    }
    ~JackSessionTurn()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isHeld() const { return held; }

private:
    int fd = -1;
    bool held = false;
};

class ScopedVariable
{
public:
    ScopedVariable(const char* variableName, const char* value) : name(variableName)
    {
        if (const auto* before = std::getenv(name))
            previous = std::string(before);
        ::setenv(name, value, 1);
    }
    ~ScopedVariable()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// A private server with the dummy driver (two capture and two playback ports
// of the client "system"), ended with TERM as a user ends one, and by the
// system should the test's process end first (a sanitizer's report ends it).
class DummyJackServer
{
public:
    explicit DummyJackServer(const char* name)
    {
        const char* arguments[]{"setpriv", "--pdeathsig", "TERM", "jackd", "--no-realtime", "-n", name, "-d",
                                "dummy", "-r", "48000", "-p", "128", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "setpriv", &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DummyJackServer() { end(); }

    // Stopped with SIGSTOP, the server hangs: it takes a client's connection
    // but does not answer it.
    void stop() { ::kill(pid, SIGSTOP); }
    void goOn() { ::kill(pid, SIGCONT); }

    void end()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGCONT);
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(100ms);
        if (::waitpid(pid, nullptr, WNOHANG) == 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

private:
    pid_t pid = -1;
};

// JACK reclaims a dead server's semaphores only for a server of the same name:
// with no server running at all, those of this test's server name are left
// over from one that ended under its clients.
void removeLeftoverSemaphores(const juce::String& serverName)
{
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc"), false, "*",
                                                           juce::File::findDirectories))
    {
        const auto command = entry.getFile().getChildFile("comm").loadFileAsString().trim();
        if (command == "jackd" || command == "jackdbus")
            return;
    }
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/dev/shm"), false,
                                                           "jack_sem.*_" + serverName + "_*"))
        entry.getFile().deleteFile();
}

// The test's own dummy server, once its turn among the JACK sessions comes:
// every client of the test reaches it by name and starts no server itself.
struct PrivateServerSession
{
    static constexpr const char* serverName = "kelvane_device";

    PrivateServerSession()
    {
        if (turn.isHeld())
            removeLeftoverSemaphores(serverName);
    }

    const JackSessionTurn turn;
    const ScopedVariable server{"JACK_DEFAULT_SERVER", serverName};
    const ScopedVariable noStart{"JACK_NO_START_SERVER", "1"};
    const ScopedVariable noReservation{"JACK_NO_AUDIO_RESERVATION", "1"};
};

// Lets a stopped server go on after the given time, should a call wait for
// it: the call returns then, and the test sees that it had to.
class ServerGoesOnLater
{
public:
    ServerGoesOnLater(DummyJackServer& server, std::chrono::seconds after)
        : thread(
              [this, &server, after]
              {
                  std::unique_lock lock(mutex);
                  if (!wake.wait_for(lock, after, [this] { return cancelled; }))
                  {
                      wentOn = true;
                      server.goOn();
                  }
              })
    {
    }
    ~ServerGoesOnLater()
    {
        {
            const std::lock_guard lock(mutex);
            cancelled = true;
        }
        wake.notify_all();
        thread.join();
    }
    bool hadToGoOn() const { return wentOn; }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    std::atomic<bool> wentOn{false};
    std::thread thread;
};

struct ListChanges final : juce::AudioIODeviceType::Listener
{
    void audioDeviceListChanged() override { ++count; }
    int count = 0;
};

struct Answers final : kelvane::standalone::JackDeviceType::AnswerListener
{
    void jackServerAnswered(bool answered) override { heard.push_back(answered); }
    std::vector<bool> heard;
};

struct CountingCallback final : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numOutputs; ++i)
            juce::FloatVectorOperations::clear(outputs[i], numSamples);
        ++blocks;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> blocks{0};
};

// Each time a JACK server comes back, the Standalone opens its JACK device
// again; the device works out which of its ports are connected, on the
// message thread, while the server already runs its audio callback, which
// reads them. Over repeated server ends and reopenings the device plays on
// the channels asked for. (The ThreadSanitizer run of this test sees whether
// the two threads share those channels without a data race.)
TEST(JackDeviceTest, ItsActiveChannelsChangeWhileItPlaysWithoutARace)
{
    if (!kelvane::test::onPath("jackd"))
        GTEST_SKIP() << "needs jackd (scripts/setup installs jackd2)";

    const PrivateServerSession session;
    ASSERT_TRUE(session.turn.isHeld()) << "another JACK session held the lock for 120 seconds";
    const auto* serverName = PrivateServerSession::serverName;

    std::unique_ptr<juce::AudioIODeviceType> type(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    ASSERT_NE(type, nullptr);

    juce::BigInteger channels;
    channels.setRange(0, 2, true);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        DummyJackServer jackd(serverName);

        const auto listed = [&]
        {
            type->scanForDevices();
            return type->getDeviceNames(false).contains("system");
        };
        if (round == 0 && !kelvane::test::pumpUntil(listed, 30s))
            GTEST_SKIP() << "the JACK server did not start (no JACK library?)";
        ASSERT_TRUE(kelvane::test::pumpUntil(listed, 30s));

        std::unique_ptr<juce::AudioIODevice> device(type->createDevice("system", "system"));
        ASSERT_NE(device, nullptr);
        CountingCallback callback;

        // Opened twice: once as it joins, once more as when its settings change.
        for (int opening = 0; opening < 2; ++opening)
        {
            ASSERT_EQ(device->open(channels, channels, 48000, 128), juce::String());
            device->start(&callback);
            const auto before = callback.blocks.load();
            ASSERT_TRUE(kelvane::test::pumpUntil([&] { return callback.blocks > before + 20; }, 30s));
            EXPECT_EQ(device->getActiveOutputChannels(), channels);
            EXPECT_EQ(device->getActiveInputChannels(), channels);
            if (opening == 0)
                device->close();
        }

        jackd.end();
        ASSERT_TRUE(kelvane::test::pumpUntil([&] { return !device->isPlaying(); }, 30s));
        device.reset();
    }
}

// The Standalone's JACK type asks its server off the message thread before it
// looks for devices or makes one. A server that hangs holds neither a look
// nor the making of a device on the message thread: the devices of its last
// answer stay listed, and no device is made while a question waits. Its
// answers list the server's devices, none once it has ended, and tell the
// type's listeners (the framework's device manager and settings) when the
// lists change.
TEST(JackDeviceTypeTest, ItsServerHangingHoldsNeitherALookNorADevice)
{
    if (!kelvane::test::onPath("jackd"))
        GTEST_SKIP() << "needs jackd (scripts/setup installs jackd2)";

    const PrivateServerSession session;
    ASSERT_TRUE(session.turn.isHeld()) << "another JACK session held the lock for 120 seconds";
    const auto* serverName = PrivateServerSession::serverName;

    kelvane::standalone::JackMessages messages;
    auto type = kelvane::standalone::JackDeviceType::make(messages);
    ASSERT_NE(type, nullptr);
    ListChanges listChanges;
    Answers answers;
    type->addListener(&listChanges);
    type->addAnswerListener(&answers);

    DummyJackServer jackd(serverName);
    const auto lists = [&](bool system) { return type->getDeviceNames(false).contains("system") == system; };
    // Each look asks again once the last question has its answer.
    const auto listed = [&]
    {
        type->scanForDevices();
        return lists(true);
    };
    if (!kelvane::test::pumpUntil(listed, 30s))
        GTEST_SKIP() << "the JACK server did not start (no JACK library?)";
    // The last look asked again: no device is made until that question has its answer.
    EXPECT_EQ(type->createDevice("system", "system"), nullptr);
    const auto heardWhenListed = answers.heard.size();
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return answers.heard.size() > heardWhenListed; }, 30s));
    EXPECT_TRUE(answers.heard.back());
    EXPECT_EQ(listChanges.count, 1);
    std::unique_ptr<juce::AudioIODevice> device(type->createDevice("system", "system"));
    EXPECT_NE(device, nullptr) << "no device while the server's last answer stands";
    device.reset();

    jackd.stop();
    {
        const ServerGoesOnLater watchdog(jackd, 10s);
        const auto heardBefore = answers.heard.size();
        type->scanForDevices();
        EXPECT_TRUE(lists(true)) << "the devices of the last answer are kept while the server hangs";
        device.reset(type->createDevice("system", "system"));
        EXPECT_EQ(device, nullptr) << "a device made while a question waits for the hung server";
        kelvane::test::pumpFor(200ms);
        EXPECT_EQ(answers.heard.size(), heardBefore);
        EXPECT_FALSE(watchdog.hadToGoOn()) << "the message thread waited for the hung server";
    }
    device.reset();

    // Once the server goes on, the question waiting answers; the lists are the same.
    const auto heardWhileStopped = answers.heard.size();
    jackd.goOn();
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return answers.heard.size() > heardWhileStopped; }, 30s));
    EXPECT_TRUE(answers.heard.back());
    EXPECT_EQ(listChanges.count, 1);
    device.reset(type->createDevice("system", "system"));
    EXPECT_NE(device, nullptr);
    device.reset();

    // The server ended: the next answer lists nothing, and says so.
    jackd.end();
    const auto gone = [&]
    {
        type->scanForDevices();
        return lists(false);
    };
    ASSERT_TRUE(kelvane::test::pumpUntil(gone, 30s));
    EXPECT_FALSE(answers.heard.back());
    EXPECT_EQ(listChanges.count, 2);
    EXPECT_EQ(type->createDevice("system", "system"), nullptr);
    // The last look asked again. A process that ends while one of its threads
    // opens a JACK client can leave JACK's metadata database locked for every
    // JACK program of the user: the answer is waited for.
    const auto heardWhenGone = answers.heard.size();
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return answers.heard.size() > heardWhenGone; }, 30s));

    type->removeAnswerListener(&answers);
    type->removeListener(&listChanges);
}
} // namespace
