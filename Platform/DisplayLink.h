#pragma once

#include <memory>

namespace kelvane
{

// Our stand-in for a display link: something that calls one output handler once
// per display refresh, on a thread of its own, between start() and stop().
// stop() returns only when no handler call is running any more, so the context
// may be freed right after it.
class DisplayLink
{
public:
    // The handler: the link, the clock reading of this refresh and of the frame it
    // prepares (seconds), and the context registered with it. Returns 0 on success.
    using OutputHandler = int (*)(DisplayLink& link, double now, double outputTime, void* context);

    // The answer of an output handler that was given no context.
    static constexpr int generalError = -6660;

    virtual ~DisplayLink() = default;

    // The context is not owned.
    virtual void setOutputCallback(OutputHandler handler, void* context) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // A link at the refresh rate of the main display (60 Hz when it is unknown),
    // not yet started; null when none can be made.
    static std::unique_ptr<DisplayLink> createWithActiveDisplays();

    // The main display's refresh rate in hertz, or 60 when it is unknown. Asks the
    // desktop only on the message thread.
    static double activeDisplayRefreshRate();
};

// A display link driven by a high-resolution clock on its own thread.
class ThreadDisplayLink : public DisplayLink
{
public:
    explicit ThreadDisplayLink(double refreshRateHz);
    ~ThreadDisplayLink() override;

    void setOutputCallback(OutputHandler handler, void* context) override;
    void start() override;
    void stop() override;
    bool isRunning() const override;

    double refreshRate() const noexcept { return rate; }

private:
    class Worker;
    double rate;
    OutputHandler outputHandler = nullptr;
    void* outputContext = nullptr;
    std::unique_ptr<Worker> worker;
};

} // namespace kelvane
