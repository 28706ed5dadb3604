#pragma once

#include "JUCEWrappers/Protocols/ObjCUndoManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace kelvane
{

// Points at an undo manager that someone else owns, so that value-tree
// operations can be handed one.
class JuceUndoManagerWrapper : public virtual JUCEWrappersSwift::ObjCUndoManager
{
public:
    static std::shared_ptr<JuceUndoManagerWrapper> create(juce::UndoManager* undoManager);

    juce::UndoManager* getInternalPtr() const noexcept { return _internal; }

private:
    explicit JuceUndoManagerWrapper(juce::UndoManager* undoManager) : _internal(undoManager) {}

    juce::UndoManager* _internal;
};

} // namespace kelvane
