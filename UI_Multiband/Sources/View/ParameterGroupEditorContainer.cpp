/*
 * Wraps the toolkit's group editor so that it fills the page, and checks the processor before the
 * editor is built from it.
 */
#include "UI_Multiband/Sources/View/ParameterGroupEditorContainer.h"

#include "Platform/Precondition.h"

namespace UI_Multiband
{

std::shared_ptr<PluginProcessorWrapper>
ParameterGroupEditorContainer::checked(std::shared_ptr<PluginProcessorWrapper> processor)
{
    KELVANE_PRECONDITION(processor != nullptr, "the parameter-list page needs the Multiband processor");
    return processor;
}

// checked runs inside the member initialiser, so the precondition fails before the editor receives
// a null processor.
ParameterGroupEditorContainer::ParameterGroupEditorContainer(Props props)
    : groupEditor(checked(std::move(props.processor)))
{
    addAndMakeVisible(groupEditor);
}

void ParameterGroupEditorContainer::resized()
{
    groupEditor.setBounds(getLocalBounds());
}

} // namespace UI_Multiband
