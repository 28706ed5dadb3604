#pragma once

#include "Platform/Router/Navigator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace QuarnUI
{
class AboutView;
}

namespace UI_Shared
{

// The about page: the product lettering with the edition's name and the version
// above the credit lines and the makers; "Close" returns to the main page.
class AboutViewContainer : public juce::Component
{
public:
    struct Props
    {
        Router::Navigator* navigator = nullptr;
        juce::String version;
        juce::String edition;
    };

    // Fixed for the life of the process.
    static const std::vector<juce::String>& softwareLicenses();
    static const std::vector<juce::String>& developerNames();

    explicit AboutViewContainer(Props props);
    ~AboutViewContainer() override;

    QuarnUI::AboutView& aboutView() noexcept { return *view; }
    void resized() override;

private:
    Props props;
    std::unique_ptr<QuarnUI::AboutView> view;
};

} // namespace UI_Shared
