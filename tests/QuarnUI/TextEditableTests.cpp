/*
 * Drives a TextEditable through simulated clicks and key presses and checks when its text field
 * opens, what it commits through onCommitValue, and when it drops the typing. EditableFixture
 * builds one editable in its own test window. TwoEditables puts two editables and a focusable
 * button in one window. With it the tests check that opening one field closes the other, that a
 * click elsewhere closes it, and where keyboard focus lands. TypingFieldWatch::openIn counts the
 * open fields under a component, and the last test checks that this is kept per window and forgets
 * a destroyed editable.
 */
#include "QuarnUI/Sources/Components/TextEditable.h"
#include "QuarnUI/Sources/Components/TypingFieldWatch.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <optional>

namespace QuarnUI
{
namespace
{

using kelvane::test::TestWindow;
namespace mouse = kelvane::test::mouse;

// Member order matters here. committed is declared first so it outlives the editable whose
// callback writes to it, and window is declared last so it is destroyed before the editable it
// shows.
struct EditableFixture
{
    std::vector<juce::String> committed;
    std::unique_ptr<TextEditable> editable;
    std::unique_ptr<TestWindow> window;

    explicit EditableFixture(bool withCallback = true, double padding = 4.0)
    {
        TextEditable::Props props;
        props.value = "1.2 kHz";
        props.padding = padding;
        if (withCallback)
            props.onCommitValue = [this](const juce::String& text) { committed.push_back(text); };
        editable = std::make_unique<TextEditable>(props);
        editable->setSize(80, 24);
        // The window gets the same 80 by 24 size as the editable, placed at screen position 100,
        // 100.
        window = std::make_unique<TestWindow>(*editable, juce::Rectangle<int>(100, 100, 80, 24));
    }

