#pragma once

#include "MultibandModelFixture.h"

#include "QuarnUI/ManualDisplayLink.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "support/UITest.h"

namespace kelvane::test
{

// What the Multiband entry view supplies to the views below it: the processor
// model (its display link ticked by hand), the window's tab state and the
// plug-in state, over the bench without its signal.
struct MultibandViewTest : MultibandModelTest
{
    std::shared_ptr<ManualDisplayLink::State> linkState = std::make_shared<ManualDisplayLink::State>();
    ManualDisplayLink* link = nullptr;
    std::shared_ptr<UI_Multiband::PluginProcessorWrapper> processor =
        std::make_shared<UI_Multiband::PluginProcessorWrapper>(
            bench.processorObject(),
            [] { return JUCEWrappersSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); },
            ManualDisplayLink::factory(linkState, &link));
    std::shared_ptr<UI_Multiband::TabState> tabState = std::make_shared<UI_Multiband::TabState>();
    std::shared_ptr<UI_Shared::ObservablePluginState> state =
        std::make_shared<UI_Shared::ObservablePluginState>(
            bench.processorObject()->getPluginState(),
            JUCEWrappersSwift::Factory::shared().makeObjCChangeListener());
    ScopedAnimationsOff animationsOff;

    // Clicks a button as the user would, and lets the click's effects arrive.
    static void click(juce::Button& button)
    {
        button.triggerClick();
        pumpPending();
    }
};

} // namespace kelvane::test
