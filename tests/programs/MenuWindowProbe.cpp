// Shows a styled menu, a choice panel and a typing field in a real window on
// the X display of the environment, clicks them with each mouse button through
// xdotool and prints what each click did, one line after "click" each. Run it
// on a throw-away Xvfb display: it moves the pointer.

#include "QuarnUI/Sources/Components/ParameterPanels/ChoiceParameterPanelView.h"
#include "QuarnUI/Sources/Components/SingleLineTextField.h"
#include "QuarnUI/Sources/Styles/StyledMenu.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

using namespace std::chrono_literals;

// Counts the releases the framework has handled, anywhere.
struct Releases : juce::MouseListener
{
    Releases() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~Releases() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseUp(const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

// The framework's open pop-up menu, if any: it is the modal component then.
juce::Component* openMenu()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && modal->getName() == "menu" && modal->isShowing() ? modal : nullptr;
}

// The screen centre of the menu's entry at that index (top to bottom).
juce::Point<int> entryOnScreen(juce::Component& menu, int index)
{
    std::vector<juce::Component*> entries;
    for (auto* child : menu.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            entries.push_back(child);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
    return entries.at(static_cast<size_t>(index))->getScreenBounds().getCentre();
}

juce::String moveTo(juce::Point<int> p)
{
    return "mousemove " + juce::String(p.x) + " " + juce::String(p.y);
}

// Clicks with the button and waits until the framework has handled the release.
void clickWith(int button, Releases& releases)
{
    const auto before = releases.count;
    kelvane::test::xdotool("click " + juce::String(button));
    kelvane::test::pumpUntil([&] { return releases.count > before; }, 20000ms);
    // What the click set off on the message thread (a menu's entry action).
    kelvane::test::pumpFor(100ms);
}

const char* buttonName(int button)
{
    return button == 1 ? "left" : button == 2 ? "middle" : "right";
}

} // namespace

int main()
{
    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << "no display" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    {
        juce::Component window;
        QuarnUI::QuarnLookAndFeel look;
        window.setLookAndFeel(&look);

        juce::StringArray picked;
        QuarnUI::StyledMenu styled({"Low", "Mid", "High"},
                                   QuarnUI::CustomMenuStyle(QuarnUI::Color::glowColor()));
        styled.onChange = [&](int index) { picked.add(styled.getChoices()[index]); };
        QuarnUI::ChoiceParameterPanelView choice(
            {"Mode", std::nullopt, 300.0, {"Off", "On", "Auto"}, "Off", [&](const juce::String& text) {
                 picked.add(text);
             }});
        QuarnUI::SingleLineTextField field;
        window.addAndMakeVisible(styled);
        window.addAndMakeVisible(choice);
        window.addAndMakeVisible(field);
        styled.setBounds(styled.getIdealSize().withPosition(20, 20));
        choice.setTopLeftPosition(20, 80);
        field.setBounds(20, 200, 120, 24);
        window.setBounds(100, 100, 400, 300);
        if (!kelvane::test::showOnScreen(window, "MenuWindowProbe"))
            std::cout << "the window did not show" << std::endl;
        // In front, as after the user's first click: the framework's menus close
        // at once in a process that is not.
        window.toFront(true);

        Releases releases;
        const auto centreOnScreen = [](juce::Component& c) { return c.getScreenBounds().getCentre(); };
        const std::pair<const char*, juce::Component*> menus[] = {{"styled menu", &styled},
                                                                  {"choice menu", &choice.getMenuButton()}};
        for (const auto& [name, opener] : menus)
            for (const int button : {3, 2, 1})
            {
                // Each click aims at an entry other than the one shown.
                styled.setSelectedIndex(0);
                kelvane::test::xdotool(moveTo(centreOnScreen(*opener)));
                clickWith(1, releases);
                if (!kelvane::test::pumpUntil([] { return openMenu() != nullptr; }, 20000ms))
                {
                    std::cout << "click " << name << ", " << buttonName(button) << " button: no menu"
                              << std::endl;
                    continue;
                }
                // The framework takes no pick in a menu's first quarter second.
                kelvane::test::pumpFor(400ms);
                picked.clear();
                kelvane::test::xdotool(moveTo(entryOnScreen(*openMenu(), 1)));
                kelvane::test::pumpFor(100ms);
                clickWith(button, releases);
                std::cout << "click " << name << ", " << buttonName(button) << " button on an entry: picked "
                          << (picked.isEmpty() ? juce::String("nothing") : picked.joinIntoString(" "))
                          << std::endl;
                juce::PopupMenu::dismissAllActiveMenus();
                kelvane::test::pumpPending();
            }

        // The typing field: the caret and the selection stay; a right-click opens the framework's menu.
        const auto fieldState = [&]
        {
            const auto selection = field.getHighlightedRegion();
            return "caret " + juce::String(field.getCaretPosition()) + ", selection " +
                   juce::String(selection.getStart()) + "-" + juce::String(selection.getEnd());
        };
        for (const int button : {3, 2})
        {
            field.open("1234.5");
            field.setHighlightedRegion({1, 3});
            kelvane::test::xdotool(moveTo(field.getScreenBounds().getTopLeft() + juce::Point<int>(30, 12)));
            clickWith(button, releases);
            std::cout << "click typing field, " << buttonName(button) << " button: " << fieldState()
                      << (openMenu() != nullptr ? ", menu open" : ", no menu") << std::endl;
            juce::PopupMenu::dismissAllActiveMenus();
            kelvane::test::pumpPending();
        }

        // The field's menu opens under the pointer at a right press. Held and
        // released over "Cut", the press picks nothing. Released on the
        // separator below "Delete" (which no release picks, however late), it
        // leaves the menu open, and a left click on "Cut" then cuts.
        const auto menuLine = [&](const char* what)
        {
            std::cout << "click typing field, " << what << ": text " << field.getText()
                      << (openMenu() != nullptr ? ", menu open" : ", menu closed") << std::endl;
        };
        constexpr int cut = 0, separator = 4;
        const auto holdRightOnField = [&](int entry)
        {
            field.open("1234.5");
            field.setHighlightedRegion({1, 3});
            kelvane::test::xdotool(moveTo(field.getScreenBounds().getTopLeft() + juce::Point<int>(30, 12)));
            kelvane::test::xdotool("mousedown 3");
            if (!kelvane::test::pumpUntil([] { return openMenu() != nullptr; }, 20000ms))
                return false;
            kelvane::test::xdotool(moveTo(entryOnScreen(*openMenu(), entry)));
            // Past the framework's first quarter second, in which a release picks nothing.
            kelvane::test::pumpFor(400ms);
            const auto before = releases.count;
            kelvane::test::xdotool("mouseup 3");
            kelvane::test::pumpUntil([&] { return releases.count > before; }, 20000ms);
            kelvane::test::pumpFor(100ms);
            return true;
        };

        menuLine(holdRightOnField(cut) ? "right button held and released on Cut"
                                       : "right button held: no menu");
        juce::PopupMenu::dismissAllActiveMenus();
        kelvane::test::pumpPending();

        if (holdRightOnField(separator) && openMenu() != nullptr)
        {
            kelvane::test::xdotool(moveTo(entryOnScreen(*openMenu(), cut)));
            kelvane::test::pumpFor(100ms);
            clickWith(1, releases);
            menuLine("left button on Cut");
        }
        else
            menuLine("right button released on the separator: no menu left open");
        juce::PopupMenu::dismissAllActiveMenus();
        kelvane::test::pumpPending();

        window.removeFromDesktop();
        window.setLookAndFeel(nullptr);
    }
    kelvane::test::closeWindowManagerAtomsConnection(heldDisplay);
    return 0;
}
