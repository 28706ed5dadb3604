#pragma once

#include "Engine/Models/GenericErrorHandler.h"
#include "Engine/Models/ValueTreeFileSynchronizer.h"

namespace kelvane
{

// The synchroniser with its own message-box error handler, which it registers
// before the first read of the file and removes before it goes.
class GenericValueTreeFileSynchronizer : public ValueTreeFileSynchronizer
{
public:
    GenericValueTreeFileSynchronizer(ValueTreeObject& target, const juce::File& file, const juce::String& key,
                                     const juce::String& lockName,
                                     GenericErrorHandler::Presenter presenter = {});
    ~GenericValueTreeFileSynchronizer() override;

private:
    GenericErrorHandler errorHandler;
};

} // namespace kelvane
