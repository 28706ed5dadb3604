#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioParameterFloat.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "QuarnBasics/Sources/AudioParameterFloat.h"

#include <functional>
#include <memory>

namespace JUCEWrappersSwift
{

// A continuous host parameter for the views, also read and set in its own units.
// Each such access works on a fresh float form of the same engine parameter,
// released as soon as the access returns.
class ObjCAudioParameterFloatWrapper : public ObjCAudioProcessorParameterWrapper,
                                       public virtual QuarnBasics::AudioParameterFloat
{
public:
    using FactoryFn =
        std::function<std::shared_ptr<ObjCAudioParameterFloat>(std::shared_ptr<ObjCAudioProcessorParameter>)>;

    static std::shared_ptr<ObjCAudioParameterFloatWrapper>
    create(std::shared_ptr<ObjCAudioProcessorParameter> parameter, FactoryFn factoryFn,
           std::shared_ptr<ObjCAudioProcessorParameterListener> listener);

    // With the float forms made by the shared factory.
    static std::shared_ptr<ObjCAudioParameterFloatWrapper>
    create(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
           std::shared_ptr<ObjCAudioProcessorParameterListener> listener);

    // Over the engine parameter of an existing wrapper (which is not kept), with a
    // new listener and the float forms of the shared factory.
    static std::shared_ptr<ObjCAudioParameterFloatWrapper>
    create(const ObjCAudioProcessorParameterWrapper& parameterWrapper);

    // The float forms of the factory held by the shared slot now.
    static FactoryFn defaultFactoryFn();

    // 0 when the bridge gives no float form (the parameter is not continuous).
    float rangedValue() const override;
    // Ignored when the bridge gives no float form.
    void setRangedValueNotifyingHost(float value) override;

private:
    ObjCAudioParameterFloatWrapper(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
                                   FactoryFn factoryFn,
                                   std::shared_ptr<ObjCAudioProcessorParameterListener> listener);

    FactoryFn factoryFn;
};

} // namespace JUCEWrappersSwift
