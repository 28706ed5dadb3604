#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterListener.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "QuarnBasics/Sources/AudioProcessorParameterGroup.h"

#include <functional>
#include <memory>
#include <vector>

namespace JUCEWrappersSwift
{

// One group of the processor's parameter tree for the views. Its lists are built
// anew, with new wrappers and new registered listeners, on every read.
class ObjCAudioProcessorParameterGroupWrapper
    : public QuarnBasics::AudioProcessorParameterGroup<ObjCAudioProcessorParameterWrapper,
                                                       ObjCAudioProcessorParameterGroupWrapper>
{
public:
    using ListenerFactory = std::function<std::shared_ptr<ObjCAudioProcessorParameterListener>()>;

    // Listeners from the factory held by the shared slot now.
    explicit ObjCAudioProcessorParameterGroupWrapper(std::shared_ptr<ObjCAudioProcessorParameterGroup> group);
    ObjCAudioProcessorParameterGroupWrapper(std::shared_ptr<ObjCAudioProcessorParameterGroup> group,
                                            ListenerFactory listenerFactory);

    // Makes each listener with the factory that the shared slot holds at this call.
    static ListenerFactory defaultListenerFactory();

    // The direct subgroups, in order, each with the default listener factory.
    std::vector<std::shared_ptr<ObjCAudioProcessorParameterGroupWrapper>> subGroups() const override;
    // The parameters directly in this group, in order, each with a listener from makeListener.
    std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>> parameters() const override;

    std::vector<std::shared_ptr<ObjCAudioProcessorParameterGroupWrapper>> objcSubGroupWrappers() const
    {
        return subGroups();
    }
    std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>> objcParameterWrappers() const
    {
        return parameters();
    }

    const std::shared_ptr<ObjCAudioProcessorParameterGroup>& group() const noexcept { return wrappedGroup; }
    const ListenerFactory& makeListener() const noexcept { return listenerFactory; }

private:
    std::shared_ptr<ObjCAudioProcessorParameterGroup> wrappedGroup;
    ListenerFactory listenerFactory;
};

} // namespace JUCEWrappersSwift
