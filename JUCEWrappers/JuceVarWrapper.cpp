/*
 * Reads one stored var through the engine's conversion rules.
 */
#include "JUCEWrappers/JuceVarWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceVarWrapper> JuceVarWrapper::create(const juce::var& value)
{
    return BridgeObject::adopt(new JuceVarWrapper(value));
}

juce::int64 JuceVarWrapper::toInt()
{
    // Converts through a 32-bit int and then widens; for example, a string "12" gives 12.
    return static_cast<int>(_internal);
}

bool JuceVarWrapper::toBool()
{
    return static_cast<bool>(_internal);
}

float JuceVarWrapper::toFloat()
{
    return static_cast<float>(_internal);
}

double JuceVarWrapper::toDouble()
{
    return static_cast<double>(_internal);
}

juce::String JuceVarWrapper::toString()
{
    return _internal.toString();
}

bool JuceVarWrapper::isVoid()
{
    // True for a default-constructed var, such as the one getProperty returns for a missing name.
    return _internal.isVoid();
}

} // namespace kelvane
