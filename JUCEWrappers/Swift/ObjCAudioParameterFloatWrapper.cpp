/*
 * Float parameter wrappers are made only through create, which starts listening once the wrapper
 * is built and held by a shared pointer. Ranged reads and writes ask the factory closure for a
 * float form of the engine parameter on every call. When it gives none, a read returns 0 and a
 * write does nothing.
 */
#include "JUCEWrappers/Swift/ObjCAudioParameterFloatWrapper.h"

#include "JUCEWrappers/Swift/Factory.h"
#include "Platform/Precondition.h"

namespace JUCEWrappersSwift
{

std::shared_ptr<ObjCAudioParameterFloatWrapper>
ObjCAudioParameterFloatWrapper::create(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
                                       FactoryFn factoryFn,
                                       std::shared_ptr<ObjCAudioProcessorParameterListener> listener)
{
    std::shared_ptr<ObjCAudioParameterFloatWrapper> wrapper(
        new ObjCAudioParameterFloatWrapper(std::move(parameter), std::move(factoryFn), std::move(listener)));
    // Listening starts here rather than in the private constructor, so every wrapper from create
    // is already listening when it is returned.
    wrapper->startListening();
    return wrapper;
}

std::shared_ptr<ObjCAudioParameterFloatWrapper>
ObjCAudioParameterFloatWrapper::create(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
                                       std::shared_ptr<ObjCAudioProcessorParameterListener> listener)
{
    return create(std::move(parameter), defaultFactoryFn(), std::move(listener));
}

std::shared_ptr<ObjCAudioParameterFloatWrapper>
ObjCAudioParameterFloatWrapper::create(const ObjCAudioProcessorParameterWrapper& parameterWrapper)
{
    return create(parameterWrapper.internalAudioProcessorParameter(), defaultFactoryFn(),
                  Factory::shared().makeObjCAudioProcessorParameterListener());
}

ObjCAudioParameterFloatWrapper::FactoryFn ObjCAudioParameterFloatWrapper::defaultFactoryFn()
{
    // Unlike the buffer wrapper's default factory, this reads the slot once, here. The closure
    // keeps a reference to that factory, which must stay alive as long as the closure.
    const auto& factory = Factory::shared();
    return [&factory](std::shared_ptr<ObjCAudioProcessorParameter> parameter)
    { return factory.makeObjCAudioParameterFloat(std::move(parameter)); };
}

ObjCAudioParameterFloatWrapper::ObjCAudioParameterFloatWrapper(
    std::shared_ptr<ObjCAudioProcessorParameter> parameterToWrap, FactoryFn makeFloatForm,
    std::shared_ptr<ObjCAudioProcessorParameterListener> parameterListener)
    : ObjCAudioProcessorParameterWrapper(std::move(parameterToWrap), std::move(parameterListener)),
      factoryFn(std::move(makeFloatForm))
{
    KELVANE_PRECONDITION(factoryFn != nullptr, "a float parameter wrapper needs a way to make float forms");
}

float ObjCAudioParameterFloatWrapper::rangedValue() const
{
    // The float form is temporary: it is released when this returns, so none outlives the call.
    const auto floatForm = factoryFn(internalAudioProcessorParameter());
    return floatForm != nullptr ? floatForm->get() : 0.0f;
}

void ObjCAudioParameterFloatWrapper::setRangedValueNotifyingHost(float value)
{
    if (const auto floatForm = factoryFn(internalAudioProcessorParameter()))
        floatForm->set(value);
}

} // namespace JUCEWrappersSwift
