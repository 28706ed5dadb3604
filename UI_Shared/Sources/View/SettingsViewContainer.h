#pragma once

#include "Platform/Router/Navigator.h"
#include "UI_Shared/Sources/Models/ObservableChannelList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QuarnUI
{
class SettingsView;
}

namespace UI_Shared
{

class LFESelect;

// The settings page: the LFE section (only for three or more channels) on the
// toolkit's settings card; "close" returns to the main page.
class SettingsViewContainer : public juce::Component
{
public:
    struct Props
    {
        std::shared_ptr<ObservableChannelList> mainBus;
        Router::Navigator* navigator = nullptr;
    };

    static constexpr const char* helpText = "Select the LFE channels to be bypassed.\nThe audio processor "
                                            "requires two or more channels to remain as "
                                            "non-LFE.";

    explicit SettingsViewContainer(Props props);
    ~SettingsViewContainer() override;

    void setProps(Props props);

    QuarnUI::SettingsView& settingsView() noexcept { return *view; }
    // The LFE row while the section shows, else null.
    LFESelect* lfeSelect() const noexcept;
    bool showsLFESection() const noexcept;

    void resized() override;

private:
    class Content;

    Props props;
    std::unique_ptr<QuarnUI::SettingsView> view;
    Content* content = nullptr;
};

} // namespace UI_Shared
