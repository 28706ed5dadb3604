#include "Engine/Models/GenericValueTreeFileSynchronizer.h"

namespace kelvane
{

GenericValueTreeFileSynchronizer::GenericValueTreeFileSynchronizer(ValueTreeObject& targetObject,
                                                                   const juce::File& settingsFile,
                                                                   const juce::String& cipherKey,
                                                                   const juce::String& lockName,
                                                                   GenericErrorHandler::Presenter presenter)
    : ValueTreeFileSynchronizer(targetObject, settingsFile, cipherKey, lockName),
      errorHandler(settingsFile, std::move(presenter))
{
    addErrorHandler(&errorHandler);
    // An existing file replaces the freshly defaulted tree before any save.
    updateValueTreeIfNeeded();
}

GenericValueTreeFileSynchronizer::~GenericValueTreeFileSynchronizer()
{
    // First, so no round calls the handler while it goes.
    stopFollowing();
    removeErrorHandler(&errorHandler);
}

} // namespace kelvane
