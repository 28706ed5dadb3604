/*
 * Each read wraps the bridge's current channel list in a new model that has a change listener of
 * its own.
 */
#include "UI_Shared/Sources/Models/ObservablePluginState.h"

#include "JUCEWrappers/Swift/Factory.h"

namespace UI_Shared
{

std::shared_ptr<ObservableChannelList> ObservablePluginState::channelList() const
{
    auto list = wrapped->channelList();
    return std::make_shared<ObservableChannelList>(
        std::move(list), JUCEWrappersSwift::Factory::shared().makeObjCChangeListener());
}

} // namespace UI_Shared
