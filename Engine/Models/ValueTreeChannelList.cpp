/*
 * Models the channel entries of one list tree, creating that tree under the parent when it is
 * missing. An owned object list creates a ValueTreeChannel for each entry of type "CHANNEL" whose
 * concrete type is "Channel". Adding appends a freshly identified entry and returns the object at
 * the end of the list. Replacing the state copies another list's properties and entries, or
 * empties this list.
 */
#include "Engine/Models/ValueTreeChannelList.h"

#include "Engine/Models/UuidGenerator.h"
#include "Engine/Models/ValueTreeUtils.h"

namespace kelvane
{

namespace
{
const juce::String channelTypeName{"Channel"};

juce::ValueTree listTreeOf(juce::ValueTree& parent)
{
    if (!parent.isValid())
        return {};
    // An invalid parent gives an invalid list tree and creates nothing.
    return parent.getOrCreateChildWithName(IDs::channelList, nullptr);
}
} // namespace

ValueTreeChannelList::ValueTreeChannelList(juce::ValueTree& parentTree)
    : ValueTreeModel(parentTree, listTreeOf(parentTree))
{
    objectList = std::make_unique<_ValueTreeChannelList>(state);
    // Builds the objects for entries that are already in the tree.
    objectList->rebuildObjects();
    startBroadcasting();
}

ValueTreeChannelList::~ValueTreeChannelList()
{
    // Broadcasting stops before the channel objects are freed.
    stopBroadcasting();
    objectList.reset();
}

IChannel* ValueTreeChannelList::add(bool isLFE)
{
    const auto raw = ID::sharedGenerator.generateRaw();
    juce::ValueTree entry{IDs::channel};
    entry.setProperty(IDs::id, juce::Uuid(raw.data()).toString(), nullptr);
    // Without this concrete type, createNewObject makes no object for the entry.
    entry.setProperty(IDs::concreteType, channelTypeName, nullptr);
    state.appendChild(entry, nullptr);

    // The appended entry is looked up as the last object; null is returned when there is none.
    auto* channel = (*this)[size() - 1];
    if (channel != nullptr)
        channel->setIsLFE(isLFE);
    return channel;
}

void ValueTreeChannelList::remove(int index)
{
    // An index outside 0 to size minus one is ignored.
    if (juce::isPositiveAndBelow(index, state.getNumChildren()))
        state.removeChild(index, nullptr);
}

void ValueTreeChannelList::replaceState(const juce::ValueTree& newState)
{
    // Given its own tree, the list leaves everything as it is.
    if (newState == state)
        return;

    if (newState.isValid() && newState.hasType(IDs::channelList))
    {
        state.copyPropertiesAndChildrenFrom(newState, nullptr);
    }
    else
    {
        state.removeAllProperties(nullptr);
        state.removeAllChildren(nullptr);
    }
}

int ValueTreeChannelList::size()
{
    return objectList->objects.size();
}

IChannel* ValueTreeChannelList::operator[](int index)
{
    if (!juce::isPositiveAndBelow(index, size()))
        return nullptr;
    return static_cast<ValueTreeChannel*>(objectList->objects.getUnchecked(index));
}

ValueTreeChannelList::_ValueTreeChannelList::_ValueTreeChannelList(const juce::ValueTree& listTree)
    : IValueTreeObjectList(listTree)
{
}

ValueTreeChannelList::_ValueTreeChannelList::~_ValueTreeChannelList()
{
    freeObjects();
}

bool ValueTreeChannelList::_ValueTreeChannelList::isSuitableType(const juce::ValueTree& tree) const
{
    return tree.hasType(IDs::channel);
}

ValueTreeObject* ValueTreeChannelList::_ValueTreeChannelList::createNewObject(const juce::ValueTree& tree)
{
    // Entries of another concrete type get no object.
    if (tree[IDs::concreteType].toString() != channelTypeName)
        return nullptr;

    // The entry is found again by its id, through the tree that holds the list.
    const auto id = ValueTreeUtils::getId(tree);
    // For an entry under CHANNEL_LIST under PLUGIN_STATE, root is the PLUGIN_STATE tree. The entry
    // is looked up by id in root's first CHANNEL_LIST child, so when ids repeat, the first entry
    // with that id is used.
    const auto root = tree.getParent().getParent();
    const auto entry = ValueTreeUtils::findChildWithId(root.getChildWithName(IDs::channelList), id);
    return new ValueTreeChannel(root, entry, id);
}

void ValueTreeChannelList::_ValueTreeChannelList::deleteObject(ValueTreeObject* object)
{
    delete object;
}

} // namespace kelvane
