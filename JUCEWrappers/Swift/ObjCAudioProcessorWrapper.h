#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessor.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterArrayWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "Platform/Precondition.h"
#include "QuarnBasics/Sources/AudioProcessor.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <concepts>
#include <memory>
#include <vector>

namespace JUCEWrappersSwift
{

// A processor for the views, over any bridge processor kind (the edition wrappers
// of the interface derive from it with their own). Its lists are built anew, with
// new wrappers and new registered listeners, on every read. It announces no change
// by itself.
template <typename Processor = ObjCAudioProcessor>
requires std::derived_from<Processor, ObjCAudioProcessor>
class ObjCAudioProcessorWrapper : public QuarnBasics::ObservableObject,
                                  public QuarnBasics::AudioProcessor<ObjCAudioProcessorParameterGroupWrapper>
{
public:
    using ListenerFactory = ObjCAudioProcessorParameterGroupWrapper::ListenerFactory;

    // Listeners from the factory held by the shared slot now.
    explicit ObjCAudioProcessorWrapper(std::shared_ptr<Processor> processor)
        : ObjCAudioProcessorWrapper(std::move(processor),
                                    ObjCAudioProcessorParameterGroupWrapper::defaultListenerFactory())
    {
    }

    ObjCAudioProcessorWrapper(std::shared_ptr<Processor> processor, ListenerFactory makeListenerFn)
        : processorObject(std::move(processor)), listenerFactory(std::move(makeListenerFn))
    {
        KELVANE_PRECONDITION(processorObject != nullptr, "a processor wrapper needs a processor");
        KELVANE_PRECONDITION(listenerFactory != nullptr, "a processor wrapper needs a listener factory");
    }

    const std::shared_ptr<Processor>& internalProcessor() const noexcept { return processorObject; }
    const ListenerFactory& makeListener() const noexcept { return listenerFactory; }

    // Every parameter, in index order, each with a listener from makeListener.
    std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>> internalParameters() const
    {
        const ObjCAudioProcessorParameterArrayWrapper array(processorObject->getParameters());
        std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>> wrappers;
        for (auto position = array.startIndex(); position != array.endIndex();
             position = array.indexAfter(position))
            wrappers.push_back(
                ObjCAudioProcessorParameterWrapper::create(array.element(position), listenerFactory()));
        return wrappers;
    }

    std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>> processorParameters() const override
    {
        return internalParameters();
    }

    // The bridge's root group, asked anew.
    std::shared_ptr<ObjCAudioProcessorParameterGroup> internalParameterTree() const
    {
        return processorObject->getParameterTree();
    }

    // A new wrapper of the root group, with listeners from the factory that the
    // shared slot holds now.
    std::shared_ptr<ObjCAudioProcessorParameterGroupWrapper> processorParameterTree() const override
    {
        return std::make_shared<ObjCAudioProcessorParameterGroupWrapper>(internalParameterTree());
    }

private:
    std::shared_ptr<Processor> processorObject;
    ListenerFactory listenerFactory;
};

} // namespace JUCEWrappersSwift
