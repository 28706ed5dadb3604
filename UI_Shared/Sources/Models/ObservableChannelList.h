#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannelList.h"
#include "UI_Shared/Sources/Models/ChannelList.h"
#include "UI_Shared/Sources/Models/ObservableChannel.h"
#include "UI_Shared/Sources/Models/ObservableModel.h"

#include <memory>

namespace UI_Shared
{

// The plug-in state's channels, observed. The size is read anew on every use;
// each element is a new channel model with a listener of its own.
class ObservableChannelList : public ObservableModel<ObjCChannelList>, public ChannelList
{
public:
    using ObservableModel<ObjCChannelList>::ObservableModel;

    QuarnBasics::Int endIndex() const override;
    QuarnBasics::Int indexAfter(QuarnBasics::Int position) const override;
    QuarnBasics::Int indexBefore(QuarnBasics::Int position) const override;
    std::shared_ptr<Channel> element(QuarnBasics::Int position) const override { return channel(position); }

    // A position outside 0 to size - 1 is a programming error.
    std::shared_ptr<ObservableChannel> channel(QuarnBasics::Int position) const;

    void addChannel(bool isLFE) override;

    // Whether the user may flip the LFE flag of channel `ch`: an LFE channel always
    // may; a full-range one only while two other full-range channels remain.
    bool canChangeIsLFE(QuarnBasics::Int ch) const;
};

} // namespace UI_Shared
