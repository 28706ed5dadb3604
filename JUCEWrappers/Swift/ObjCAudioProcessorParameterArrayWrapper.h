#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "QuarnBasics/Sources/BidirectionalCollection.h"

#include <memory>

namespace JUCEWrappersSwift
{

// The bridge's parameter array as a collection: its size is asked at every step,
// element i is the bridge's element i. A missing array is empty.
class ObjCAudioProcessorParameterArrayWrapper
    : public QuarnBasics::BidirectionalCollection<std::shared_ptr<ObjCAudioProcessorParameter>>
{
public:
    explicit ObjCAudioProcessorParameterArrayWrapper(std::shared_ptr<ObjCAudioProcessorParameterArray> array);

    QuarnBasics::Int endIndex() const override;
    // Positions outside 0 ... size - 1 are a programming error.
    std::shared_ptr<ObjCAudioProcessorParameter> element(QuarnBasics::Int position) const override;

    const std::shared_ptr<ObjCAudioProcessorParameterArray>& internalArray() const noexcept { return array; }

private:
    std::shared_ptr<ObjCAudioProcessorParameterArray> array;
};

} // namespace JUCEWrappersSwift
