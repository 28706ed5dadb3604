/*
 * Reads the Multiband parameter tree by fixed positions. groupParameters wraps the root anew on
 * each call and returns the wrappers of one direct subgroup. globalFloatParameter builds on it to
 * return one float wrapper from the global group. Both stop the program through preconditions when
 * the tree is smaller than these positions assume.
 */
#include "UI_Multiband/Sources/Models/ParameterTree.h"

#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupWrapper.h"
#include "Platform/Precondition.h"

namespace UI_Multiband::ParameterTree
{

std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper>>
groupParameters(const ProcessorModel& processor, int position)
{
    // Listeners from the factory in the shared slot.
    const JUCEWrappersSwift::ObjCAudioProcessorParameterGroupWrapper root(processor.internalParameterTree());
    const auto groups = root.objcSubGroupWrappers();
    // A tree with more than four groups passes this check.
    KELVANE_PRECONDITION(groups.size() >= static_cast<std::size_t>(numGroups),
                         "the Multiband parameter tree has a global group and three band groups");
    // The position is checked against numGroups, not the actual count, so only the four known
    // groups can be requested.
    KELVANE_PRECONDITION(position >= 0 && position < numGroups, "no such group in the Multiband tree");
    return groups[static_cast<std::size_t>(position)]->objcParameterWrappers();
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioParameterFloatWrapper>
globalFloatParameter(const ProcessorModel& processor, int position)
{
    // The whole global group is wrapped anew just to convert one of its parameters.
    const auto parameters = groupParameters(processor, globalGroup);
    KELVANE_PRECONDITION(parameters.size() >= static_cast<std::size_t>(numGlobalParameters),
                         "the Multiband global group has four parameters");
    KELVANE_PRECONDITION(position >= 0 && position < numGlobalParameters, "no such global parameter");
    return JUCEWrappersSwift::ObjCAudioParameterFloatWrapper::create(
        *parameters[static_cast<std::size_t>(position)]);
}

} // namespace UI_Multiband::ParameterTree
