/*
 * Tests the wrappers that expose framework objects through the JUCEWrappersSwift interfaces. Most
 * tests build a BridgeTestProcessor, wrap it with JuceAudioProcessorWrapper, and reach its
 * parameters through the wrapper's flat parameter array or its group tree. The tests then check
 * each call against the underlying framework object. Other tests cover the float comparison rule,
 * sample buffers, value trees, undo, identifiers, UUIDs and time, using the shared object factory
 * or the wrappers' create functions. The tests also pin down how each wrapper answers out-of-range
 * or missing input: with null, empty or zero results, never by touching the framework object.
 */
#include "BridgeTestProcessor.h"

#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/JuceAudioParameterFloatWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterArrayWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterGroupWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/JuceIdentifierWrapper.h"
#include "JUCEWrappers/JuceStringArrayWrapper.h"
#include "JUCEWrappers/JuceTimeWrapper.h"
#include "JUCEWrappers/JuceUndoManagerWrapper.h"
#include "JUCEWrappers/JuceValueTreeWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroupArray.h"
#include "JUCEWrappers/Protocols/ObjCIdentifier.h"
#include "JUCEWrappers/Protocols/ObjCUuid.h"
#include "JUCEWrappers/Protocols/ObjCVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvane
{
namespace
{

// One factory instance is shared by all tests in this file.
const auto& factory = JUCEWrappersObjC_ObjectFactory::instance();

// Counts the parameter's notifications, synchronously.
struct NotificationCounter : juce::AudioProcessorParameter::Listener
{
    // Only the number of value changes is kept; index and value are ignored.
    void parameterValueChanged(int, float) override { ++values; }
    // Records gesture starts as true and ends as false, in the order they arrive.
    void parameterGestureChanged(int, bool starting) override { gestures.push_back(starting); }

    int values = 0;
    std::vector<bool> gestures;
};

// processor is declared first, so it exists when processorWrapper is created from its address, and
// it is destroyed after the wrapper. Each test gets a fresh processor at its default values.
struct FrameworkWrappersTest : ::testing::Test
{
    test::BridgeTestProcessor processor;
    std::shared_ptr<JuceAudioProcessorWrapper> processorWrapper =
        JuceAudioProcessorWrapper::create(&processor);

    // Reads through the wrapper's flat parameter array, which returns null for an index outside
    // it.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameterAt(int index)
    {
        return processorWrapper->getParameters()->at(index);
    }
};

TEST_F(FrameworkWrappersTest, ParameterOperationsReachTheParameter)
{
    // Mode has three choices and defaults to index 1, so its normalised default is 1 / (3 - 1) =
    // 0.5 and its current text is "Far".
    auto mode = parameterAt(2); // flat order: level, mix, mode, enabled
    ASSERT_NE(mode, nullptr);

    EXPECT_EQ(mode->getName(100), "Mode");
    // The argument is a maximum length, so 2 cuts "Mode" to "Mo".
    EXPECT_EQ(mode->getName(2), "Mo");
    EXPECT_EQ(mode->getParameterIndex(), 2);
    EXPECT_EQ(mode->getNumSteps(), 3);
    EXPECT_TRUE(mode->isDiscrete());
    EXPECT_FALSE(mode->isBoolean());
    EXPECT_FLOAT_EQ(mode->getDefaultValue(), 0.5f);
    EXPECT_EQ(mode->getCurrentValueAsText(), "Far");
    // A normalised 1.0 selects the last choice, and "Near" maps back to 0.0.
    EXPECT_EQ(mode->getText(1.0f, 100), "Wide");
    EXPECT_FLOAT_EQ(mode->getValueForText("Near"), 0.0f);

    auto strings = mode->getAllValueStrings();
    ASSERT_EQ(strings->size(), 3);
    EXPECT_EQ(strings->at(0), "Near");
    EXPECT_EQ(strings->at(2), "Wide");

    EXPECT_TRUE(parameterAt(3)->isBoolean());
    // Level was created without a label, so the label is empty.
    EXPECT_EQ(parameterAt(0)->getLabel(), "");
}

TEST_F(FrameworkWrappersTest, SettingAndGesturesNotifyTheParameterListeners)
{
    NotificationCounter counter;
    processor.mix->addListener(&counter);

    auto mix = parameterAt(1);
    // Mix spans -1 to 1, so a normalised 0.75 becomes -1 + 0.75 × 2 = 0.5 in real units.
    mix->beginChangeGesture();
    mix->setValueNotifyingHost(0.75f);
    mix->endChangeGesture();
    // The NaN leaves the value at 0.75 and sends no notification, which is why exactly one value
    // change is counted.
    mix->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN()); // ignored

    EXPECT_FLOAT_EQ(mix->getValue(), 0.75f);
    EXPECT_FLOAT_EQ(processor.mix->get(), 0.5f);
    EXPECT_EQ(counter.values, 1);
    EXPECT_EQ(counter.gestures, (std::vector<bool>{true, false}));
    processor.mix->removeListener(&counter);
}

// Each at call builds a new wrapper object. The pointers differ, but both wrap the same framework
// parameter, so compare wrappers by getInternalPtr.
TEST_F(FrameworkWrappersTest, TwoReadsOfOneIndexAreDifferentWrappersOfOneParameter)
{
    auto parameters = processorWrapper->getParameters();
    auto first = std::dynamic_pointer_cast<JuceAudioProcessorParameterWrapper>(parameters->at(1));
    auto second = std::dynamic_pointer_cast<JuceAudioProcessorParameterWrapper>(parameters->at(1));

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getInternalPtr(), second->getInternalPtr());
    EXPECT_EQ(first->getInternalPtr(), processor.mix);
}

