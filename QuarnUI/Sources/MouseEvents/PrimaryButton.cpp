#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

#include <memory>

namespace QuarnUI
{

namespace
{

// Notes, for as long as a menu may pick an entry, whether the press whose
// release is being handled was one of another button than the primary one. A
// menu picks its entry while the release is handled, and by then the framework
// no longer says which button went up: the press said it.
class PressWatch final : public juce::MouseListener, public std::enable_shared_from_this<PressWatch>
{
public:
    static std::shared_ptr<PressWatch> create()
    {
        auto watch = std::shared_ptr<PressWatch>(new PressWatch());
        juce::Desktop::getInstance().addGlobalMouseListener(watch.get());
        return watch;
    }

    ~PressWatch() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }

    bool lastPressWasAnotherButton() const noexcept { return otherButton; }

    void mouseDown(const juce::MouseEvent& e) override { otherButton = !isPrimaryButtonPress(e); }

    void mouseUp(const juce::MouseEvent&) override
    {
        // Once this release has been handled the press is over, so a later
        // Return picks again.
        if (otherButton)
            juce::MessageManager::callAsync(
                [weak = weak_from_this()]
                {
                    if (auto watch = weak.lock())
                        watch->otherButton = false;
                });
    }

private:
    PressWatch() = default;

    bool otherButton = false;
};

class PrimaryButtonPick final : public juce::PopupMenu::CustomCallback
{
public:
    explicit PrimaryButtonPick(std::shared_ptr<PressWatch> w) : watch(std::move(w)) {}

    bool menuItemTriggered() override { return !watch->lastPressWasAnotherButton(); }

private:
    std::shared_ptr<PressWatch> watch;
};

} // namespace

void pickWithPrimaryButtonOnly(juce::PopupMenu& menu)
{
    const juce::ReferenceCountedObjectPtr<PrimaryButtonPick> pick(
        new PrimaryButtonPick(PressWatch::create()));
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (auto& item = it.getItem(); item.customCallback == nullptr)
            item.customCallback = pick;
}

} // namespace QuarnUI
