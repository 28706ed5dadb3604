#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"

namespace QuarnBasics
{

// One channel of linear-amplitude samples, in time order.
class ChannelAudioBuffer : public virtual BidirectionalCollection<float>
{
};

} // namespace QuarnBasics