TEST_F(FrameworkWrappersTest, ArraysHandOutNothingOutsideTheirRange)
{
    auto parameters = processorWrapper->getParameters();
    auto groups = processorWrapper->getParameterTree()->getSubgroups(true);

    // The array holds 4 parameters, so -1, 4 and 2^40 are all outside it.
    for (juce::int64 index : {-1LL, 4LL, 1LL << 40})
        EXPECT_EQ(parameters->at(index), nullptr) << index;
    // The recursive subgroup list holds 2 groups, so index 2 is the first one outside it.
    for (juce::int64 index : {-1LL, 2LL, 1LL << 40})
        EXPECT_EQ(groups->at(index), nullptr) << index;

    auto strings = JuceStringArrayWrapper::create(juce::StringArray{"a", "b"});
    // A string array answers an out-of-range index with an empty string rather than null.
    EXPECT_EQ(strings->at(-1), "");
    EXPECT_EQ(strings->at(2), "");
    EXPECT_EQ(strings->at(1), "b");
}

TEST_F(FrameworkWrappersTest, GroupsFollowTheParameterTree)
{
    auto root = processorWrapper->getParameterTree();
    // Without recursion the root sees only Mixing and only Level. With recursion it also sees
    // Detail and all 4 parameters.
    EXPECT_EQ(root->getSubgroups(false)->size(), 1);
    EXPECT_EQ(root->getSubgroups(true)->size(), 2);
    EXPECT_EQ(root->getParameters(false)->size(), 1);
    EXPECT_EQ(root->getParameters(true)->size(), 4);

    auto mixing = root->getSubgroups(false)->at(0);
    EXPECT_EQ(mixing->getID(), "mixing");
    EXPECT_EQ(mixing->getName(), "Mixing");
    EXPECT_EQ(mixing->getSeparator(), " | ");
    // Mixing's own parameters are Mix and Mode; Enabled belongs to Detail.
    EXPECT_EQ(mixing->getParameters(false)->size(), 2);

    auto detail = mixing->getSubgroups(false)->at(0);
    EXPECT_EQ(detail->getName(), "Detail");
    EXPECT_EQ(detail->getParent()->getID(), "mixing");

    // The path runs from the outermost group inward, and it is empty for a parameter that sits
    // directly in the root.
    auto path = root->getGroupsForParameter(parameterAt(3)); // "Enabled", in Mixing / Detail
    ASSERT_EQ(path->size(), 2);
    EXPECT_EQ(path->at(0)->getID(), "mixing");
    EXPECT_EQ(path->at(1)->getID(), "detail");
    EXPECT_EQ(root->getGroupsForParameter(parameterAt(0))->size(), 0); // at the root itself
}

