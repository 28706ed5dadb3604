/*
 * Presents the bridge's parameter-group array as a collection; a null array has size 0 and no
 * elements.
 */
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupArrayWrapper.h"

#include "Platform/Precondition.h"

namespace JUCEWrappersSwift
{

ObjCAudioProcessorParameterGroupArrayWrapper::ObjCAudioProcessorParameterGroupArrayWrapper(
    std::shared_ptr<ObjCAudioProcessorParameterGroupArray> arrayToWrap)
    : array(std::move(arrayToWrap))
{
}

QuarnBasics::Int ObjCAudioProcessorParameterGroupArrayWrapper::endIndex() const
{
    // The size is asked of the bridge on every call, so the count follows changes to the array.
    return array != nullptr ? array->size() : 0;
}

std::shared_ptr<ObjCAudioProcessorParameterGroup>
ObjCAudioProcessorParameterGroupArrayWrapper::element(QuarnBasics::Int position) const
{
    KELVANE_PRECONDITION(position >= 0 && position < endIndex(), "group position out of range");
    return array->at(position);
}

} // namespace JUCEWrappersSwift
