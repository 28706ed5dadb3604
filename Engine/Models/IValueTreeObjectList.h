#pragma once

#include "Engine/Models/ValueTreeObject.h"

#include <algorithm>

namespace kelvane
{

// Keeps one typed object per suitable child of a tree, in child order, as
// children are added, removed and moved. Call rebuildObjects() once, right
// after construction, and freeObjects() in the derived destructor.
template <typename CriticalSectionType>
class IValueTreeObjectList : public juce::ValueTree::Listener
{
public:
    explicit IValueTreeObjectList(const juce::ValueTree& parentTree) : parent(parentTree) { parent.addListener(this); }

    ~IValueTreeObjectList() override
    {
        // A derived list frees its objects itself; this is the safety net.
        jassert(objects.isEmpty());
    }

    IValueTreeObjectList(const IValueTreeObjectList&) = delete;
    IValueTreeObjectList& operator=(const IValueTreeObjectList&) = delete;

    void rebuildObjects()
    {
        for (auto child : parent)
            if (isSuitableType(child))
                if (auto* object = createNewObject(child))
                    objects.add(object);
    }

    // Stops listening, then deletes the objects from the last to the first.
    void freeObjects()
    {
        parent.removeListener(this);
        while (!objects.isEmpty())
            deleteObject(objects.removeAndReturn(objects.size() - 1));
    }

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeParentChanged(juce::ValueTree&) override {}
    void valueTreeRedirected(juce::ValueTree&) override {}

    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree& child) override
    {
        if (!isSuitableType(child) || child.getParent() != parent)
            return;

        const auto index = parent.indexOf(child);
        auto* object = createNewObject(child);
        if (object == nullptr)
            return;

        {
            const typename CriticalSectionType::ScopedLockType sl(arrayLock);
            if (index == parent.getNumChildren() - 1)
                objects.add(object);
            else
                objects.insert(sortedPosition(index), object);
        }
        newObjectAdded(object);
    }

    void valueTreeChildRemoved(juce::ValueTree& oldParent, juce::ValueTree& child, int) override
    {
        if (oldParent != parent || !isSuitableType(child))
            return;

        auto position = indexOfObjectPresenting(child);
        if (position < 0)
            position = indexOfStaleObject();
        if (position < 0)
            return;

        ValueTreeObject* object = nullptr;
        {
            const typename CriticalSectionType::ScopedLockType sl(arrayLock);
            object = objects.removeAndReturn(position);
        }
        objectRemoved(object);
        deleteObject(object);
    }

    void valueTreeChildOrderChanged(juce::ValueTree& tree, int, int) override
    {
        if (tree != parent)
            return;

        if (objects.size() > 1)
        {
            const typename CriticalSectionType::ScopedLockType sl(arrayLock);
            std::sort(objects.begin(), objects.end(), [this](ValueTreeObject* a, ValueTreeObject* b)
                      { return parent.indexOf(a->state) < parent.indexOf(b->state); });
        }
        objectOrderChanged();
    }

    virtual bool isSuitableType(const juce::ValueTree& tree) const = 0;
    virtual ValueTreeObject* createNewObject(const juce::ValueTree& tree) = 0;
    virtual void deleteObject(ValueTreeObject* object) = 0;
    virtual void newObjectAdded(ValueTreeObject*) {}
    virtual void objectRemoved(ValueTreeObject*) {}
    virtual void objectOrderChanged() {}

    juce::Array<ValueTreeObject*> objects;
    CriticalSectionType arrayLock;

protected:
    juce::ValueTree parent;

private:
    // Where an object for the child at the given index belongs.
    int sortedPosition(int childIndex) const
    {
        int low = 0;
        int high = objects.size();
        while (low < high)
        {
            const int middle = (low + high) / 2;
            if (parent.indexOf(objects.getUnchecked(middle)->state) < childIndex)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    int indexOfObjectPresenting(const juce::ValueTree& child) const
    {
        for (int i = 0; i < objects.size(); ++i)
            if (objects.getUnchecked(i)->state == child)
                return i;
        return -1;
    }

    // Children that share an id are all presented by the first of them, so
    // removing a later one finds no object presenting it. The object made
    // for it is the first whose tree is gone or is presented twice; without
    // this the list would count entries that no longer exist.
    int indexOfStaleObject() const
    {
        for (int i = 0; i < objects.size(); ++i)
        {
            const auto& state = objects.getUnchecked(i)->state;
            if (state.getParent() != parent || indexOfObjectPresenting(state) != i)
                return i;
        }
        return -1;
    }
};

} // namespace kelvane
