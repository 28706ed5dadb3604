/*
 * Tests an animator that shows a rising input at once, and otherwise falls from its last animated
 * value toward the latest input at a set speed in units per second. The fixture's make builds one
 * from AnimatorInputs with a count, a speed and an initial value that defaults to minus infinity.
 * Each test moves the test clock and reads current(). The cases cover fall timing, per-element
 * rises, minus infinity, speed zero, length changes, count notices, release and a negative initial
 * count.
 */
#include "AnimatorTestSupport.h"

#include "QuarnUI/Sources/Utils/ReturnMotionAnimator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvane::test
{
namespace
{

using QuarnUI::ReturnMotionAnimator;
using Floats = std::vector<float>;

struct ReturnMotionAnimatorTest : ::testing::Test
{
    AnimatorInputs inputs;

    std::shared_ptr<ReturnMotionAnimator> make(QuarnBasics::Int count, float speed,
                                               float initial = minusInfinity)
    {
        return ReturnMotionAnimator::create(inputs.source(count), initial, speed, inputs.clock());
    }
};

TEST_F(ReturnMotionAnimatorTest, FallsAtItsSpeedFromTheLastAnimatedValueDownToTheLatestInput)
{
    auto animator = make(1, 80.0f);
    inputs.sendAt(9.9, {-10.0f});
    inputs.sendAt(10.0, {-40.0f}); // stores animated -10 and raw -40

    struct Read
    {
        double time;
        float expected;
    };
    // At 80 per second the value falls 20 in 0.25 s, from -10 to -30. After 0.375 s it has fallen
    // 30 and reaches -40, where it stays.
    for (const auto read : {Read{10.0, -10.0f}, Read{10.25, -30.0f}, Read{10.375, -40.0f}, Read{10.5, -40.0f},
                            Read{60.0, -40.0f}})
    {
        inputs.now = read.time;
        EXPECT_FLOAT_EQ(animator->current()[0], read.expected) << "at " << read.time;
    }

    inputs.sendAt(61.0, {-50.0f}); // falls from -40, not from the new input
    inputs.now = 61.0625;
    // 0.0625 s at 80 per second is a fall of 5, from -40 to -45.
    EXPECT_FLOAT_EQ(animator->current()[0], -45.0f);
}

TEST_F(ReturnMotionAnimatorTest, AHigherInputShowsAtOnceElementByElement)
{
    auto animator = make(3, 80.0f);
    inputs.sendAt(1.0, {-20.0f, -20.0f, -20.0f});
    inputs.sendAt(1.1, {-30.0f, 0.0f, -12.0f});
    // Element 0's lower input leaves it at -20 to fall from there, while the higher 0 and -12 show
    // at once.
    EXPECT_EQ(animator->current(), (Floats{-20.0f, 0.0f, -12.0f}));
    inputs.now = 1.2;
    // 0.1 s at 80 per second takes element 0 from -20 down to -28.
    EXPECT_EQ(animator->current(), (Floats{-28.0f, 0.0f, -12.0f}));
}

TEST_F(ReturnMotionAnimatorTest, MinusInfinityStaysThereWhateverTheTime)
{
    auto animator = make(4, 80.0f);
    EXPECT_EQ(animator->current(), Floats(4, minusInfinity));
    inputs.now = 1000.0;
    EXPECT_EQ(animator->current(), Floats(4, minusInfinity));
    inputs.sendAt(1001.0, Floats(4, minusInfinity)); // silence in, silence out
    inputs.now = 1005.0;
    // Whether from the initial value or from inputs of minus infinity, no amount of elapsed time
    // changes it.
    EXPECT_EQ(animator->current(), Floats(4, minusInfinity));
}

TEST_F(ReturnMotionAnimatorTest, SpeedZeroKeepsTheLargestInputSinceTheLastReset)
{
    auto animator = make(2, 0.0f);
    for (const auto& v :
         {Floats{-5.0f, -60.0f}, Floats{-20.0f, -70.0f}, Floats{-3.0f, -80.0f}, Floats{-30.0f, -1.0f}})
        inputs.sendAt(inputs.now + 7.0, v);
    inputs.now += 100.0;
    EXPECT_EQ(animator->current(), (Floats{-3.0f, -1.0f}));

    animator->setReturnSpeedPerSec(10.0f); // may change at any time
    inputs.now += 0.5;
    // The fall is timed from the last input at 28, not from the speed change. 100.5 s at 10 per
    // second covers far more than the 27 units from -3 to -30.
    EXPECT_EQ(animator->current(), (Floats{-30.0f, -1.0f})); // now falls to the latest inputs
}

TEST_F(ReturnMotionAnimatorTest, AnArrayOfANewLengthResetsFirstAndThenBecomesTheRawValues)
{
    auto animator = make(2, 80.0f);
    inputs.sendAt(1.0, {-6.0f, -6.0f});
    Floats published;
    auto subscription = animator->updatePublisher().sink([&](const Floats& v) { published = v; });

    inputs.sendAt(1.5, {-50.0f, -40.0f, -30.0f});
    // The last published list is the reset's list of minus infinity, published before the new raw
    // values apply.
    EXPECT_EQ(published, Floats(3, minusInfinity)); // the reset's values, not the fall-back of -6
    EXPECT_EQ(animator->current(), (Floats{-50.0f, -40.0f, -30.0f}));
    inputs.now = 20.0;
    // The new raw values are also the latest inputs, so they do not move as time passes.
    EXPECT_EQ(animator->current(), (Floats{-50.0f, -40.0f, -30.0f}));
}

TEST_F(ReturnMotionAnimatorTest, ACountNoticeResetsToTheInitialValueAndRestartsTheFall)
{
    auto animator = make(2, 80.0f, -100.0f);
    inputs.sendAt(1.0, {0.0f, 0.0f});
    inputs.now = 2.0;
    inputs.counts.send(6);
    // A count notice resets to the given initial value of -100, not to minus infinity.
    EXPECT_EQ(animator->current(), Floats(6, -100.0f));

    inputs.counts.send(0);
    EXPECT_TRUE(animator->current().empty());
    // An empty input to an animator of count zero keeps the empty list.
    inputs.sendAt(3.0, {});
    EXPECT_TRUE(animator->current().empty());
}

// For the sanitizer build: a delivery that reached the freed animator would be
// a use after free. Here only the release itself is checked (nothing keeps it).
TEST_F(ReturnMotionAnimatorTest, DeliveriesAfterReleaseTouchNoFreedMemoryUnderTheSanitizer)
{
    auto animator = make(1, 80.0f);
    std::weak_ptr<ReturnMotionAnimator> weak = animator;
    animator.reset();
    EXPECT_TRUE(weak.expired());
    inputs.sendAt(1.0, {0.0f});
    inputs.counts.send(3);
}

TEST(ReturnMotionAnimatorDeathTest, ANegativeCountIsAProgrammingError)
{
    AnimatorInputs inputs;
    // Unlike the hold animator's case, this aborts at creation, because the initial count itself
    // is negative.
    EXPECT_DEATH(ReturnMotionAnimator::create(inputs.source(-1), 0.0f, 80.0f, inputs.clock()),
                 "element count cannot be negative");
}

} // namespace
} // namespace kelvane::test