TEST_F(FrameworkWrappersTest, GroupQueriesWithoutAParameterOrAGroupAreEmpty)
{
    auto root = processorWrapper->getParameterTree();

    // The framework's own search would match a missing parameter to a sub-group.
    EXPECT_EQ(root->getGroupsForParameter(nullptr)->size(), 0);

    // The root has no parent, yet getParent returns an empty group rather than null. Calls can be
    // chained on it, including getParent again.
    auto nothing = root->getParent();
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->getID(), "");
    EXPECT_EQ(nothing->getName(), "");
    EXPECT_EQ(nothing->getParameters(true)->size(), 0);
    EXPECT_EQ(nothing->getSubgroups(true)->size(), 0);
    EXPECT_EQ(nothing->getParent()->getName(), "");
}

TEST_F(FrameworkWrappersTest, ProcessorReportsItsSampleRateAndBlockSize)
{
    // The wrapper reads the processor's current rate and block size, so values set after wrapping
    // are seen.
    processor.setRateAndBufferSizeDetails(48000.0, 256);
    EXPECT_EQ(processorWrapper->getSampleRate(), 48000.0);
    EXPECT_EQ(processorWrapper->getBlockSize(), 256);
}

TEST(ApproximateEqualityTest, FollowsTheRelativeRule)
{
    // smallest is the least normal float, not the least denormal.
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto eps = std::numeric_limits<float>::epsilon();
    constexpr auto smallest = std::numeric_limits<float>::min();

    struct Case
    {
        float a, b;
        bool equal;
    };
    // One step above 1 or 1000 counts as equal, while 4 epsilon above 1 or 3 × 1000 epsilon above
    // 1000 does not, so the tolerance scales with magnitude. Near zero, a gap of one smallest
    // normal is equal and two are not. Equal infinities match, and NaN never matches, not even
    // itself.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, std::nextafter(1.0f, 2.0f), true},
        {1000.0f, std::nextafter(1000.0f, 2000.0f), true},
        {1000.0f, 1000.0f + 3.0f * 1000.0f * eps, false},
        {1.0f, 1.0f + 4.0f * eps, false},
        {0.0f, smallest, true},
        {0.0f, 2.0f * smallest, false},
        {-1.0f, 1.0f, false},
        {inf, inf, true},
        {inf, 1.0f, false},
        {nan, nan, false},
        {nan, 1.0f, false},
    };

    for (const auto& c : cases)
    {
        // Each pair is checked in both orders, so the rule must be symmetric.
        EXPECT_EQ(JuceAudioParameterFloatWrapper::approximatelyEqual(c.a, c.b), c.equal)
            << c.a << " vs " << c.b;
        EXPECT_EQ(JuceAudioParameterFloatWrapper::approximatelyEqual(c.b, c.a), c.equal)
            << c.b << " vs " << c.a;
    }
}

TEST_F(FrameworkWrappersTest, FloatSetNotifiesOnlyForAValueThatDiffers)
{
    // Level spans 0 to 10 and defaults to 2.
    auto level = factory.makeObjCAudioParameterFloat(parameterAt(0)); // 0..10, default 2
    ASSERT_NE(level, nullptr);

    struct Case
    {
        const char* name;
        float (*target)(float current);
        bool notifies;
        float expected; // the value afterwards, when it notifies
    };
    // A target within the comparison tolerance of the current value sends nothing. Values out of
    // range are clamped, so 25 becomes 10 and minus infinity becomes 0. NaN is ignored.
    const Case cases[] = {
        {"same value", [](float current) { return current; }, false, 0.0f},
        {"next float up", [](float current) { return std::nextafter(current, 100.0f); }, false, 0.0f},
        {"clearly different", [](float) { return 7.5f; }, true, 7.5f},
        {"above the range", [](float) { return 25.0f; }, true, 10.0f},
        {"infinite", [](float) { return -std::numeric_limits<float>::infinity(); }, true, 0.0f},
        {"not a number", [](float) { return std::numeric_limits<float>::quiet_NaN(); }, false, 0.0f},
    };

    for (const auto& c : cases)
    {
        // Each case starts from the real value 2 (normalised 0.2). The counter is attached after
        // this reset, so the reset's own notification is not counted.
        processor.level->setValueNotifyingHost(processor.level->convertTo0to1(2.0f));
        NotificationCounter counter;
        processor.level->addListener(&counter);

        const auto before = level->get();
        // The target is worked out from the value just read, so "next float up" is one step above
        // that value.
        level->set(c.target(before));

        EXPECT_EQ(counter.values, c.notifies ? 1 : 0) << c.name;
        EXPECT_FLOAT_EQ(level->get(), c.notifies ? c.expected : before) << c.name;
        processor.level->removeListener(&counter);
    }
}

