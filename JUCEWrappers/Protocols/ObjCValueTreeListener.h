/*
 * A listener bridge that holds one closure for each of six value-tree events. Each event has a
 * getter that returns the closure it holds now and a setter that replaces it. The event types fix
 * what each closure receives. Additions pass the parent and child, removals also pass the child's
 * former index, reorders pass both positions, and parent changes and redirects pass only the tree.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace JUCEWrappersSwift
{

class ObjCIdentifier;
class ObjCValueTree;

// Carries a value tree's changes to closures, synchronously on the thread that
// changed the tree. Unset closures are skipped.
class ObjCValueTreeListener
{
public:
    using Tree = std::shared_ptr<ObjCValueTree>;
    using ValueTreePropertyChanged = std::function<void(Tree tree, std::shared_ptr<ObjCIdentifier> property)>;
    using ValueTreeChildAdded = std::function<void(Tree parent, Tree child)>;
    using ValueTreeChildRemoved = std::function<void(Tree parent, Tree child, juce::int64 formerIndex)>;
    using ValueTreeChildOrderChanged =
        std::function<void(Tree parent, juce::int64 oldIndex, juce::int64 newIndex)>;
    using ValueTreeParentChanged = std::function<void(Tree tree)>;
    using ValueTreeRedirected = std::function<void(Tree tree)>;

    virtual ~ObjCValueTreeListener() = default;

    virtual ValueTreePropertyChanged valueTreePropertyChanged() = 0;
    // Since each getter returns a single closure, each event holds one closure at a time, and the
    // setter's argument becomes that closure.
    virtual void setValueTreePropertyChanged(ValueTreePropertyChanged callback) = 0;

    virtual ValueTreeChildAdded valueTreeChildAdded() = 0;
    virtual void setValueTreeChildAdded(ValueTreeChildAdded callback) = 0;

    virtual ValueTreeChildRemoved valueTreeChildRemoved() = 0;
    virtual void setValueTreeChildRemoved(ValueTreeChildRemoved callback) = 0;

    virtual ValueTreeChildOrderChanged valueTreeChildOrderChanged() = 0;
    virtual void setValueTreeChildOrderChanged(ValueTreeChildOrderChanged callback) = 0;

    virtual ValueTreeParentChanged valueTreeParentChanged() = 0;
    virtual void setValueTreeParentChanged(ValueTreeParentChanged callback) = 0;

    virtual ValueTreeRedirected valueTreeRedirected() = 0;
    virtual void setValueTreeRedirected(ValueTreeRedirected callback) = 0;
};

} // namespace JUCEWrappersSwift
