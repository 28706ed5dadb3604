/*
 * Builds the window of the Lite and Standard editions from the processor bridge and the object
 * factory, in a fixed order: factory first, then the storage model, the processor wrapper and the
 * state model, and last the child components that use them. The content view gets the wrapper, the
 * state model and the navigator as addresses, so those members are declared before it and outlive
 * it. A click-transparent activation area sits above the content, and hover tooltips are attached
 * to the whole view.
 */
#include "PluginView/Sources/PluginViewLiteAndStandard.h"

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginState.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCSharedStorage.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnUI/Sources/MouseEvents/HoverTooltips.h"
#include "QuarnUI/Sources/MouseEvents/ProToolsWindowActivationArea.h"
#include "UI_LiteAndStandard/Sources/ContentView.h"

namespace Lumbrell_PluginView
{

PluginViewLiteAndStandard::PluginViewLiteAndStandard(
    juce::Rectangle<int> frame, std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor,
    const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& factory)
    : lookAndFeel(QuarnUI::QuarnTheme::defaultValue(), QuarnUI::ColorScheme::dark)
{
    // Storage and state are read here because the processor is moved into the wrapper further down
    // and is null after that.
    KELVANE_PRECONDITION(processor != nullptr, "the window needs the processor");
    auto storage = processor->getSharedStorage();
    auto state = processor->getPluginState();

    // Before any bridge object: every wrapper from here on is made through it.
    QuarnAudioSwift::Factory::setShared(factory);
    sharedStorageModel = std::make_unique<UI_Shared::ObservableSharedStorage>(
        std::move(storage), QuarnAudioSwift::Factory::shared().makeObjCChangeListener());

    setLookAndFeel(&lookAndFeel);
    // setBounds can call resized() before any child exists, which is why resized() checks each
    // child for null.
    setBounds(frame);
    setOpaque(true);

    processorWrapper = std::make_unique<UI_LiteAndStandard::PluginProcessorWrapper>(
        std::move(processor),
        [] { return QuarnAudioSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); });
    pluginStateModel = std::make_unique<UI_Shared::ObservablePluginState>(
        std::move(state), QuarnAudioSwift::Factory::shared().makeObjCChangeListener());

    content = std::make_unique<UI_LiteAndStandard::ContentView>(UI_LiteAndStandard::ContentView::Environment{
        processorWrapper.get(), pluginStateModel.get(), &router});
    addAndMakeVisible(*content);
    activation = std::make_unique<QuarnUI::ProToolsWindowActivationArea>();
    // The area neither takes clicks itself nor lets its children take them, so clicks reach the
    // content added beneath it.
    activation->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*activation);
    tooltips = std::make_unique<QuarnUI::HoverTooltips>(*this);
    // Lays out the children that were added after setBounds.
    resized();
}

PluginViewLiteAndStandard::~PluginViewLiteAndStandard()
{
    // Children go first, newest first, while the models they point at still exist.
    tooltips.reset();
    activation.reset();
    content.reset();
    // Detaches the look-and-feel before the member is destroyed after this body.
    setLookAndFeel(nullptr);
}

void PluginViewLiteAndStandard::resized()
{
    if (content != nullptr)
        content->setBounds(getLocalBounds());
    if (activation != nullptr)
        activation->setBounds(getLocalBounds());
}

} // namespace Lumbrell_PluginView
