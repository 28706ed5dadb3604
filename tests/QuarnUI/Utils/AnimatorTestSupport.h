#pragma once

#include "QuarnUI/Sources/Utils/AnimationSourceBufferProvider.h"
#include "QuarnUI/Sources/Utils/CurrentTime.h"

#include <limits>
#include <vector>

namespace kelvane::test
{

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

// A clock the test moves, and the two sources an animator listens to.
struct AnimatorInputs
{
    double now = 0.0;
    QuarnBasics::PassthroughSubject<std::vector<float>> values;
    QuarnBasics::PassthroughSubject<QuarnBasics::Int> counts;

    QuarnUI::CurrentTimeProvider clock()
    {
        return [this] { return now; };
    }

    QuarnUI::AnimationSourceBufferProvider source(QuarnBasics::Int initialCount)
    {
        return {values.eraseToAnyPublisher(), counts.eraseToAnyPublisher(), initialCount};
    }

    // Sends one array at a given time.
    void sendAt(double time, std::vector<float> v)
    {
        now = time;
        values.send(v);
    }
};

} // namespace kelvane::test
