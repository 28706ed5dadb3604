#pragma once

#include "QuarnUI/Sources/View/ParameterGroupEditor.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_Multiband
{

// The parameter-list page: the toolkit's group editor over the whole Multiband
// processor, one column per group (global, Low, Mid, High), filling the page.
class ParameterGroupEditorContainer : public juce::Component
{
public:
    struct Props
    {
        std::shared_ptr<PluginProcessorWrapper> processor;
    };

    using Editor = QuarnUI::ParameterGroupEditor<PluginProcessorWrapper>;

    explicit ParameterGroupEditorContainer(Props props);

    Editor& editor() noexcept { return groupEditor; }

    void resized() override;

private:
    static std::shared_ptr<PluginProcessorWrapper> checked(std::shared_ptr<PluginProcessorWrapper> processor);

    Editor groupEditor;
};

} // namespace UI_Multiband
