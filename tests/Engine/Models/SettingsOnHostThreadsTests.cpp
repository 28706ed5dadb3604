// Instances that a host deletes on threads of its own, holding nothing, while
// the message thread's rounds reach every instance of the file: nothing of an
// instance that goes is called once it has begun to go, and no box of it
// stays up. The thread sanitizer run sees a call that overlaps the going.

#include "SynchronizerTestSupport.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace
{

using kelvane::test::pumpUntil;
using kelvane::test::storageWith;
using kelvane::test::store;
using kelvane::test::SynchronizerTest;
namespace IDs = kelvane::IDs;

constexpr int goings = 120;

// Every box of the test with how often it was closed. Relaxed on purpose: it
// orders nothing between the threads, so it hides no race of the code.
struct Boxes
{
    kelvane::GenericErrorHandler::Presenter presenter()
    {
        return [this](const juce::String&, const juce::String&) -> kelvane::GenericErrorHandler::Closer
        {
            const auto index = shown.fetch_add(1, std::memory_order_relaxed);
            if (index >= static_cast<int>(closes.size()))
                return {};
            return [this, index]
            { closes[static_cast<std::size_t>(index)].fetch_add(1, std::memory_order_relaxed); };
        };
    }

    std::atomic<int> shown{0};
    std::array<std::atomic<int>, 4 * goings> closes{};
};

// One instance with a model of its own, without change messages: what goes
// on a host's thread is the synchroniser's, not a model's.
struct Member
{
    Member(const juce::File& file, const juce::String& lockName, Boxes& boxes)
        : synchronizer(model, file, kelvane::test::key, lockName, boxes.presenter())
    {
    }

    kelvane::ValueTreeObject model{juce::ValueTree(IDs::sharedStorage)};
    kelvane::GenericValueTreeFileSynchronizer synchronizer;
};

// A handler of the instance's owner, which goes on the host's thread just
// before the instance.
struct OwnersHandler : kelvane::ValueTreeFileSynchronizer::IErrorHandler
{
    void fileLoadError(const kelvane::FileIOUtils::ErrorInfo&) override {}
    void fileSaveError(const kelvane::FileIOUtils::ErrorInfo&) override {}
};

// Each time: an instance made on the message thread over a file that cannot
// be read shows the failing spell's box; a host's thread deletes it while the
// message thread mends the file and another instance's read ends the spell,
// which tells the instances that were told of it, and hands them the file's
// settings when it holds some.
TEST_F(SynchronizerTest, AnInstanceDeletedOnAHostsThreadIsNotCalledWhileItGoes)
{
    for (const bool ownersHandler : {false, true})
    {
        SCOPED_TRACE(ownersHandler ? "with a handler of its owner's" : "with its own handler only");
        const kelvane::test::LogCapture log; // each spell's line
        Boxes boxes;
        auto staying = std::make_unique<Member>(file, lockName, boxes);
        for (int i = 0; i < goings; ++i)
        {
            ASSERT_TRUE(file.createDirectory());
            auto going = std::make_unique<Member>(file, lockName, boxes);
            std::unique_ptr<OwnersHandler> handler;
            if (ownersHandler)
            {
                handler = std::make_unique<OwnersHandler>();
                going->synchronizer.addErrorHandler(handler.get());
            }
            ASSERT_TRUE(file.deleteRecursively());
            if (i % 2 == 0)
                store(file, storageWith(i % 4 == 0 ? "level" : "soundField", juce::String(i)));

            // The host's thread sets off as the message thread's round does;
            // relaxed, so that it orders nothing either.
            std::atomic<bool> go{false}, gone{false};
            std::thread host(
                [&]
                {
                    while (!go.load(std::memory_order_relaxed))
                        std::this_thread::yield();
                    if (handler != nullptr)
                    {
                        going->synchronizer.removeErrorHandler(handler.get());
                        handler.reset();
                    }
                    going.reset();
                    gone = true;
                });

            go.store(true, std::memory_order_relaxed);
            staying->synchronizer.updateValueTreeIfNeeded();

            const bool ended = pumpUntil([&] { return gone.load(); });
            host.join();
            ASSERT_TRUE(ended);
            ASSERT_TRUE(file.deleteFile());
        }
        staying.reset();

        // Every box was shown by an instance that has gone since: each closed
        // once, by the spell's end or by its instance going.
        const int shown = boxes.shown.load();
        ASSERT_GE(shown, goings / 2);
        ASSERT_LE(shown, static_cast<int>(boxes.closes.size()));
        for (int b = 0; b < shown; ++b)
            EXPECT_EQ(boxes.closes[static_cast<std::size_t>(b)].load(), 1) << "box " << b;
    }
}

} // namespace
