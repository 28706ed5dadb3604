/*
 * Tests the parameter editors, which lay out one panel per parameter in a vertical list and one
 * such list per sub-group in a horizontal row of columns. FakeGroup and FakeProcessor build a
 * parameter tree by hand from RecordingParameter objects. Each editor is built from parameters or
 * a processor and sized, and then its rows, columns and scroll view are checked. The layout
 * helpers rowFrames and columnFrames are tested on their own as pure functions. The last test
 * paints the group editor and counts coloured pixels inside each panel's area.
 */
#include "QuarnUI/Sources/View/AudioProcessorEditor.h"
#include "QuarnUI/Sources/View/ParameterGroupEditor.h"
#include "RecordingParameter.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::ParameterColumnRow;
using QuarnUI::ParameterPanelList;
using QuarnUI::test::RecordingParameter;
using Rect = juce::Rectangle<float>;

// Names count up from "Parameter 1", so a count of 3 gives "Parameter 1" to "Parameter 3"; a count
// of zero returns an empty vector.
std::vector<std::shared_ptr<RecordingParameter>> makeParameters(int count)
{
    std::vector<std::shared_ptr<RecordingParameter>> parameters;
    for (int i = 0; i < count; ++i)
    {
        auto p = std::make_shared<RecordingParameter>();
        p->parameterName = "Parameter " + juce::String(i + 1);
        parameters.push_back(p);
    }
    return parameters;
}

// This is the tree node handed to the group editor: subGroups and parameters return exactly what a
// test pushed into groups and own, so a test can change the tree between reads.
class FakeGroup : public QuarnBasics::AudioProcessorParameterGroup<RecordingParameter, FakeGroup>
{
public:
    std::vector<std::shared_ptr<FakeGroup>> groups;
    std::vector<std::shared_ptr<RecordingParameter>> own;

    std::vector<std::shared_ptr<FakeGroup>> subGroups() const override { return groups; }
    std::vector<std::shared_ptr<RecordingParameter>> parameters() const override { return own; }
};

class FakeProcessor : public QuarnBasics::AudioProcessor<FakeGroup>
{
public:
    std::shared_ptr<FakeGroup> root = std::make_shared<FakeGroup>();
    // Counts reads of the tree; it is mutable because processorParameterTree is const.
    mutable int treeReads = 0;

    std::vector<std::shared_ptr<RecordingParameter>> processorParameters() const override
    {
        return root->own;
    }
    std::shared_ptr<FakeGroup> processorParameterTree() const override
    {
        ++treeReads;
        return root;
    }
};

// Each row sits 8 in from the left and the first starts 4 below the top; each next row is 66 lower
// (58 high plus 8 apart), giving 4, 70 and 136. A row keeps the width of its own size, as the
// 300-wide third one shows, and no sizes give no rows.
TEST(ParameterEditors, ListRowsFollowThePanelsInOrder)
{
    struct
    {
        std::vector<juce::Point<float>> sizes;
        std::vector<Rect> rows;
    } cases[] = {
        {{{400, 58}, {400, 58}, {300, 58}}, {{8, 4, 400, 58}, {8, 70, 400, 58}, {8, 136, 300, 58}}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParameterPanelList::rowFrames(c.sizes), c.rows);
}

TEST(ParameterEditors, ProcessorEditorShowsAPlainPanelPerParameter)
{
    auto parameters = makeParameters(3);
    QuarnUI::AudioProcessorEditor<RecordingParameter> editor(parameters);
    editor.setSize(500, 400);
    ASSERT_EQ(editor.getNumRows(), 3);
    for (int i = 0; i < 3; ++i)
    {
        auto& panel = editor.getPanel(i);
        EXPECT_FALSE(panel.getDescritpion().has_value()) << "no description";
        EXPECT_EQ(panel.getWidth(), 400) << "no fixed width: the panel's own";
        // Traced pitch: row 0 at 4, row 1 at 70, row 2 at 136.
        EXPECT_EQ(panel.getY(), 4 + i * 66);
    }

    QuarnUI::AudioProcessorEditor<RecordingParameter> empty({});
    empty.setSize(500, 400);
    EXPECT_EQ(empty.getNumRows(), 0);
    // With no parameters the scrolled content has no height at all, not even the top margin of 4.
    EXPECT_EQ(empty.getScrollView().getViewedComponent()->getHeight(), 0);
}

TEST(ParameterEditors, ManyParametersScrollVertically)
{
    // Ten rows end at 4 + 9 * 66 + 58 = 656, well past the 300-high editor, so the content must
    // outgrow the view.
    QuarnUI::AudioProcessorEditor<RecordingParameter> editor(makeParameters(10));
    editor.setSize(500, 300);
    EXPECT_GT(editor.getScrollView().getViewedComponent()->getHeight(), 300);
    EXPECT_TRUE(editor.getScrollView().canScrollVertically());
}

TEST(ParameterEditors, ColumnsAre500Wide4Apart)
{
    // Columns are 500 wide with a pitch of 504, so column i starts at i * 504.
    EXPECT_EQ(ParameterColumnRow::columnFrames(3, 300),
              (std::vector<Rect>{{0, 0, 500, 300}, {504, 0, 500, 300}, {1008, 0, 500, 300}}));
    EXPECT_TRUE(ParameterColumnRow::columnFrames(0, 300).empty());
}

TEST(ParameterEditors, GroupEditorShowsOneColumnPerSubGroup)
{
    auto processor = std::make_shared<FakeProcessor>();
    // Only sub-groups become columns, so these two parameters must appear nowhere.
    processor->root->own = makeParameters(2); // the root's own parameters are not shown
    for (int count : {2, 1, 3})
    {
        auto group = std::make_shared<FakeGroup>();
        group->own = makeParameters(count);
        processor->root->groups.push_back(group);
    }

    QuarnUI::ParameterGroupEditor<FakeProcessor> editor(processor);
    editor.setSize(700, 300);
    ASSERT_EQ(editor.getNumColumns(), 3);
    const int rows[] = {2, 1, 3};
    for (int i = 0; i < 3; ++i)
    {
        auto& column = editor.getColumn(i);
        // Height is dropped from the comparison, so only x, the top edge and the width are fixed:
        // x = 0, 504, 1008 and width 500.
        EXPECT_EQ(column.getBounds().withHeight(0), juce::Rectangle<int>(i * 504, 0, 500, 0));
        auto* list = dynamic_cast<QuarnUI::AudioProcessorEditor<RecordingParameter>*>(&column);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getNumRows(), rows[i]);
    }
    // Three columns need 2 * 504 + 500 = 1508, which is wider than the 700-wide editor, hence
    // horizontal scrolling; the tallest list of 3 rows fits in 300, hence no vertical scrolling.
    EXPECT_EQ(editor.getScrollView().getViewedComponent()->getWidth(), 1508);
    EXPECT_TRUE(editor.getScrollView().canScrollHorizontally());
    EXPECT_FALSE(editor.getScrollView().canScrollVertically());

    // The tree is read again on a refresh.
    processor->root->groups.pop_back();
    editor.refresh();
    EXPECT_EQ(editor.getNumColumns(), 2);
}

