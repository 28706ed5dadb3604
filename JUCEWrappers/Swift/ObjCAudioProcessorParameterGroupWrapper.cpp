/*
 * Builds the views' wrappers for one bridge parameter group: each read walks the bridge's current
 * list of subgroups or parameters by index and wraps every element anew, so nothing is cached
 * between reads. Parameter wrappers get a fresh listener from this group's factory. Subgroup
 * wrappers fall back to the default factory, so a factory passed in reaches only this level of the
 * tree.
 */
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupWrapper.h"

#include "JUCEWrappers/Swift/Factory.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterArrayWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupArrayWrapper.h"
#include "Platform/Precondition.h"

namespace JUCEWrappersSwift
{

ObjCAudioProcessorParameterGroupWrapper::ObjCAudioProcessorParameterGroupWrapper(
    std::shared_ptr<ObjCAudioProcessorParameterGroup> group)
    : ObjCAudioProcessorParameterGroupWrapper(std::move(group), defaultListenerFactory())
{
}

ObjCAudioProcessorParameterGroupWrapper::ObjCAudioProcessorParameterGroupWrapper(
    std::shared_ptr<ObjCAudioProcessorParameterGroup> group, ListenerFactory makeListenerFn)
    : wrappedGroup(std::move(group)), listenerFactory(std::move(makeListenerFn))
{
    // Only the constructor sets either field, so both checks hold for the wrapper's whole life.
    KELVANE_PRECONDITION(wrappedGroup != nullptr, "a group wrapper needs a group");
    KELVANE_PRECONDITION(listenerFactory != nullptr, "a group wrapper needs a listener factory");
}

ObjCAudioProcessorParameterGroupWrapper::ListenerFactory
ObjCAudioProcessorParameterGroupWrapper::defaultListenerFactory()
{
    // The closure captures this reference, not a copy of the factory, so the object
    // Factory::shared() returned must outlive every listener factory made here.
    const auto& factory = Factory::shared();
    return [&factory] { return factory.makeObjCAudioProcessorParameterListener(); };
}

std::vector<std::shared_ptr<ObjCAudioProcessorParameterGroupWrapper>>
ObjCAudioProcessorParameterGroupWrapper::subGroups() const
{
    const ObjCAudioProcessorParameterGroupArrayWrapper groups(wrappedGroup->getSubgroups(false));
    std::vector<std::shared_ptr<ObjCAudioProcessorParameterGroupWrapper>> wrappers;
    // The loop follows the collection's own stepping, so the end is asked of the bridge on each
    // pass; with no subgroups the vector comes back empty.
    for (auto position = groups.startIndex(); position != groups.endIndex();
         position = groups.indexAfter(position))
        wrappers.push_back(
            std::make_shared<ObjCAudioProcessorParameterGroupWrapper>(groups.element(position)));
    return wrappers;
}

std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>>
ObjCAudioProcessorParameterGroupWrapper::parameters() const
{
    const ObjCAudioProcessorParameterArrayWrapper array(wrappedGroup->getParameters(false));
    std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>> wrappers;
    for (auto position = array.startIndex(); position != array.endIndex();
         position = array.indexAfter(position))
        wrappers.push_back(
            ObjCAudioProcessorParameterWrapper::create(array.element(position), listenerFactory()));
    return wrappers;
}

} // namespace JUCEWrappersSwift
