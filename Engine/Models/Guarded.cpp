/*
 * Turns the exception being handled into one log line, naming out of memory apart and swallowing
 * any failure of the logging itself.
 */
#include "Engine/Models/Guarded.h"

#include <juce_core/juce_core.h>

#include <exception>
#include <new>

namespace kelvane
{

namespace
{
juce::String describe(std::exception_ptr failure)
{
    try
    {
        // Rethrowing is the only way to reach the stored exception's type; every branch returns
        // text.
        std::rethrow_exception(failure);
    }
    catch (const std::bad_alloc&)
    {
        return "out of memory";
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "an unknown failure";
    }
}
} // namespace

void logFailure(const char* what) noexcept
{
    try
    {
        // Meant for a catch handler, where current_exception is the failure caught; building the
        // string may itself throw.
        juce::Logger::writeToLog(juce::String("Settings: ") + what + " failed: " +
                                 describe(std::current_exception()));
    }
    catch (...)
    {
    }
}

} // namespace kelvane
