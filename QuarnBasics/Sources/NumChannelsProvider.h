#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

namespace QuarnBasics
{

// Something with a channel count that announces each new count.
class NumChannelsProvider
{
public:
    virtual ~NumChannelsProvider() = default;

    virtual Int numChannels() const = 0;
    // The new channel count each time it changes.
    virtual AnyPublisher<Int> numChannelsPublisher() const = 0;
};

} // namespace QuarnBasics
