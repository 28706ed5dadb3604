#pragma once

#include "Engine/ChannelInfo.h"

#include <vector>

namespace kelvane
{

// One entry per channel of the processor's buffer, in buffer order. Equal when
// the same flags stand in the same order.
using ChannelInfoList = std::vector<ChannelInfo>;

} // namespace kelvane
