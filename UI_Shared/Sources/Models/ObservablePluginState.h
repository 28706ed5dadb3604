#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginState.h"
#include "UI_Shared/Sources/Models/ObservableChannelList.h"
#include "UI_Shared/Sources/Models/ObservableModel.h"
#include "UI_Shared/Sources/Models/PluginState.h"

#include <memory>

namespace UI_Shared
{

// The plug-in state, observed.
class ObservablePluginState : public ObservableModel<ObjCPluginState>,
                              public PluginState<ObservableChannelList>
{
public:
    using ObservableModel<ObjCPluginState>::ObservableModel;

    bool linkBands() const override { return wrapped->linkBands(); }
    void setLinkBands(bool linkBands) override { wrapped->setLinkBands(linkBands); }

    // A new list model, with its own listener, on every read.
    std::shared_ptr<ObservableChannelList> channelList() const override;
};

} // namespace UI_Shared
