/*
 * Bridges a shared value tree to the interface: each wrapper holds its own handle, arguments
 * arrive as bridge objects and are unwrapped to engine types, and results go back out as newly
 * created wrappers. An argument that unwraps to null makes the call do nothing, return false, or
 * hand back an empty result, and every edit takes its optional undo manager through undoManagerOf.
 */
#include "JUCEWrappers/JuceValueTreeWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceIdentifierWrapper.h"
#include "JUCEWrappers/JuceUndoManagerWrapper.h"
#include "JUCEWrappers/JuceVarWrapper.h"
#include "JUCEWrappers/ValueTreeBridgingListenerWrapper.h"

namespace kelvane
{

namespace
{
// When unwrapping gives null, the edits below receive a null manager and are not recorded for
// undo.
juce::UndoManager* undoManagerOf(const JUCEWrappersSwift::ObjCValueTree::UndoManager& undoManager)
{
    return BridgeObject::unwrap<JuceUndoManagerWrapper>(undoManager);
}
} // namespace

std::shared_ptr<JuceValueTreeWrapper> JuceValueTreeWrapper::create(const juce::ValueTree& tree)
{
    return BridgeObject::adopt(new JuceValueTreeWrapper(tree));
}

bool JuceValueTreeWrapper::isIdenticalTo(Tree other)
{
    auto* otherTree = BridgeObject::unwrap<JuceValueTreeWrapper>(other);
    // Handle equality: true only when both wrappers refer to the same underlying tree data.
    return otherTree != nullptr && *otherTree == _internal;
}

bool JuceValueTreeWrapper::isEquivalentTo(Tree other)
{
    auto* otherTree = BridgeObject::unwrap<JuceValueTreeWrapper>(other);
    // Deep comparison of type, properties and children, so two separately built trees with the
    // same content match.
    return otherTree != nullptr && _internal.isEquivalentTo(*otherTree);
}

bool JuceValueTreeWrapper::isValid()
{
    return _internal.isValid();
}

JuceValueTreeWrapper::Identifier JuceValueTreeWrapper::getType()
{
    // Returns a new identifier wrapper on every call; compare types with equals, not by pointer.
    return JuceIdentifierWrapper::create(_internal.getType());
}

std::shared_ptr<JUCEWrappersSwift::ObjCVar> JuceValueTreeWrapper::getProperty(Identifier name)
{
    auto* identifier = BridgeObject::unwrap<JuceIdentifierWrapper>(name);
    // A missing or unusable name gives a wrapper around a void var, which isVoid reports, rather
    // than null.
    return JuceVarWrapper::create(identifier != nullptr ? _internal.getProperty(*identifier) : juce::var());
}

JuceValueTreeWrapper::Tree
JuceValueTreeWrapper::setProperty(Identifier name, std::shared_ptr<JUCEWrappersSwift::ObjCVar> newValue,
                                  UndoManager undoManager)
{
    auto* identifier = BridgeObject::unwrap<JuceIdentifierWrapper>(name);
    auto* value = BridgeObject::unwrap<JuceVarWrapper>(newValue);

    // Rejected arguments, including an identifier with no name, give null instead of a tree.
    if (identifier == nullptr || identifier->isNull() || value == nullptr)
        return nullptr;

    _internal.setProperty(*identifier, *value, undoManagerOf(undoManager));
    // A new wrapper around the same shared tree, not a copy of its data, so chained calls keep
    // editing this tree.
    return create(_internal);
}

bool JuceValueTreeWrapper::hasProperty(Identifier name)
{
    auto* identifier = BridgeObject::unwrap<JuceIdentifierWrapper>(name);
    return identifier != nullptr && _internal.hasProperty(*identifier);
}

juce::int64 JuceValueTreeWrapper::getNumChildren()
{
    return _internal.getNumChildren();
}

JuceValueTreeWrapper::Tree JuceValueTreeWrapper::getChild(juce::int64 index)
{
    // An index outside the children yields an invalid tree, still wrapped; check isValid.
    return create(_internal.getChild(BridgeObject::toInt(index)));
}

JuceValueTreeWrapper::Tree JuceValueTreeWrapper::getChildWithName(Identifier type)
{
    auto* identifier = BridgeObject::unwrap<JuceIdentifierWrapper>(type);
    return create(identifier != nullptr ? _internal.getChildWithName(*identifier) : juce::ValueTree());
}

void JuceValueTreeWrapper::addChild(Tree child, juce::int64 index, UndoManager undoManager)
{
    // An absent child does nothing; the engine appends when the index is negative or past the end.
    if (auto* childTree = BridgeObject::unwrap<JuceValueTreeWrapper>(child))
        _internal.addChild(*childTree, BridgeObject::toInt(index), undoManagerOf(undoManager));
}

void JuceValueTreeWrapper::appendChild(Tree child, UndoManager undoManager)
{
    if (auto* childTree = BridgeObject::unwrap<JuceValueTreeWrapper>(child))
        _internal.appendChild(*childTree, undoManagerOf(undoManager));
}

void JuceValueTreeWrapper::removeChild(Tree child, UndoManager undoManager)
{
    if (auto* childTree = BridgeObject::unwrap<JuceValueTreeWrapper>(child))
        _internal.removeChild(*childTree, undoManagerOf(undoManager));
}

void JuceValueTreeWrapper::moveChild(juce::int64 currentIndex, juce::int64 newIndex, UndoManager undoManager)
{
    _internal.moveChild(BridgeObject::toInt(currentIndex), BridgeObject::toInt(newIndex),
                        undoManagerOf(undoManager));
}

juce::String JuceValueTreeWrapper::toXmlString()
{
    return _internal.toXmlString();
}

void JuceValueTreeWrapper::addListener(std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener> listener)
{
    if (auto* engineListener = BridgeObject::unwrap<ValueTreeBridgingListenerWrapper>(listener))
        BridgeObject::changeListeners([&] { _internal.addListener(engineListener); });
}

void JuceValueTreeWrapper::removeListener(std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener> listener)
{
    if (auto* engineListener = BridgeObject::unwrap<ValueTreeBridgingListenerWrapper>(listener))
        BridgeObject::changeListeners([&] { _internal.removeListener(engineListener); });
}

} // namespace kelvane
