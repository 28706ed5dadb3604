#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroupArray.h"
#include "QuarnBasics/Sources/BidirectionalCollection.h"

#include <memory>

namespace JUCEWrappersSwift
{

// The bridge's group array as a collection: its size is asked at every step,
// element i is the bridge's element i. A missing array is empty.
class ObjCAudioProcessorParameterGroupArrayWrapper
    : public QuarnBasics::BidirectionalCollection<std::shared_ptr<ObjCAudioProcessorParameterGroup>>
{
public:
    explicit ObjCAudioProcessorParameterGroupArrayWrapper(
        std::shared_ptr<ObjCAudioProcessorParameterGroupArray> array);

    QuarnBasics::Int endIndex() const override;
    // Positions outside 0 ... size - 1 are a programming error.
    std::shared_ptr<ObjCAudioProcessorParameterGroup> element(QuarnBasics::Int position) const override;

    const std::shared_ptr<ObjCAudioProcessorParameterGroupArray>& internalArray() const noexcept
    {
        return array;
    }

private:
    std::shared_ptr<ObjCAudioProcessorParameterGroupArray> array;
};

} // namespace JUCEWrappersSwift
