/*
 * Builds the Multiband window much like the single-band one, but its models are shared pointers
 * passed to the content view, and the processor wrapper can come from a caller's factory. It also
 * registers a destruction listener with the editor. The listener's callback sets a shared flag and
 * releases both tap readers through a weak pointer to the wrapper. If the view goes first, the
 * destructor rewires that listener and parks it in a static list. Only an asynchronous call,
 * queued when the editor finally calls the listener, removes it from that list.
 * releaseProcessorWrapper drops the content and the wrapper early, after which the editor's
 * callback finds no wrapper and does nothing.
 */
#include "PluginView/Sources/PluginViewMultiband.h"

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginState.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCSharedStorage.h"
#include "Platform/Precondition.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnUI/Sources/MouseEvents/HoverTooltips.h"
#include "QuarnUI/Sources/MouseEvents/ProToolsWindowActivationArea.h"
#include "UI_Multiband/Sources/View/ContentView.h"

#include <algorithm>

namespace Lumbrell_PluginView
{
namespace
{

// Listeners of views that went before their editor. The editor still holds
// their address and calls them when it goes, so they stay until then.
std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener>>& parkedListeners()
{
    // A function-local static built on first use; entries leave it only through the asynchronous
    // removal queued in a parked listener's callback.
    static std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener>> listeners;
    return listeners;
}

} // namespace

PluginViewMultiband::PluginViewMultiband(juce::Rectangle<int> frame,
                                         std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor,
                                         std::shared_ptr<UI_Shared::ObjCPluginEditor> editor,
                                         const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& factory,
                                         ProcessorWrapperFactory makeProcessorWrapper)
    : lookAndFeel(QuarnUI::QuarnTheme::defaultValue(), QuarnUI::ColorScheme::dark)
{
    KELVANE_PRECONDITION(processor != nullptr, "the window needs the processor");
    KELVANE_PRECONDITION(editor != nullptr, "the Multiband window needs its editor");
    auto storage = processor->getSharedStorage();
    auto state = processor->getPluginState();

    // Before any bridge object: every wrapper from here on is made through it.
    QuarnAudioSwift::Factory::setShared(factory);
    sharedStorageModel = std::make_shared<UI_Shared::ObservableSharedStorage>(
        std::move(storage), QuarnAudioSwift::Factory::shared().makeObjCChangeListener());

    // An empty factory falls back to the default wrapper; a supplied factory may answer null,
    // which the precondition below rejects.
    if (makeProcessorWrapper)
        processorWrapper = makeProcessorWrapper(std::move(processor));
    else
        processorWrapper = std::make_shared<UI_Multiband::PluginProcessorWrapper>(
            std::move(processor),
            [] { return QuarnAudioSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); });
    KELVANE_PRECONDITION(processorWrapper != nullptr, "the Multiband window needs its processor wrapper");

    // The callback copies the flag's shared pointer, so setting it stays valid after the view is
    // gone. It reaches the wrapper only through a weak pointer, so the editor's listener never
    // keeps the wrapper alive.
    destructionListener = QuarnAudioSwift::Factory::shared().makeObjCDestructionListener();
    destructionListener->setCallback(
        [editorGone = editorGone, releaseTaps = editorDestructionCallback(processorWrapper)]
        {
            *editorGone = true;
            releaseTaps();
        });
    // The callback is set before registration, so the editor never holds this listener without
    // one.
    editor->addDestructionListener(destructionListener);

    setLookAndFeel(&lookAndFeel);
    setBounds(frame);
    setOpaque(true);

    tabs = std::make_shared<UI_Multiband::TabState>();
    pluginStateModel = std::make_shared<UI_Shared::ObservablePluginState>(
        std::move(state), QuarnAudioSwift::Factory::shared().makeObjCChangeListener());

    // Shares the models and tab state with the content view and passes the navigator's address,
    // which stays valid because the navigator is declared before content.
    content = std::make_unique<UI_Multiband::ContentView>(UI_Multiband::ContentView::Environment{
        processorWrapper, pluginStateModel, &router, tabs, sharedStorageModel});
    addAndMakeVisible(*content);
    activation = std::make_unique<QuarnUI::ProToolsWindowActivationArea>();
    activation->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*activation);
    tooltips = std::make_unique<QuarnUI::HoverTooltips>(*this);
    resized();
}

// Each reader is reached through its own lock, which keeps the wrapper alive for that one release.
// If the wrapper is released after the output step, the input step finds it gone and skips.
JUCEWrappersSwift::ObjCDestructionListener::Callback PluginViewMultiband::editorDestructionCallback(
    std::weak_ptr<UI_Multiband::PluginProcessorWrapper> weakWrapper, Release release)
{
    // Output before input; nothing once the wrapper is gone. A reader that has
    // already let go of its tap just stays without one.
    return [weakWrapper = std::move(weakWrapper), release = std::move(release)]
    {
        if (auto wrapper = weakWrapper.lock())
            release(*wrapper->outputTapReader());
        if (auto wrapper = weakWrapper.lock())
            release(*wrapper->inputTapReader());
    };
}

PluginViewMultiband::~PluginViewMultiband()
{
    tooltips.reset();
    activation.reset();
    content.reset();
    setLookAndFeel(nullptr);

    // A set flag means the editor has already called its listener, so the listener can simply go
    // with this view's members.
    if (!*editorGone)
    {
        // The editor outlives this view: its listener stays, doing nothing, until
        // the editor calls it, and is let go after that call has returned.
        auto* address = destructionListener.get();
        // The new callback captures only the address, not an owner, and replacing the old one
        // drops its weak wrapper reference and flag copy.
        destructionListener->setCallback(
            [address]
            {
                juce::MessageManager::callAsync(
                    [address]
                    {
                        auto& parked = parkedListeners();
                        // Matching by address removes only this view's entry and leaves other
                        // parked listeners in place.
                        parked.erase(std::remove_if(parked.begin(), parked.end(),
                                                    [address](const auto& listener)
                                                    { return listener.get() == address; }),
                                     parked.end());
                    });
            });
        // The parked copy keeps the listener alive after the member is destroyed with the view.
        parkedListeners().push_back(destructionListener);
    }
}

void PluginViewMultiband::releaseProcessorWrapper()
{
    // The content goes first because it was built with the wrapper; after this processor() answers
    // null and resized() skips the content.
    content.reset();
    processorWrapper.reset();
}

void PluginViewMultiband::resized()
{
    // Content is null during the constructor's early setBounds and after releaseProcessorWrapper.
    if (content != nullptr)
        content->setBounds(getLocalBounds());
    if (activation != nullptr)
        activation->setBounds(getLocalBounds());
}

} // namespace Lumbrell_PluginView
