/*
 * Forwards each count of the followed source to the announcer's subject on the message thread.
 * Counts made there are sent at once. Others are posted, and each is sent only if it is still the
 * latest numbered count. None is sent once the announcer is gone.
 */
#include "QuarnUI/Sources/Services/ChannelCountHop.h"

#include <juce_events/juce_events.h>

namespace QuarnUI
{

ChannelCountHop::ChannelCountHop() = default;

ChannelCountHop::~ChannelCountHop()
{
    // Waits for a notice being handled on another thread.
    subscription.cancel();
}

void ChannelCountHop::follow(const QuarnBasics::AnyPublisher<QuarnBasics::Int>& source)
{
    std::weak_ptr<Announcer> weakAnnouncer = announcer;
    subscription = source.sink(
        [weakAnnouncer, notices = latestNotice](const QuarnBasics::Int& count)
        {
            // Numbers start at 1: if counts 1 and 2 are posted, the first finds the counter at 2
            // when it runs and is dropped.
            const auto notice = notices->fetch_add(1) + 1;
            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                if (auto target = weakAnnouncer.lock())
                    target->counts.send(count);
                return;
            }
            juce::MessageManager::callAsync(
                [weakAnnouncer, notices, notice, count]
                {
                    // A later notice makes this one stale.
                    if (notices->load() != notice)
                        return;
                    if (auto target = weakAnnouncer.lock())
                        target->counts.send(count);
                });
        });
}

QuarnBasics::AnyPublisher<QuarnBasics::Int> ChannelCountHop::publisher() const
{
    return announcer->counts.eraseToAnyPublisher();
}

} // namespace QuarnUI
