#include "support/MessageLoop.h"
#include "support/WindowTestSupport.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <unistd.h>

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

    void end()
    {
        if (pid <= 0)
            return;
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

    const JackSessionTurn turn;
    ASSERT_TRUE(turn.isHeld()) << "another JACK session held the lock for 120 seconds";
    constexpr const char* serverName = "kelvane_device";
    removeLeftoverSemaphores(serverName);
    const ScopedVariable server("JACK_DEFAULT_SERVER", serverName);
    const ScopedVariable noStart("JACK_NO_START_SERVER", "1");
    const ScopedVariable noReservation("JACK_NO_AUDIO_RESERVATION", "1");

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
} // namespace
