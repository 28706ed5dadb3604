#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/QuarnAudioSwift_ObjCObjectFactory.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "Platform/Router/Navigator.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "UI_LiteAndStandard/Sources/PluginProcessorWrapper.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "UI_Shared/Sources/Models/ObservableSharedStorage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_LiteAndStandard
{
class ContentView;
}

namespace QuarnUI
{
class HoverTooltips;
class ProToolsWindowActivationArea;
} // namespace QuarnUI

namespace Lumbrell_PluginView
{

// The entry view of the Lite and Standard editions, which the engine's editor
// hosts over its whole surface. It installs the object factory before it makes
// any bridge object, builds the observable models and the navigator at "/",
// and hosts the content view under our look-and-feel, with a tooltip window
// while the pointer is over it.
// Every opening of the window makes a new one; nothing of it outlives it.
class PluginViewLiteAndStandard : public juce::Component
{
public:
    PluginViewLiteAndStandard(juce::Rectangle<int> frame,
                              std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor,
                              const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& factory);
    ~PluginViewLiteAndStandard() override;

    Router::Navigator& navigator() noexcept { return router; }
    UI_Shared::ObservableSharedStorage& sharedStorage() noexcept { return *sharedStorageModel; }
    UI_Shared::ObservablePluginState& pluginState() noexcept { return *pluginStateModel; }
    UI_LiteAndStandard::PluginProcessorWrapper& processor() noexcept { return *processorWrapper; }
    UI_LiteAndStandard::ContentView& contentView() noexcept { return *content; }
    QuarnUI::ProToolsWindowActivationArea& activationArea() noexcept { return *activation; }
    QuarnUI::HoverTooltips& hoverTooltips() noexcept { return *tooltips; }

    void resized() override;

private:
    // Declared first: the look-and-feel outlives every component that uses it.
    QuarnUI::QuarnLookAndFeel lookAndFeel;
    std::unique_ptr<UI_Shared::ObservableSharedStorage> sharedStorageModel;
    Router::Navigator router;
    std::unique_ptr<UI_LiteAndStandard::PluginProcessorWrapper> processorWrapper;
    std::unique_ptr<UI_Shared::ObservablePluginState> pluginStateModel;
    std::unique_ptr<UI_LiteAndStandard::ContentView> content;
    std::unique_ptr<QuarnUI::ProToolsWindowActivationArea> activation;
    std::unique_ptr<QuarnUI::HoverTooltips> tooltips;
};

} // namespace Lumbrell_PluginView
