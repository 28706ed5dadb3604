#pragma once

#include "Engine/Models/IChannelList.h"
#include "Engine/Models/IValueTreeObjectList.h"
#include "Engine/Models/ValueTreeChannel.h"
#include "Engine/Models/ValueTreeModel.h"

#include <memory>

namespace kelvane
{

// The channel entries of the first "CHANNEL_LIST" child of a tree, which it
// creates when missing. It owns one ValueTreeChannel per entry; a pointer
// handed out lives until its entry is removed or the list is destroyed.
class ValueTreeChannelList : public ValueTreeModel<IChannelList>
{
public:
    explicit ValueTreeChannelList(juce::ValueTree& parent);
    ~ValueTreeChannelList() override;

    IChannel* add(bool isLFE) override;
    void remove(int index) override;

    // Takes over the properties and entries of another list (every entry is
    // made anew, with the ids it carries), or empties this one.
    void replaceState(const juce::ValueTree& newState) override;

    int size() override;
    IChannel* operator[](int index) override;

    class _ValueTreeChannelList : public IValueTreeObjectList<juce::DummyCriticalSection>
    {
    public:
        explicit _ValueTreeChannelList(const juce::ValueTree& listTree);
        ~_ValueTreeChannelList() override;

        bool isSuitableType(const juce::ValueTree& tree) const override;
        ValueTreeObject* createNewObject(const juce::ValueTree& tree) override;
        void deleteObject(ValueTreeObject* object) override;
    };

private:
    std::unique_ptr<_ValueTreeChannelList> objectList;
};

} // namespace kelvane
