#include "ApplicationWindow.h"

namespace kelvane::standalone
{
ApplicationWindow::ApplicationWindow(const juce::String& title, juce::Colour background,
                                     juce::PropertySet* settings, std::function<void()> onClose)
    : juce::StandaloneFilterWindow(title, background, settings, false), closePressed(std::move(onClose))
{
}

void ApplicationWindow::closeButtonPressed()
{
    closePressed();
}
} // namespace kelvane::standalone
