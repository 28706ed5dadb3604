#pragma once

#include "Engine/Models/GeneratedInterface.h"
#include "Engine/Models/IChannel.h"
#include "Engine/Models/Iterable.h"

#include <functional>
#include <vector>

namespace kelvane
{

class IChannelListGeneratedInterface : public GeneratedInterface<Iterable<IChannel>>
{
};

// The channel entries in host channel order.
class IChannelList : public IChannelListGeneratedInterface
{
public:
    IChannel* addChannel(bool isLFE) { return add(isLFE); }

    virtual IChannel* add(bool isLFE) = 0;

    // An index outside the entries does nothing.
    virtual void remove(int index) = 0;

    void removeIf(const std::function<bool(IChannel*)>& predicate)
    {
        for (int i = 0, n = size(); i < n;)
        {
            if (predicate((*this)[i]))
            {
                remove(i);
                n = size();
            }
            else
            {
                ++i;
            }
        }
    }

    void removeAll()
    {
        removeIf([](IChannel*) { return true; });
    }

    void removeLast() { remove(size() - 1); }

    // Nothing happens when the flags already match; otherwise every entry is
    // made anew, with a new id.
    void replaceChannels(const std::vector<bool>& flags)
    {
        if (matches(flags))
            return;

        for (int i = 0, n = size(); i < n; ++i)
            removeLast();
        for (const bool flag : flags)
            add(flag);
    }

private:
    bool matches(const std::vector<bool>& flags)
    {
        if (static_cast<size_t>(size()) != flags.size())
            return false;

        for (int i = 0; i < size(); ++i)
        {
            auto* channel = (*this)[i];
            if (channel == nullptr || channel->isLFE() != flags[static_cast<size_t>(i)])
                return false;
        }
        return true;
    }
};

} // namespace kelvane
