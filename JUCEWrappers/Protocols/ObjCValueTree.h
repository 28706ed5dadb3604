#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCIdentifier;
class ObjCUndoManager;
class ObjCValueTreeListener;
class ObjCVar;

// A handle to a shared value tree. Undo managers may be null for none.
class ObjCValueTree
{
public:
    using Tree = std::shared_ptr<ObjCValueTree>;
    using Identifier = std::shared_ptr<ObjCIdentifier>;
    using UndoManager = std::shared_ptr<ObjCUndoManager>;

    virtual ~ObjCValueTree() = default;

    // Both handles refer to the same tree.
    virtual bool isIdenticalTo(Tree other) = 0;
    virtual bool isEquivalentTo(Tree other) = 0;
    virtual bool isValid() = 0;
    virtual Identifier getType() = 0;

    // A void value when the property is missing.
    virtual std::shared_ptr<ObjCVar> getProperty(Identifier name) = 0;

    // Returns a new handle to this tree; null, with nothing changed, when the
    // name or the value is missing.
    virtual Tree setProperty(Identifier name, std::shared_ptr<ObjCVar> newValue, UndoManager undoManager) = 0;
    virtual bool hasProperty(Identifier name) = 0;
    virtual juce::int64 getNumChildren() = 0;

    // An invalid tree when there is no such child.
    virtual Tree getChild(juce::int64 index) = 0;
    virtual Tree getChildWithName(Identifier type) = 0;

    virtual void addChild(Tree child, juce::int64 index, UndoManager undoManager) = 0;
    virtual void appendChild(Tree child, UndoManager undoManager) = 0;
    virtual void removeChild(Tree child, UndoManager undoManager) = 0;
    virtual void moveChild(juce::int64 currentIndex, juce::int64 newIndex, UndoManager undoManager) = 0;
    virtual juce::String toXmlString() = 0;
    virtual void addListener(std::shared_ptr<ObjCValueTreeListener> listener) = 0;
    virtual void removeListener(std::shared_ptr<ObjCValueTreeListener> listener) = 0;
};

} // namespace JUCEWrappersSwift
