#pragma once

#include "JUCEWrappers/Protocols/ObjCValueTree.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace kelvane
{

// Holds its own handle to a shared value tree. Value-tree listeners belong to
// the handle they were added to: remove a listener through the same bridge
// object that added it.
class JuceValueTreeWrapper : public virtual JUCEWrappersSwift::ObjCValueTree
{
public:
    static std::shared_ptr<JuceValueTreeWrapper> create(const juce::ValueTree& tree);

    bool isIdenticalTo(Tree other) override;
    bool isEquivalentTo(Tree other) override;
    bool isValid() override;
    Identifier getType() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCVar> getProperty(Identifier name) override;
    Tree setProperty(Identifier name, std::shared_ptr<JUCEWrappersSwift::ObjCVar> newValue,
                     UndoManager undoManager) override;
    bool hasProperty(Identifier name) override;
    juce::int64 getNumChildren() override;
    Tree getChild(juce::int64 index) override;
    Tree getChildWithName(Identifier type) override;
    void addChild(Tree child, juce::int64 index, UndoManager undoManager) override;
    void appendChild(Tree child, UndoManager undoManager) override;
    void removeChild(Tree child, UndoManager undoManager) override;
    void moveChild(juce::int64 currentIndex, juce::int64 newIndex, UndoManager undoManager) override;
    juce::String toXmlString() override;
    void addListener(std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener> listener) override;
    // Acts on the message thread only; elsewhere it does nothing.
    void removeListener(std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener> listener) override;

    juce::ValueTree* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceValueTreeWrapper(const juce::ValueTree& tree) : _internal(tree) {}

    juce::ValueTree _internal;
};

} // namespace kelvane
