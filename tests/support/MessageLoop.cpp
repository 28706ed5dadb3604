#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace kelvane::test
{

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        messageManager->runDispatchLoopUntil(1);
    }
    return true;
}

void pumpFor(std::chrono::milliseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    auto* messageManager = juce::MessageManager::getInstance();
    while (std::chrono::steady_clock::now() < deadline)
        messageManager->runDispatchLoopUntil(1);
}

void pumpPending()
{
    // A marker posted now is delivered after everything queued before it;
    // a few rounds also deliver what those messages posted.
    for (int round = 0; round < 3; ++round)
    {
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([delivered] { delivered->store(true); });
        pumpUntil([&] { return delivered->load(); });
    }
}

} // namespace kelvane::test
