#pragma once

#include "JUCEWrappers/Protocols/ObjCDestructionListener.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/QuarnAudioSwift_ObjCObjectFactory.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginEditor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "Platform/Router/Navigator.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "UI_Shared/Sources/Models/ObservableSharedStorage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_Multiband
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

// The entry view of the Multiband edition, for an editor of a Multiband engine
// to host over its surface; its frame is whatever that editor gives it. Like the
// single-band entry view it installs the object factory first, builds the models
// and the navigator at "/", and hosts the Multiband window under our
// look-and-feel. It also listens for the editor's destruction: the moment the
// editor goes, both tap readers drop their taps (output first), so nothing reads
// the engine's taps after that even while this view still exists.
class PluginViewMultiband : public juce::Component
{
public:
    using ProcessorWrapperFactory = std::function<std::shared_ptr<UI_Multiband::PluginProcessorWrapper>(
        std::shared_ptr<UI_Shared::ObjCPluginProcessor>)>;

    PluginViewMultiband(juce::Rectangle<int> frame, std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor,
                        std::shared_ptr<UI_Shared::ObjCPluginEditor> editor,
                        const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& factory,
                        ProcessorWrapperFactory makeProcessorWrapper = {});
    ~PluginViewMultiband() override;

    // What the editor was given to call when it goes.
    const std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener>&
    editorDestructionListener() const noexcept
    {
        return destructionListener;
    }

    // What the editor's destruction runs: `release` on the output reader, then on
    // the input reader, each only while the wrapper still exists.
    using Release = std::function<void(UI_Multiband::PluginProcessorWrapper::Reader&)>;
    static JUCEWrappersSwift::ObjCDestructionListener::Callback editorDestructionCallback(
        std::weak_ptr<UI_Multiband::PluginProcessorWrapper> wrapper,
        Release release = [](UI_Multiband::PluginProcessorWrapper::Reader& reader) { reader.releaseTap(); });

    // Releases the processor wrapper (with its readers and analyser) ahead of the
    // view, as when the window's tree lets go of it first.
    void releaseProcessorWrapper();

    Router::Navigator& navigator() noexcept { return router; }
    UI_Shared::ObservableSharedStorage& sharedStorage() noexcept { return *sharedStorageModel; }
    UI_Shared::ObservablePluginState& pluginState() noexcept { return *pluginStateModel; }
    const std::shared_ptr<UI_Multiband::PluginProcessorWrapper>& processor() const noexcept
    {
        return processorWrapper;
    }
    UI_Multiband::TabState& tabState() noexcept { return *tabs; }
    UI_Multiband::ContentView& contentView() noexcept { return *content; }
    QuarnUI::ProToolsWindowActivationArea& activationArea() noexcept { return *activation; }
    QuarnUI::HoverTooltips& hoverTooltips() noexcept { return *tooltips; }

    void resized() override;

private:
    // Declared first: the look-and-feel outlives every component that uses it.
    QuarnUI::QuarnLookAndFeel lookAndFeel;
    std::shared_ptr<UI_Shared::ObservableSharedStorage> sharedStorageModel;
    Router::Navigator router;
    std::shared_ptr<UI_Multiband::PluginProcessorWrapper> processorWrapper;
    std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> destructionListener;
    std::shared_ptr<bool> editorGone = std::make_shared<bool>(false);
    std::shared_ptr<UI_Multiband::TabState> tabs;
    std::shared_ptr<UI_Shared::ObservablePluginState> pluginStateModel;
    std::unique_ptr<UI_Multiband::ContentView> content;
    std::unique_ptr<QuarnUI::ProToolsWindowActivationArea> activation;
    std::unique_ptr<QuarnUI::HoverTooltips> tooltips;
};

} // namespace Lumbrell_PluginView
