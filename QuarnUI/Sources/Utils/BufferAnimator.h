#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <vector>

namespace QuarnUI
{

// An element-wise animation of decibel values.
class BufferAnimator
{
public:
    virtual ~BufferAnimator() = default;

    // The values to display now.
    virtual std::vector<float> current() const = 0;
    // The values each update computes.
    virtual QuarnBasics::AnyPublisher<std::vector<float>> updatePublisher() const = 0;
};

} // namespace QuarnUI
