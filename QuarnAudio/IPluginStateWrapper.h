/*
 * Declares the bridge object for the plug-in state model. Watching, text form and listeners come
 * from ModelWrapper. The constructor is private, so create is the only way to get one, as a shared
 * pointer.
 */
#pragma once

#include "Engine/Models/IPluginState.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginState.h"
#include "QuarnAudio/ModelWrapper.h"

#include <memory>

namespace kelvane
{

// The plug-in instance's state model, watched.
class IPluginStateWrapper : public ModelWrapper<IPluginState>, public virtual UI_Shared::ObjCPluginState
{
public:
    // Null for a missing model.
    static std::shared_ptr<IPluginStateWrapper> create(IPluginState* state);

    juce::String concreteType() override;
    bool linkBands() override;
    void setLinkBands(bool linkBands) override;
    std::shared_ptr<UI_Shared::ObjCChannelList> channelList() override;

private:
    explicit IPluginStateWrapper(IPluginState* state) : ModelWrapper(state) {}
};

} // namespace kelvane
