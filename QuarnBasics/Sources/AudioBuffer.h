#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"
#include "QuarnBasics/Sources/ChannelAudioBufferTraits.h"

namespace QuarnBasics
{

// A multichannel buffer: a collection of its channels in channel order, positions
// 0 to numChannels() - 1, with level queries over ranges of samples.
template <ChannelAudioBufferType Channel> class AudioBuffer : public virtual BidirectionalCollection<Channel>
{
public:
    using ChannelType = Channel;

    virtual Int numChannels() const = 0;
    virtual Int numSamples() const = 0;
    // Level of [startSample, startSample + numSamples) over all channels.
    virtual float getMagnitude(Int startSample, Int numSamples) const = 0;
    // Level of that range of one channel.
    virtual float getMagnitude(Int channel, Int startSample, Int numSamples) const = 0;
    // Root mean square of that range of one channel.
    virtual float getRMSLevel(Int channel, Int startSample, Int numSamples) const = 0;
};

} // namespace QuarnBasics