TEST(ParameterEditors, GroupEditorOfATreeWithoutSubGroupsIsEmpty)
{
    // The root has parameters but no sub-groups, so nothing is shown and the content is 0 wide.
    auto processor = std::make_shared<FakeProcessor>();
    processor->root->own = makeParameters(4);
    QuarnUI::ParameterGroupEditor<FakeProcessor> editor(processor);
    editor.setSize(700, 300);
    EXPECT_EQ(editor.getNumColumns(), 0);
    EXPECT_EQ(editor.getScrollView().getViewedComponent()->getWidth(), 0);
}

TEST(ParameterEditors, GroupEditorPictureShowsEachSubGroupsPanelsInItsColumn)
{
    auto processor = std::make_shared<FakeProcessor>();
    for (int count : {3, 2})
    {
        auto group = std::make_shared<FakeGroup>();
        group->own = makeParameters(count);
        processor->root->groups.push_back(group);
    }
    QuarnUI::ParameterGroupEditor<FakeProcessor> editor(processor);
    editor.setSize(700, 300);
    kelvane::test::TestWindow window(editor, {100, 100, 700, 300});
    // The editor's image is drawn over the background colour so the colour tests judge what a
    // window would show.
    juce::Image shown(juce::Image::ARGB, 700, 300, true);
    {
        juce::Graphics g(shown);
        g.fillAll(QuarnUI::Color::background());
        g.drawImageAt(kelvane::test::paintToImage(editor), 0, 0);
    }
    kelvane::test::saveArtefact(shown, "parameter-group-editor");

    // Each panel shows its name (light text) and its value bar (violet); below the
    // second column's two panels there is only the background.
    const auto light = [](juce::Colour c) { return c.getBrightness() > 0.7f && c.getSaturation() < 0.2f; };
    const auto violet = [](juce::Colour c)
    { return c.getSaturation() > 0.4f && c.getBlue() > 150 && c.getRed() > c.getGreen(); };
    // Areas are clipped to the 700x300 picture, because a column can reach past the visible width.
    const auto count = [&](juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
    { return kelvane::test::countPixels(shown.getClippedImage(area.getIntersection(shown.getBounds())), test); };
    ASSERT_EQ(editor.getNumColumns(), 2);
    for (int c = 0; c < 2; ++c)
    {
        auto* list = dynamic_cast<QuarnUI::AudioProcessorEditor<RecordingParameter>*>(&editor.getColumn(c));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getNumRows(), c == 0 ? 3 : 2);
        for (int r = 0; r < list->getNumRows(); ++r)
        {
            auto& panel = list->getPanel(r);
            // Panel bounds are mapped into editor coordinates, which equal picture pixels because
            // the editor's image is drawn at 0, 0.
            const auto area = editor.getLocalArea(&panel, panel.getLocalBounds());
            EXPECT_GT(count(area, light), 30) << "column " << c << ", row " << r;
            EXPECT_GT(count(area, violet), 30) << "column " << c << ", row " << r;
        }
        if (c == 1)
        {
            auto& last = list->getPanel(1);
            // One row pitch (66) below the second column's last panel, where a third panel would
            // stand, only background may show.
            const auto below = editor.getLocalArea(&last, last.getLocalBounds()).translated(0, 66);
            EXPECT_EQ(count(below, light) + count(below, violet), 0);
        }
    }
}

} // namespace
