/*
 * Adapts one bridged channel to the Channel interface; both accessors go straight to the bridge
 * object, so the LFE flag is never cached here, and a set reaches observers through the engine's
 * change report.
 */
#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannel.h"
#include "UI_Shared/Sources/Models/Channel.h"
#include "UI_Shared/Sources/Models/ObservableModel.h"

namespace UI_Shared
{

// One host channel, observed.
class ObservableChannel : public ObservableModel<ObjCChannel>, public Channel
{
public:
    using ObservableModel<ObjCChannel>::ObservableModel;

    bool isLFE() const override { return wrapped->isLFE(); }
    void setIsLFE(bool isLFE) override { wrapped->setIsLFE(isLFE); }
};

} // namespace UI_Shared