TEST_F(FrameworkWrappersTest, FloatWrapperIsAlsoAParameterWrapperOfTheSameParameter)
{
    auto level = factory.makeObjCAudioParameterFloat(parameterAt(0));
    // The float wrapper and the plain parameter wrapper share one base, and the cast reaches the
    // same framework parameter.
    auto asParameter = std::dynamic_pointer_cast<JuceAudioProcessorParameterWrapper>(level);
    ASSERT_NE(asParameter, nullptr);
    EXPECT_EQ(asParameter->getInternalPtr(), processor.level);
    EXPECT_EQ(level->getName(10), "Level");
    EXPECT_FLOAT_EQ(level->get(), 2.0f);
    // get returns real units (2), while getValue returns the normalised value 2 / 10 = 0.2.
    EXPECT_FLOAT_EQ(level->getValue(), 0.2f);
}

TEST(AudioSampleBufferWrapperTest, ReadsRangesInsideTheBufferAndSilenceOutside)
{
    juce::AudioBuffer<float> source(2, 4);
    const float left[] = {3.0f, -4.0f, 0.0f, 1.0f};
    const float right[] = {0.5f, 0.5f, -8.0f, 0.5f};
    source.copyFrom(0, 0, left, 4);
    source.copyFrom(1, 0, right, 4);
    // The wrapper holds its own copy of source.
    auto buffer = JuceAudioSampleBufferWrapper::create(source);

    EXPECT_EQ(buffer->getNumChannels(), 2);
    EXPECT_EQ(buffer->getNumSamples(), 4);
    // Channel 0 peaks at |-4| = 4. Over both channels, the peak is channel 1's |-8| = 8. The RMS
    // of 3 and -4 is sqrt((9 + 16) / 2) = sqrt(12.5).
    EXPECT_FLOAT_EQ(buffer->getMagnitude(0, 0, 4), 4.0f);
    EXPECT_FLOAT_EQ(buffer->getMagnitude(0, 4), 8.0f);
    EXPECT_FLOAT_EQ(buffer->getMagnitude(1, 0, 2), 0.5f);
    EXPECT_FLOAT_EQ(buffer->getRMSLevel(0, 0, 2), std::sqrt(12.5f));

    struct Range
    {
        juce::int64 channel, start, count;
    };
    // Each range has a bad channel, a negative start or count, a count of zero, or an end past
    // sample 4; for example, start 3 with count 2 ends at 5. Every one must give 0 instead of
    // reading.
    const Range outside[] = {{-1, 0, 4}, {2, 0, 4}, {0, -1, 2}, {0, 3, 2},
                             {0, 0, 5},  {0, 0, 0}, {0, 2, -1}, {0, 1LL << 40, 1}};
    for (const auto& r : outside)
    {
        EXPECT_EQ(buffer->getMagnitude(r.channel, r.start, r.count), 0.0f) << r.channel << " " << r.start;
        EXPECT_EQ(buffer->getRMSLevel(r.channel, r.start, r.count), 0.0f) << r.channel << " " << r.start;
    }
    // With two arguments the call covers all channels from sample 2 for 3 samples. That range ends
    // at 5, past the end, so the result is 0.
    EXPECT_EQ(buffer->getMagnitude(2, 3), 0.0f);
    EXPECT_EQ(buffer->getReadPointer(-1), nullptr);
    EXPECT_EQ(buffer->getReadPointer(2), nullptr);
    EXPECT_EQ(buffer->getWritePointer(2), nullptr);
}

