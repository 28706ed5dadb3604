#include "QuarnUI/Sources/Components/AddressNote.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace QuarnUI
{
namespace
{

const juce::String address = "https://docs.example.com/docs/lumbrell/quickstart";

juce::String describeFocus()
{
    auto* c = juce::Component::getCurrentlyFocusedComponent();
    return c == nullptr ? juce::String("no component") : "\"" + c->getName() + "\"";
}

AddressNote* noteIn(juce::CallOutBox* box)
{
    return box == nullptr ? nullptr : dynamic_cast<AddressNote*>(box->getChildComponent(0));
}

// A window with a link that shows the note and two more components taking the
// keyboard: `first` at the top left, where the framework puts the keyboard when
// it looks for a default, and `field`, an open typing field, say.
struct NoteFocusFixture : ::testing::Test
{
    NoteFocusFixture()
    {
        for (auto* c : {&first, &field, &link})
            content.addAndMakeVisible(*c);
        first.setWantsKeyboardFocus(true);
        field.setWantsKeyboardFocus(true);
        first.setBounds(0, 0, 20, 20);
        field.setBounds(100, 300, 60, 20);
        link.setBounds(300, 10, 40, 20);
        content.setSize(700, 450);
        window = std::make_unique<kelvane::test::TestWindow>(content, juce::Rectangle<int>(0, 0, 700, 450));
    }
    ~NoteFocusFixture() override
    {
        if (auto* box = AddressNote::shown())
            box->dismiss();
        kelvane::test::pumpUntil([] { return AddressNote::shown() == nullptr; });
    }

    AddressNote* showNote()
    {
        auto* note = noteIn(AddressNote::showAt(link, address));
        EXPECT_NE(note, nullptr);
        return note;
    }

    // The notes in the window, closing ones included.
    int notes() const
    {
        const auto& children = window->getChildren();
        return (int)std::count_if(children.begin(), children.end(),
                                  [](auto* c) { return dynamic_cast<juce::CallOutBox*>(c) != nullptr; });
    }
    // Whether the last note is gone with its box.
    static bool closed() { return AddressNote::shown() == nullptr; }

    juce::Component content, first{"first"}, field{"field"}, link{"link"};
    std::unique_ptr<kelvane::test::TestWindow> window;
};

// The ways a user closes the note.
struct Closing
{
    const char* what;
    std::function<void(NoteFocusFixture&, AddressNote&)> close;
};
const Closing closings[] = {
    {"Escape", [](NoteFocusFixture&, AddressNote& note)
     { note.getField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }},
    {"a click elsewhere",
     [](NoteFocusFixture& f, AddressNote&) {
         kelvane::test::mouse::click(f.content, {600.0f, 420.0f});
     }},
    {"the framework (the application left the front)", [](NoteFocusFixture&, AddressNote& note)
     { note.findParentComponentOfClass<juce::CallOutBox>()->dismiss(); }},
    {"a second note, then Escape",
     [](NoteFocusFixture& f, AddressNote&)
     {
         auto* second = f.showNote();
         ASSERT_NE(second, nullptr);
         // The first note going leaves the keyboard with the second.
         ASSERT_TRUE(kelvane::test::pumpUntil([&] { return f.notes() == 1; }));
         EXPECT_TRUE(second->getField().hasKeyboardFocus(false))
             << "after the first note closed, the keyboard is in " << describeFocus().toStdString();
         second->getField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
     }},
};

TEST_F(NoteFocusFixture, AClosingNoteGivesTheKeyboardBackToWhereItWas)
{
    for (const auto& c : closings)
    {
        SCOPED_TRACE(c.what);
        field.grabKeyboardFocus();
        ASSERT_TRUE(field.hasKeyboardFocus(false));
        auto* note = showNote();
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->getField().hasKeyboardFocus(false)) << "the note has the keyboard";
        c.close(*this, *note);
        ASSERT_TRUE(kelvane::test::pumpUntil(closed));
        EXPECT_TRUE(field.hasKeyboardFocus(false))
            << "the keyboard went to " << describeFocus().toStdString();
        EXPECT_TRUE(window->windowHasFocus());
    }
}

// The keyboard in a second window stays there while a note opens and closes in
// the first; and when the user turns to the second window while the note shows,
// the note closing does not take the keyboard back.
TEST_F(NoteFocusFixture, TheKeyboardInAnotherWindowStaysThere)
{
    juce::Component other("other");
    other.setWantsKeyboardFocus(true);
    other.setSize(60, 20);
    kelvane::test::TestWindow second(other, {800, 0, 60, 20});
    const auto turnToTheSecondWindow = [&]
    {
        window->loseWindowFocus();
        other.grabKeyboardFocus();
        ASSERT_TRUE(other.hasKeyboardFocus(false));
    };

    for (const bool turnWhileShown : {false, true})
    {
        SCOPED_TRACE(turnWhileShown ? "turned to the second window while the note showed"
                                    : "in the second window before the note opened");
        field.grabKeyboardFocus();
        if (!turnWhileShown)
            turnToTheSecondWindow();
        auto* note = showNote();
        ASSERT_NE(note, nullptr);
        if (turnWhileShown)
            turnToTheSecondWindow();
        EXPECT_TRUE(other.hasKeyboardFocus(false))
            << "while the note shows, the keyboard is in " << describeFocus().toStdString();
        note->findParentComponentOfClass<juce::CallOutBox>()->dismiss();
        ASSERT_TRUE(kelvane::test::pumpUntil(closed));
        EXPECT_TRUE(other.hasKeyboardFocus(false))
            << "after it closed, the keyboard is in " << describeFocus().toStdString();
        EXPECT_FALSE(window->windowHasFocus());
    }
}

} // namespace
} // namespace QuarnUI