    void clickText(juce::ModifierKeys modifiers = {})
    {
        auto& text = editable->getText();
        // Clicks the centre of the shown text label, which is where the field opens; modifiers
        // lets a test send a Ctrl click instead.
        mouse::click(text, text.getLocalBounds().getCentre().toFloat(), modifiers);
    }
    void type(const juce::String& text)
    {
        auto& field = editable->getTextField();
        // Selecting all first makes the insertion replace the whole field, so type("") clears it
        // and type("800 Hz") leaves exactly that text.
        field.selectAll();
        field.insertTextAtCaret(text);
    }
    // Sends the key straight to the text field rather than through the window peer, unlike
    // AClosedFieldLeavesTheKeyboardWithItsValue below.
    void pressReturn() { editable->getTextField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }
    void pressEscape() { editable->getTextField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }
    void setValue(const juce::String& value)
    {
        // Copies the current props and changes only value, so padding and the commit callback stay
        // as built.
        auto props = editable->getProps();
        props.value = value;
        editable->setProps(props);
    }
};

TEST(TextEditable, ClickOpensTheFieldWithTheValueAndReturnCommitsTheTyping)
{
    EditableFixture f;
    EXPECT_FALSE(f.editable->isTextEditMode());
    // Before opening, tmpValue is the props value; while the field is open it follows the typing,
    // as checked after type below.
    EXPECT_EQ(f.editable->tmpValue(), "1.2 kHz");
    f.clickText();
    ASSERT_TRUE(f.editable->isTextEditMode());
    EXPECT_TRUE(f.editable->getTextField().isVisible());
    EXPECT_FALSE(f.editable->getText().isVisible());
    EXPECT_EQ(f.editable->getTextField().getText(), "1.2 kHz");
    // Only the horizontal flags are compared, so the check does not depend on the field's vertical
    // justification.
    EXPECT_EQ(f.editable->getTextField().getJustificationType().getOnlyHorizontalFlags(),
              juce::Justification::right);

    f.type("800 Hz");
    EXPECT_EQ(f.editable->tmpValue(), "800 Hz");
    f.pressReturn();
    EXPECT_EQ(f.committed, std::vector<juce::String>{"800 Hz"});
    EXPECT_FALSE(f.editable->isTextEditMode());
    EXPECT_TRUE(f.editable->getText().isVisible());
}

TEST(TextEditable, CommitCases)
{
    {
        // Without typing: the unchanged value text.
        EditableFixture f;
        f.clickText();
        f.pressReturn();
        EXPECT_EQ(f.committed, std::vector<juce::String>{"1.2 kHz"});
    }
    {
        // A cleared field shows the value as placeholder and commits the empty text.
        EditableFixture f;
        f.clickText();
        f.type("");
        EXPECT_EQ(f.editable->getTextField().getTextToShowWhenEmpty(), "1.2 kHz");
        f.pressReturn();
        EXPECT_EQ(f.committed, std::vector<juce::String>{""});
    }
    {
        // Without a callback, Return only closes the field.
        EditableFixture f(false);
        f.clickText();
        f.type("9");
        f.pressReturn();
        EXPECT_FALSE(f.editable->isTextEditMode());
        // The typed 9 is not kept: with no callback, tmpValue returns to the props value once the
        // field closes.
        EXPECT_EQ(f.editable->tmpValue(), "1.2 kHz");
    }
}

TEST(TextEditable, EscapeClosesTheFieldAndCommitsNothing)
{
    EditableFixture f;
    f.clickText();
    f.type("800 Hz");
    f.pressEscape();
    EXPECT_FALSE(f.editable->isTextEditMode());
    EXPECT_TRUE(f.editable->getText().isVisible());
    EXPECT_FALSE(f.editable->getTextField().isVisible());
    EXPECT_TRUE(f.committed.empty());
    EXPECT_EQ(f.editable->tmpValue(), "1.2 kHz");

    // It opens again with the value, not the dropped typing.
    f.clickText();
    EXPECT_EQ(f.editable->getTextField().getText(), "1.2 kHz");
}

TEST(TextEditable, ANewValueWhileTypingClosesTheFieldAndDropsTheTyping)
{
    EditableFixture f;
    f.clickText();
    f.type("500");
    f.setValue("2.0 kHz");
    EXPECT_FALSE(f.editable->isTextEditMode());
    EXPECT_TRUE(f.committed.empty());
    // The new props value replaces both the dropped typing and the shown label text.
    EXPECT_EQ(f.editable->tmpValue(), "2.0 kHz");
    EXPECT_EQ(f.editable->getText().getText(), "2.0 kHz");

    // The same value again leaves an open field alone.
    f.clickText();
    f.type("700");
    // Setting 2.0 kHz a second time is no change, so the open field keeps its typed 700.
    f.setValue("2.0 kHz");
    EXPECT_TRUE(f.editable->isTextEditMode());
    EXPECT_EQ(f.editable->tmpValue(), "700");
}

TEST(TextEditable, CtrlClickDoesNotOpenTheField)
{
    EditableFixture f;
    f.clickText(juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE(f.editable->isTextEditMode());
}

TEST(TextEditable, PaddingInsetsOnlyTheShownText)
{
    EditableFixture f(true, 6.0);
    f.editable->setSize(80, 40);
    // With padding 6 and height 40, the label is inset by 6 at the top and the bottom, giving y 6
    // and height 40 - 12 = 28. The field keeps the full 80 by 40.
    EXPECT_EQ(f.editable->getText().getBounds(), juce::Rectangle<int>(0, 6, 80, 28));
    EXPECT_EQ(f.editable->getTextField().getBounds(), juce::Rectangle<int>(0, 0, 80, 40));
    const auto preferred = f.editable->preferredDisplayBounds();
    // The preferred height is the font height plus the padding on both sides, rounded up; for
    // example, a 14.3 font height gives 14.3 + 12 = 26.3, so 27.
    EXPECT_EQ(preferred.getHeight(),
              juce::roundToInt(std::ceil(f.editable->getText().getFont().getHeight() + 12.0)));
}

} // namespace
} // namespace QuarnUI

namespace QuarnUI
{
namespace
{

// Two values that open into fields in one window, with a button that takes
// the keyboard where the framework looks for a default (the top left).
struct TwoEditables
{
    // Only the value is set, so these editables have no commit callback unless a test adds one.
    static TextEditable::Props props(const juce::String& value)
    {
        TextEditable::Props p;
        p.value = value;
        return p;
    }

    juce::Component content;
    juce::TextButton button{"button"};
    juce::Component elsewhere;
    TextEditable first{props("1.2 kHz")}, second{props("-3.0 dB")};
    // Declared last so the window is destroyed before the components it shows.
    std::unique_ptr<TestWindow> window;

