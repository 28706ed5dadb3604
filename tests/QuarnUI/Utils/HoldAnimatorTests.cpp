/*
 * Tests a hold animator fed through AnimatorInputs, where each list of values arrives at a time
 * the test sets. Each element keeps its held value until its hold time has run out, then takes the
 * next input. The fixture's make creates the animator with minus infinity as the initial value,
 * subscribes to its updates and records every published list. The tests cover expiry, what gets
 * published, resets caused by a new length or a count notice, NaN input and a negative count.
 */
#include "AnimatorTestSupport.h"

#include "QuarnUI/Sources/Utils/HoldAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvane::test
{
namespace
{

using QuarnUI::HoldAnimator;
using QuarnUI::HoldedItem;
using Floats = std::vector<float>;

struct HoldAnimatorTest : ::testing::Test
{
    AnimatorInputs inputs;
    std::vector<Floats> published;
    QuarnBasics::AnyCancellable subscription;

    // The hold time defaults to 0.8 s. Each call replaces the stored subscription, so only the
    // latest animator is recorded.
    std::shared_ptr<HoldAnimator> make(QuarnBasics::Int count, double holdTime = 0.8)
    {
        auto animator = HoldAnimator::create(inputs.source(count), minusInfinity, holdTime, inputs.clock());
        // The animator publishes its initial list as soon as this sink attaches, which is why
        // published already holds one list after make.
        subscription = animator->updatePublisher().sink([this](const Floats& v) { published.push_back(v); });
        return animator;
    }
};

TEST_F(HoldAnimatorTest, AHeldPeakStaysUntilItsHoldTimeHasPassedThenTakesTheNextInput)
{
    auto animator = make(1);
    inputs.sendAt(0.0, {-3.0f});

    struct Step
    {
        double time;
        float input;
        float held;
    };
    // The -40 taken at 0.81 would expire after 1.61. The equal -40 at 1.5 moves that end to 2.3,
    // so 2.2 still holds and 2.31 takes -60.
    const Step steps[] = {
        {0.5, -20.0f, -3.0f},                          // held
        {0.8, -20.0f, -3.0f},                          // exactly at its end: not yet expired
        {0.81, -40.0f, -40.0f},                        // expired: takes the next input, however low
        {1.0, -50.0f, -40.0f},  {1.5, -40.0f, -40.0f}, // an equal input restarts the hold...
        {2.2, -60.0f, -40.0f},                         // ...so it still holds 0.7 s later
        {2.31, -60.0f, -60.0f},
    };
    for (const auto& s : steps)
    {
        inputs.sendAt(s.time, {s.input});
        EXPECT_EQ(animator->current(), Floats{s.held}) << "at " << s.time;
    }
    // A held item's time is the moment its value was taken, here 2.31.
    EXPECT_DOUBLE_EQ(animator->holded()[0].time, 2.31);
}

TEST_F(HoldAnimatorTest, PublishesTheListAtOnceThenOnceForEveryReplacedItem)
{
    auto animator = make(3);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], Floats(3, minusInfinity));

    // After a reset every element takes its first input: minus infinity is beaten by any number.
    inputs.sendAt(0.1, {-10.0f, -20.0f, -30.0f});
    // One list at creation plus one per replaced element gives 1 + 3 = 4. published[1] therefore
    // shows only the first element replaced.
    ASSERT_EQ(published.size(), 4u);
    EXPECT_EQ(published[1], (Floats{-10.0f, minusInfinity, minusInfinity}));
    EXPECT_EQ(published[3], (Floats{-10.0f, -20.0f, -30.0f}));

    inputs.sendAt(0.2, {-15.0f, -5.0f, -30.0f}); // one lower, one higher, one equal
    // Two more lists, 4 + 2 = 6. The higher -5 replaces its element and the equal -30 restarts its
    // hold, while the lower -15 is ignored because -10 is held until 0.9.
    EXPECT_EQ(published.size(), 6u);
    EXPECT_EQ(animator->current(), (Floats{-10.0f, -5.0f, -30.0f}));
}

TEST_F(HoldAnimatorTest, ANewLengthOrACountNoticeResetsAndRestartsTheHolds)
{
    auto animator = make(2);
    inputs.sendAt(0.0, {0.0f, 0.0f});
    // Cleared so the next checks see only what the length change publishes.
    published.clear();

    // Three values for a two-element animator count as a new length.
    inputs.sendAt(0.1, {-30.0f, -30.0f, -30.0f});
    ASSERT_GE(published.size(), 1u);
    EXPECT_EQ(published[0], Floats(3, minusInfinity)); // the reset comes first, as one change
    EXPECT_EQ(animator->current(), Floats(3, -30.0f));

    inputs.now = 0.5;
    // The count notice resets every element to minus infinity, stamped with the clock value 0.5
    // set just before.
    inputs.counts.send(6);
    EXPECT_EQ(animator->current(), Floats(6, minusInfinity));
    for (const auto& item : animator->holded())
        EXPECT_EQ(item, (HoldedItem{minusInfinity, 0.5}));

    // A count of zero leaves an empty list rather than failing.
    inputs.counts.send(0);
    EXPECT_TRUE(animator->current().empty());
}

TEST_F(HoldAnimatorTest, NotANumberNeverBeatsAHeldValueButTakesAnExpiredOne)
{
    auto animator = make(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    inputs.sendAt(0.0, {-3.0f});
    // -3 is held until 0.8, so the NaN at 0.5 is ignored. By 1.0 the hold has expired and the NaN
    // is taken.
    inputs.sendAt(0.5, {nan});
    EXPECT_EQ(animator->current(), Floats{-3.0f});
    inputs.sendAt(1.0, {nan});
    EXPECT_TRUE(std::isnan(animator->current()[0]));
}

TEST(HoldAnimatorDeathTest, ANegativeCountNoticeIsAProgrammingError)
{
    AnimatorInputs inputs;
    auto animator = HoldAnimator::create(inputs.source(1), minusInfinity, 0.8, inputs.clock());
    // Here the animator is created with a valid count and aborts only when the negative notice
    // arrives later.
    EXPECT_DEATH(inputs.counts.send(-1), "element count cannot be negative");
}

} // namespace
} // namespace kelvane::test
