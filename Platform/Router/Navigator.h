#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Router
{

// The in-window router's navigator: the current path and the way back. Views
// observe it and show the route of the current path; it announces
// objectWillChange after every navigation. Message thread only.
class Navigator : public QuarnBasics::ObservableObject
{
public:
    explicit Navigator(juce::String initialPath = "/");

    const juce::String& path() const noexcept { return history.back(); }

    // Makes `path` current: pushed over the current one, or in its place when
    // `replace` is true.
    void navigate(const juce::String& path, bool replace = false);

    bool canGoBack() const noexcept { return history.size() > 1; }
    // Returns to the previous path; does nothing at the first one.
    void goBack();

private:
    std::vector<juce::String> history;
};

} // namespace Router