    TwoEditables()
    {
        content.setSize(300, 100);
        button.setBounds(0, 0, 40, 20);
        first.setBounds(50, 40, 80, 24);
        second.setBounds(150, 40, 80, 24);
        elsewhere.setBounds(0, 70, 300, 30);
        // The casts give the initializer list a single element type, juce::Component*.
        for (auto* c : {(juce::Component*)&button, (juce::Component*)&first, (juce::Component*)&second, &elsewhere})
            content.addAndMakeVisible(c);
        window = std::make_unique<TestWindow>(content, juce::Rectangle<int>(100, 100, 300, 100));
    }
    // Opens e's field by clicking the middle of its shown label, as EditableFixture::clickText
    // does.
    void open(TextEditable& e) { mouse::click(e.getText(), e.getText().getLocalBounds().getCentre().toFloat()); }
};

TEST(TextEditable, OneFieldIsOpenInAWindowAndAClickElsewhereClosesIt)
{
    TwoEditables w;
    w.open(w.first);
    ASSERT_TRUE(w.first.isTextEditMode());
    // Types into the first field so the test can see that opening the second field drops this
    // typing rather than committing it.
    w.first.getTextField().insertTextAtCaret("9");
    w.open(w.second);
    EXPECT_TRUE(w.second.isTextEditMode());
    EXPECT_FALSE(w.first.isTextEditMode()) << "two fields open";
    EXPECT_EQ(w.first.tmpValue(), "1.2 kHz") << "the typing was dropped";

    mouse::click(w.elsewhere, {10.0f, 10.0f});
    EXPECT_FALSE(w.second.isTextEditMode());
    // After the click elsewhere, no field is left open anywhere under content.
    EXPECT_EQ(TypingFieldWatch::openIn(w.content), 0);
}

// Return, Tab and Shift+Tab commit, Escape drops the typing; the keys come
// through the window as a user's do, where a Tab nothing takes would move the
// keyboard on to the button.
TEST(TextEditable, AClosedFieldLeavesTheKeyboardWithItsValue)
{
    const struct
    {
        const char* name;
        juce::KeyPress key;
        bool commits;
    } keys[] = {
        {"Return", juce::KeyPress(juce::KeyPress::returnKey), true},
        {"Escape", juce::KeyPress(juce::KeyPress::escapeKey), false},
        {"Tab", juce::KeyPress(juce::KeyPress::tabKey), true},
        {"Shift+Tab", juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), true},
    };
    for (const auto& k : keys)
    {
        // Each key gets a fresh window, so focus and commits from one key do not carry over to the
        // next.
        SCOPED_TRACE(k.name);
        TwoEditables w;
        std::vector<juce::String> committed;
        auto props = w.first.getProps();
        props.onCommitValue = [&](const juce::String& text) { committed.push_back(text); };
        w.first.setProps(props);
        w.open(w.first);
        // The click must have given the field keyboard focus, or the key sent to the peer below
        // would not reach it.
        ASSERT_TRUE(w.first.getTextField().hasKeyboardFocus(false));
        w.first.getTextField().insertTextAtCaret("9");
        ASSERT_NE(w.window->getPeer(), nullptr);
        // Routing the key through the window peer lets the framework's own focus traversal act, so
        // a Tab that nothing handles would move focus to the button.
        w.window->getPeer()->handleKeyPress(k.key);
        EXPECT_FALSE(w.first.isTextEditMode());
        EXPECT_TRUE(w.first.hasKeyboardFocus(false));
        EXPECT_FALSE(w.button.hasKeyboardFocus(false));
        // The expected commit is "9" rather than "1.2 kHz9", which shows the insertion replaced
        // the whole opened value.
        EXPECT_EQ(committed, k.commits ? std::vector<juce::String>{"9"} : std::vector<juce::String>{});
    }
}

// Each window keeps its own field: one open in another window (another
// instance's) stays open. A value that goes while its field is open takes its
// watch along: later clicks reach nothing of it.
TEST(TextEditable, FieldsOfOtherWindowsStayOpenAndAGoneFieldIsForgotten)
{
    // Two fixtures make two separate windows, each tracked on its own.
    TwoEditables a, b;
    a.open(a.first);
    b.open(b.first);
    EXPECT_TRUE(a.first.isTextEditMode());
    EXPECT_TRUE(b.first.isTextEditMode());
    // The click in b's window closes only b's field.
    mouse::click(b.elsewhere, {10.0f, 10.0f});
    EXPECT_TRUE(a.first.isTextEditMode());
    EXPECT_FALSE(b.first.isTextEditMode());

    auto gone = std::make_unique<TextEditable>(TwoEditables::props("5 ms"));
    gone->setBounds(150, 0, 80, 24);
    a.content.addAndMakeVisible(*gone);
    mouse::click(gone->getText(), gone->getText().getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE(gone->isTextEditMode());
    EXPECT_FALSE(a.first.isTextEditMode());
    // Destroying the editable while its field is open must drop it from the watch. The count then
    // reads 0, and the later click elsewhere reaches nothing of the gone object.
    gone.reset();
    EXPECT_EQ(TypingFieldWatch::openIn(a.content), 0);
    a.open(a.second);
    mouse::click(a.elsewhere, {10.0f, 10.0f});
    EXPECT_FALSE(a.second.isTextEditMode());
}

} // namespace
} // namespace QuarnUI
