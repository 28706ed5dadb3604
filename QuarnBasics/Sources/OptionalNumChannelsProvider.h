#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <optional>

namespace QuarnBasics
{

// A channel count and its announcements that are both absent while the provider
// has no source.
class OptionalNumChannelsProvider
{
public:
    virtual ~OptionalNumChannelsProvider() = default;

    virtual std::optional<Int> numChannels() const = 0;
    virtual std::optional<AnyPublisher<Int>> numChannelsPublisher() const = 0;
};

} // namespace QuarnBasics
