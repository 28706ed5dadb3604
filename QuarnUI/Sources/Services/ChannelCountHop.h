#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace QuarnUI
{

// Brings channel-count notices onto the message thread. The engine announces a
// new count on the thread that prepares it; interface state may only change on
// the message thread. Notices made on the message thread pass at once; others
// are posted there, and of several posted ones only the latest is announced.
// Nothing is announced once the hop is gone.
class ChannelCountHop
{
public:
    ChannelCountHop();
    ~ChannelCountHop();

    ChannelCountHop(const ChannelCountHop&) = delete;
    ChannelCountHop& operator=(const ChannelCountHop&) = delete;

    // Follows one source (a later call replaces it).
    void follow(const QuarnBasics::AnyPublisher<QuarnBasics::Int>& source);

    // The counts, on the message thread; nothing is replayed to a new subscriber.
    QuarnBasics::AnyPublisher<QuarnBasics::Int> publisher() const;

private:
    struct Announcer
    {
        QuarnBasics::PassthroughSubject<QuarnBasics::Int> counts;
    };

    std::shared_ptr<Announcer> announcer = std::make_shared<Announcer>();
    std::shared_ptr<std::atomic<std::uint64_t>> latestNotice =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    QuarnBasics::AnyCancellable subscription;
};

} // namespace QuarnUI