TEST(AudioSampleBufferWrapperTest, ClearAndWritesFollowTheClearMark)
{
    auto buffer = factory.makeObjCAudioBuffer(2, 512);
    ASSERT_EQ(buffer->getNumChannels(), 2);
    ASSERT_EQ(buffer->getNumSamples(), 512);

    buffer->clear();
    EXPECT_EQ(buffer->getMagnitude(0, 512), 0.0f);
    EXPECT_EQ(buffer->getMagnitude(1, 100, 12), 0.0f);

    // The write goes through getWritePointer, which must drop the cleared state. Otherwise the
    // magnitude below would still report 0.
    buffer->getWritePointer(1)[10] = -0.25f;
    EXPECT_FLOAT_EQ(buffer->getMagnitude(0, 512), 0.25f);
    EXPECT_FLOAT_EQ(buffer->getReadPointer(1)[10], -0.25f);

    // The wrapper owns a copy: changing the source afterwards changes nothing.
    juce::AudioBuffer<float> source(1, 8);
    source.clear();
    auto copy = JuceAudioSampleBufferWrapper::create(source);
    // The copy was taken before this write, so it still reads silence.
    source.setSample(0, 0, 1.0f);
    EXPECT_EQ(copy->getMagnitude(0, 8), 0.0f);
}

TEST(ValueTreeWrapperTest, SharesTheTreeAndEditsIt)
{
    auto type = factory.makeObjCIdentifier("ROOT");
    auto tree = factory.makeObjCValueTree(type);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isValid());
    EXPECT_TRUE(tree->getType()->equals(type));

    auto name = factory.makeObjCIdentifier("gain");
    // setProperty returns a new wrapper of the same shared tree. It is a different pointer, yet
    // isIdenticalTo holds.
    auto same = tree->setProperty(name, factory.makeObjCVarFromDouble(0.5), nullptr);
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same, tree);
    EXPECT_TRUE(same->isIdenticalTo(tree));
    EXPECT_TRUE(tree->hasProperty(name));
    EXPECT_DOUBLE_EQ(same->getProperty(name)->toDouble(), 0.5);
    EXPECT_TRUE(tree->getProperty(factory.makeObjCIdentifier("missing"))->isVoid());

    auto childA = factory.makeObjCValueTree(factory.makeObjCIdentifier("A"));
    auto childB = factory.makeObjCValueTree(factory.makeObjCIdentifier("B"));
    tree->appendChild(childA, nullptr);
    // Inserting B at index 0 puts it before A. moveChild(0, 1) then moves B back behind A.
    tree->addChild(childB, 0, nullptr);
    EXPECT_EQ(tree->getNumChildren(), 2);
    EXPECT_TRUE(tree->getChild(0)->isIdenticalTo(childB));
    tree->moveChild(0, 1, nullptr);
    EXPECT_TRUE(tree->getChild(1)->isIdenticalTo(childB));
    EXPECT_TRUE(tree->getChildWithName(factory.makeObjCIdentifier("A"))->isIdenticalTo(childA));
    // A missing child comes back as an invalid tree, not as null.
    EXPECT_FALSE(tree->getChild(7)->isValid());
    EXPECT_FALSE(tree->getChildWithName(factory.makeObjCIdentifier("C"))->isValid());

    auto twin = factory.makeObjCValueTree(factory.makeObjCIdentifier("A"));
    // Equivalent compares type and contents, while identical needs the same shared tree, so a
    // separately made "A" is only equivalent.
    EXPECT_TRUE(twin->isEquivalentTo(childA));
    EXPECT_FALSE(twin->isIdenticalTo(childA));

    tree->removeChild(childB, nullptr);
    EXPECT_EQ(tree->getNumChildren(), 1);
    EXPECT_TRUE(tree->toXmlString().contains("gain=\"0.5\""));
}

TEST(ValueTreeWrapperTest, MissingArgumentsChangeNothing)
{
    auto tree = factory.makeObjCValueTree(factory.makeObjCIdentifier("ROOT"));
    auto name = factory.makeObjCIdentifier("x");

    // A null name, a null value or an empty identifier makes setProperty return null and leaves
    // the tree as it was.
    EXPECT_EQ(tree->setProperty(nullptr, factory.makeObjCVarFromInt(1), nullptr), nullptr);
    EXPECT_EQ(tree->setProperty(name, nullptr, nullptr), nullptr);
    EXPECT_EQ(tree->setProperty(factory.makeObjCIdentifier(""), factory.makeObjCVarFromInt(1), nullptr),
              nullptr);
    EXPECT_FALSE(tree->hasProperty(nullptr));
    EXPECT_TRUE(tree->getProperty(nullptr)->isVoid());
    EXPECT_FALSE(tree->getChildWithName(nullptr)->isValid());
    tree->appendChild(nullptr, nullptr);
    tree->addChild(nullptr, 0, nullptr);
    tree->removeChild(nullptr, nullptr);
    // Each null argument is ignored, and adding a tree to itself is refused, so no children are
    // added.
    tree->addChild(tree, 0, nullptr); // a tree can't be its own child
    tree->addListener(nullptr);
    tree->removeListener(nullptr);
    EXPECT_EQ(tree->getNumChildren(), 0);
    EXPECT_FALSE(tree->isIdenticalTo(nullptr));
    EXPECT_FALSE(tree->isEquivalentTo(nullptr));
    // The factory returns null for a missing type rather than an invalid tree.
    EXPECT_EQ(factory.makeObjCValueTree(nullptr), nullptr);
}

