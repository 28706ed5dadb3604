/*
 * Builds undo-manager bridge objects from a raw pointer through BridgeObject::adopt.
 */
#include "JUCEWrappers/JuceUndoManagerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceUndoManagerWrapper> JuceUndoManagerWrapper::create(juce::UndoManager* undoManager)
{
    return BridgeObject::adopt(new JuceUndoManagerWrapper(undoManager));
}

} // namespace kelvane
