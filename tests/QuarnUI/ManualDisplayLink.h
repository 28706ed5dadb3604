#pragma once

#include "Platform/DisplayLink.h"

#include <memory>

namespace kelvane::test
{

// A display link that ticks only when the test says so, on the test's thread.
// `state` outlives the link, so a test can still look after the link is gone.
class ManualDisplayLink : public DisplayLink
{
public:
    struct State
    {
        bool made = false;
        bool running = false;
        bool stopped = false;
        int ticks = 0;
        int lastResult = 0;
    };

    explicit ManualDisplayLink(std::shared_ptr<State> sharedState) : state(std::move(sharedState))
    {
        state->made = true;
    }
    ~ManualDisplayLink() override { state->running = false; }

    void setOutputCallback(OutputHandler outputHandler, void* outputContext) override
    {
        handler = outputHandler;
        context = outputContext;
    }
    void start() override { state->running = true; }
    void stop() override
    {
        state->running = false;
        state->stopped = true;
    }
    bool isRunning() const override { return state->running; }

    // One refresh; nothing while stopped, as a real link.
    void tick()
    {
        if (!state->running || handler == nullptr)
            return;
        ++state->ticks;
        state->lastResult = handler(*this, 0.0, 0.0, context);
    }

    // A factory for the manager that hands the test the link it made.
    static auto factory(std::shared_ptr<State> sharedState, ManualDisplayLink** made)
    {
        return [sharedState, made]() -> std::unique_ptr<DisplayLink>
        {
            auto link = std::make_unique<ManualDisplayLink>(sharedState);
            *made = link.get();
            return link;
        };
    }

    std::shared_ptr<State> state;
    OutputHandler handler = nullptr;
    void* context = nullptr;
};

} // namespace kelvane::test
