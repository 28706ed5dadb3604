/*
 * Keeps paths as a stack whose back is the current one: navigate pushes or overwrites it, goBack
 * pops it, and each change notifies observers.
 */
#include "Platform/Router/Navigator.h"

namespace Router
{

Navigator::Navigator(juce::String initialPath) : history{std::move(initialPath)} {}

void Navigator::navigate(const juce::String& path, bool replace)
{
    if (replace)
        history.back() = path;
    else
        history.push_back(path);
    objectWillChange.send();
}

void Navigator::goBack()
{
    // At least one entry always remains, so path() and a replacing navigate always have a back
    // element.
    if (!canGoBack())
        return;
    history.pop_back();
    objectWillChange.send();
}

} // namespace Router
