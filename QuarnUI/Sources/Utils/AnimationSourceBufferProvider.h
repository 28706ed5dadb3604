#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <vector>

namespace QuarnUI
{

// What an animator is fed with: the values (one per channel or bin), the
// announcements of a new element count, and the count to start with.
struct AnimationSourceBufferProvider
{
    QuarnBasics::AnyPublisher<std::vector<float>> valuesPublisher;
    QuarnBasics::AnyPublisher<QuarnBasics::Int> countPublisher;
    QuarnBasics::Int initialCount = 0;
};

} // namespace QuarnUI
