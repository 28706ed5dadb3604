/*
 * Presents the bridged channel list as a bidirectional collection over positions 0 to size, with
 * the size read from the bridge each time. It also decides which channels may change their LFE
 * flag.
 */
#include "UI_Shared/Sources/Models/ObservableChannelList.h"

#include "JUCEWrappers/Swift/Factory.h"

namespace UI_Shared
{

QuarnBasics::Int ObservableChannelList::endIndex() const
{
    return wrapped->size();
}

QuarnBasics::Int ObservableChannelList::indexAfter(QuarnBasics::Int position) const
{
    // From the last position, size - 1, this steps to size, the end index; stepping past the end
    // fails.
    KELVANE_PRECONDITION(position < wrapped->size(), "no channel after the end of the list");
    return position + 1;
}

QuarnBasics::Int ObservableChannelList::indexBefore(QuarnBasics::Int position) const
{
    KELVANE_PRECONDITION(position >= 0, "no channel before a negative position");
    return position - 1;
}

std::shared_ptr<ObservableChannel> ObservableChannelList::channel(QuarnBasics::Int position) const
{
    KELVANE_PRECONDITION(position >= 0 && position < wrapped->size(), "channel position out of the list");
    // Every call makes a new model with a new listener, so two calls for one position give two
    // separate observers.
    return std::make_shared<ObservableChannel>(wrapped->at(position),
                                               JUCEWrappersSwift::Factory::shared().makeObjCChangeListener());
}

void ObservableChannelList::addChannel(bool isLFE)
{
    wrapped->addChannel(isLFE);
}

bool ObservableChannelList::canChangeIsLFE(QuarnBasics::Int ch) const
{
    KELVANE_PRECONDITION(ch >= 0 && ch < wrapped->size(), "channel position out of the list");
    // An LFE channel may always become full-range.
    if (channel(ch)->isLFE())
        return true;

    // The count includes `ch` itself, so more than two means at least two others remain: three
    // full-range channels allow the change, two do not.
    int fullRange = 0;
    for (QuarnBasics::Int position = 0; position < wrapped->size(); ++position)
        if (!channel(position)->isLFE())
            ++fullRange;
    return fullRange > 2;
}

} // namespace UI_Shared