TEST(ValueTreeWrapperTest, EditsGoThroughTheGivenUndoManager)
{
    juce::UndoManager undoManager;
    auto undo = JuceUndoManagerWrapper::create(&undoManager);
    auto tree = factory.makeObjCValueTree(factory.makeObjCIdentifier("ROOT"));
    auto name = factory.makeObjCIdentifier("x");

    // The edit is made through the wrapped undo manager, so undo on the framework object removes
    // the property again.
    tree->setProperty(name, factory.makeObjCVarFromInt(3), undo);
    EXPECT_EQ(tree->getProperty(name)->toInt(), 3);
    undoManager.undo();
    EXPECT_FALSE(tree->hasProperty(name));
}

TEST(ValueKindsTest, IdentifiersAndIdsCompareByValue)
{
    EXPECT_TRUE(factory.makeObjCIdentifier("abc")->equals(factory.makeObjCIdentifier("abc")));
    EXPECT_FALSE(factory.makeObjCIdentifier("abc")->equals(factory.makeObjCIdentifier("abd")));
    EXPECT_FALSE(factory.makeObjCIdentifier("abc")->equals(nullptr));
    EXPECT_EQ(factory.makeObjCIdentifier("abc")->toString(), "abc");

    auto id = factory.makeObjCUuid();
    // Two new UUIDs differ. The text form is 32 lowercase hex digits and builds back an equal
    // UUID.
    EXPECT_FALSE(id->equals(factory.makeObjCUuid()));
    EXPECT_FALSE(id->equals(nullptr));
    const auto text = id->toString();
    EXPECT_EQ(text.length(), 32);
    EXPECT_TRUE(text.containsOnly("0123456789abcdef"));
    EXPECT_TRUE(factory.makeObjCUuid(text)->equals(id));
}

TEST(ValueKindsTest, TimeAnswersTheFrameworkTime)
{
    // Month arguments are zero-based, so 2 is March; the "%m" format later prints it as 03.
    const juce::Time moment(2021, 2, 14, 15, 30, 45, 250); // 14 March 2021, local time
    auto time = JuceTimeWrapper::create(moment);

    EXPECT_EQ(time->toMilliseconds(), moment.toMilliseconds());
    EXPECT_EQ(time->getYear(), 2021);
    EXPECT_EQ(time->getMonth(), 2);
    EXPECT_EQ(time->getDayOfMonth(), 14);
    // Day 0 is Sunday, and hour 15 is 3 in am/pm form.
    EXPECT_EQ(time->getDayOfWeek(), 0);
    EXPECT_EQ(time->getHours(), 15);
    EXPECT_EQ(time->getHoursInAmPmFormat(), 3);
    EXPECT_EQ(time->getMinutes(), 30);
    EXPECT_EQ(time->getSeconds(), 45);
    EXPECT_EQ(time->getMilliseconds(), 250);
    EXPECT_TRUE(time->isAfternoon());
    EXPECT_EQ(time->getMonthName(true), "Mar");
    EXPECT_EQ(time->getWeekdayName(false), "Sunday");
    EXPECT_EQ(time->formatted("%Y-%m-%d"), "2021-03-14");
    // These outputs depend on the locale and time zone, so they are compared with the framework's
    // own results rather than fixed text.
    EXPECT_EQ(time->toString(true, true, true, true), moment.toString(true, true, true, true));
    EXPECT_EQ(time->toISO8601(true), moment.toISO8601(true));
    EXPECT_EQ(time->getUTCOffsetString(false), moment.getUTCOffsetString(false));
}

} // namespace
} // namespace kelvane
