#pragma once

namespace kelvane
{

// One host channel as a chain sees it.
struct ChannelInfo
{
    bool isLFE = false;

    friend bool operator==(const ChannelInfo&, const ChannelInfo&) = default;
};

} // namespace kelvane
