/*
 * Bridges the plug-in editor so that listeners can learn of its destruction. It watches the
 * editor's own destruction broadcaster.
 */
#include "QuarnAudio/PluginEditorWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"

namespace kelvane
{

std::shared_ptr<PluginEditorWrapper> PluginEditorWrapper::create(IPluginEditor* editor)
{
    return editor != nullptr ? BridgeObject::adopt(new PluginEditorWrapper(editor)) : nullptr;
}

// create rejects null first, because this constructor dereferences the editor to reach its
// broadcaster.
PluginEditorWrapper::PluginEditorWrapper(IPluginEditor* editor)
    : _internal(editor), liveness(&editor->getDestructionBroadcaster())
{
}

void PluginEditorWrapper::addDestructionListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener)
{
    BridgeObject::changeListeners(
        [&]
        {
            // Once the editor's broadcaster is gone, the listener is not added and the call
            // returns quietly.
            if (auto* broadcaster = liveness.getBroadcaster())
                broadcaster->addDestructionListener(
                    BridgeObject::unwrap<BridgingDestructionListenerWrapper>(listener));
        });
}

} // namespace kelvane
