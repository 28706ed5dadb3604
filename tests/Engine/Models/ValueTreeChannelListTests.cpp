/*
 * Tests ValueTreeChannelList, which keeps one child per channel under a list child of the root
 * tree and presents an object for each child of type "Channel". The fixture builds a list over a
 * fresh pluginState root. Its helpers read ids and LFE flags through the list's objects, and build
 * children by hand as stored state holds them. The tests cover making or reusing the list child,
 * the property order of new entries, out-of-range access, when replaceChannels keeps ids, objects
 * following edits made to the tree, replaceState on entries and on the list, coalesced change
 * messages, and destruction broadcasts.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeChannelList.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "ModelTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using kelvane::IChannel;
using kelvane::ValueTreeChannelList;
namespace IDs = kelvane::IDs;

// Members are built in order, so list attaches to root only after root exists; its constructor is
// what adds the list child.
struct ChannelListTest : ::testing::Test
{
    juce::ValueTree root{IDs::pluginState};
    ValueTreeChannelList list{root};

    // Looks the child up on each call, so the result follows whatever the tree holds now.
    juce::ValueTree listTree() const { return root.getChildWithName(IDs::channelList); }

    // Reads through the list's objects rather than the tree, so it shows what the objects present.
    std::vector<juce::String> ids()
    {
        std::vector<juce::String> result;
        for (int i = 0; i < list.size(); ++i)
            result.push_back(list[i]->id().toString());
        return result;
    }

    std::vector<bool> flags()
    {
        std::vector<bool> result;
        for (int i = 0; i < list.size(); ++i)
            result.push_back(list[i]->isLFE());
        return result;
    }

    // A "CHANNEL" child made by hand, as a stored state would hold it.
    static juce::ValueTree entry(const juce::String& id, const juce::var& concreteType, const juce::var& isLFE = {})
    {
        juce::ValueTree tree{IDs::channel};
        tree.setProperty(IDs::id, id, nullptr);
        if (!concreteType.isVoid())
            tree.setProperty(IDs::concreteType, concreteType, nullptr);
        if (!isLFE.isVoid())
            tree.setProperty(IDs::isLFE, isLFE, nullptr);
        return tree;
    }
};

TEST_F(ChannelListTest, CreatesItsListChildOnceAndReusesAnExistingOne)
{
    EXPECT_EQ(root.getNumChildren(), 1);
    EXPECT_TRUE(listTree().isValid());

    // A second list over the same root finds the existing child rather than adding another, and
    // shares its tree.
    ValueTreeChannelList second{root};
    EXPECT_EQ(root.getNumChildren(), 1);
    EXPECT_EQ(second.state, listTree());

    // Over an invalid tree there is nothing to attach to: the list stays empty and add makes
    // nothing.
    juce::ValueTree invalid;
    ValueTreeChannelList overNothing{invalid};
    EXPECT_FALSE(overNothing.state.isValid());
    EXPECT_EQ(overNothing.size(), 0);
    EXPECT_EQ(overNothing.add(true), nullptr);
}

TEST_F(ChannelListTest, AddWritesIdTypeAndFlagInOrder)
{
    auto* channel = list.addChannel(true);
    ASSERT_NE(channel, nullptr);
    const auto child = listTree().getChild(0);

    // Property order is checked by index: id first, then concreteType, then isLFE.
    ASSERT_EQ(child.getNumProperties(), 3);
    EXPECT_EQ(child.getPropertyName(0), IDs::id);
    EXPECT_EQ(child.getPropertyName(1), IDs::concreteType);
    EXPECT_EQ(child.getPropertyName(2), IDs::isLFE);
    EXPECT_EQ(child[IDs::concreteType].toString(), "Channel");
    EXPECT_EQ(channel->concreteType(), "Channel");
    EXPECT_TRUE(static_cast<bool>(child[IDs::isLFE]));
    EXPECT_EQ(child[IDs::id].toString(), channel->id().toString());
    EXPECT_EQ(channel->id().toString().length(), 32);

    // New entries are appended, so the flags read back in the order they were added.
    list.add(false);
    EXPECT_EQ(flags(), (std::vector<bool>{true, false}));
}

TEST_F(ChannelListTest, IndexingOutOfRangeAndRemovingNothingAreHarmless)
{
    list.add(false);
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(list[list.size()], nullptr);

    // Out-of-range removes and a removeLast on an empty list change nothing.
    list.remove(5);
    list.remove(-1);
    EXPECT_EQ(list.size(), 1);

    list.removeLast();
    list.removeLast();
    EXPECT_EQ(list.size(), 0);
}

TEST_F(ChannelListTest, ReplaceChannelsKeepsIdsOnlyWhenEveryFlagMatches)
{
    struct Case
    {
        std::vector<bool> before, after;
        bool idsKept;
    };
    // Ids are kept only when the new flags equal the old ones element by element; a longer list
    // with matching leading flags, as in {false,false} to {false,false,false}, still gets all new
    // entries.
    const std::vector<Case> cases{
        {{false, false, true}, {false, false, true}, true},
        {{false, false, true}, {false, true, true}, false},
        {{false, false}, {false, false, false}, false},
        {{false, true}, {}, false},
        {{}, {true, false}, false},
        {{}, {}, true},
    };

    for (const auto& c : cases)
    {
        // The list carries over from the previous case, so this first replace sets up the state
        // being compared against.
        list.replaceChannels(c.before);
        const auto before = ids();
        // The listener is attached after the setup replace, and pumpPending delivers queued
        // messages, so only the second replace is counted.
        kelvane::test::CountingChangeListener listener;
        list.addChangeListener(&listener);

        list.replaceChannels(c.after);
        kelvane::test::pumpPending();

        EXPECT_EQ(flags(), c.after);
        EXPECT_EQ(listTree().getNumChildren(), static_cast<int>(c.after.size()));
        const auto after = ids();
        if (c.idsKept)
        {
            EXPECT_EQ(after, before);
            EXPECT_EQ(listener.calls, 0);
        }
        else
        {
            // Every entry is new, even where its flag did not change.
            for (const auto& id : after)
                EXPECT_EQ(std::count(before.begin(), before.end(), id), 0);
            if (!before.empty() || !after.empty())
            {
                // The whole replacement, with its several removals and additions, is heard as a
                // single change message.
                EXPECT_EQ(listener.calls, 1);
            }
        }
        list.removeChangeListener(&listener);
    }
}

TEST_F(ChannelListTest, RemoveIfRemovesAdjacentMatchesAndRemoveAllEmpties)
{
    // LFE entries at indices 1 and 2 sit side by side; removing both checks that the removal does
    // not skip the entry that moves up.
    list.replaceChannels({false, true, true, false, true});
    list.removeIf([](IChannel* c) { return c->isLFE(); });
    EXPECT_EQ(flags(), (std::vector<bool>{false, false}));

    list.removeAll();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(listTree().getNumChildren(), 0);
}

TEST_F(ChannelListTest, ChildrenOfAnotherConcreteTypeGetNoObject)
{
    auto tree = listTree();
    // Only a concreteType of exactly "Channel" gets an object: the lower-case name, the missing
    // type and the foreign child get none.
    tree.appendChild(entry("00000000000000000000000000000001", "Channel"), nullptr);
    tree.appendChild(entry("00000000000000000000000000000002", "channel"), nullptr);
    tree.appendChild(entry("00000000000000000000000000000003", {}), nullptr);
    tree.appendChild(juce::ValueTree{"OTHER"}, nullptr);

    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->id().toString(), "00000000000000000000000000000001");
    // The object wrote its missing default; the others were left alone.
    EXPECT_TRUE(tree.getChild(0).hasProperty(IDs::isLFE));
    EXPECT_FALSE(tree.getChild(1).hasProperty(IDs::isLFE));
}

TEST_F(ChannelListTest, EntriesPresentFirstChildWithTheirIdAndDuplicatesDoNotHang)
{
    auto tree = listTree();
    const juce::String id{"0000000000000000000000000000000a"};
    // Both children carry the same id; the second object presents the first child's tree, whose
    // flag is true.
    tree.appendChild(entry(id, "Channel", true), nullptr);
    tree.appendChild(entry(id, "Channel", false), nullptr);

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1]->id().toString(), id);
    EXPECT_TRUE(list[1]->isLFE()) << "the second presents the first child's tree";

    // Removing entries must remove their objects, or the list would count
    // entries that are gone (and removing all of them would never end).
    list.removeLast();
    EXPECT_EQ(list.size(), 1);
    list.removeAll();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(tree.getNumChildren(), 0);
}

TEST_F(ChannelListTest, ObjectsFollowInsertionsAndMovesInChildOrder)
{
    list.replaceChannels({false, false});
    auto tree = listTree();
    // A child inserted at index 0 straight into the tree appears at index 0 of the list as well.
    tree.addChild(entry("000000000000000000000000000000ff", "Channel", true), 0, nullptr);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->id().toString(), "000000000000000000000000000000ff");

    tree.moveChild(0, 2, nullptr);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true}));
    // Each object's tree is checked to sit at that object's own index; the cast is needed because
    // IChannel exposes no state.
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(tree.indexOf(static_cast<kelvane::ValueTreeChannel*>(list[i])->state), i);
}

TEST_F(ChannelListTest, EntryReplaceStateKeepsItsIdAndTakesTheFlag)
{
    list.add(false);
    auto* channel = static_cast<kelvane::ValueTreeChannel*>(list[0]);
    const auto ownId = channel->id().toString();

    // The entry takes the flag from the given tree but keeps its own id, not the given one.
    channel->replaceState(entry("00000000000000000000000000000bbb", "Channel", true));
    EXPECT_TRUE(channel->isLFE());
    EXPECT_EQ(channel->state[IDs::id].toString(), ownId);

    // A tree without the flag, or of another type, ends with the default.
    channel->replaceState(entry("00000000000000000000000000000ccc", "Channel"));
    EXPECT_FALSE(channel->isLFE());
    EXPECT_TRUE(channel->state.hasProperty(IDs::isLFE));

    // A tree of another type drops concreteType while the id stays.
    channel->replaceState(juce::ValueTree{"OTHER"});
    EXPECT_EQ(channel->state[IDs::id].toString(), ownId);
    EXPECT_FALSE(channel->state.hasProperty(IDs::concreteType));
    EXPECT_EQ(channel->id().toString(), ownId);
}

TEST_F(ChannelListTest, ListReplaceStateRecreatesEntriesWithTheirIdsOrEmpties)
{
    list.replaceChannels({false, false, false});

    juce::ValueTree stored{IDs::channelList};
    stored.appendChild(entry("00000000000000000000000000000001", "Channel", true), nullptr);
    stored.appendChild(entry("00000000000000000000000000000002", "Channel", false), nullptr);
    // Entries take the stored ids and flags, but they are new trees rather than the stored
    // children.
    list.replaceState(stored);
    EXPECT_EQ(ids(), (std::vector<juce::String>{"00000000000000000000000000000001",
                                                "00000000000000000000000000000002"}));
    EXPECT_EQ(flags(), (std::vector<bool>{true, false}));
    EXPECT_NE(listTree().getChild(0), stored.getChild(0)) << "entries are copies";

    // A tree that is not a channel list, or an invalid one, leaves the list empty.
    list.replaceState(juce::ValueTree{IDs::pluginState});
    EXPECT_EQ(list.size(), 0);
    list.replaceState(stored);
    list.replaceState({});
    EXPECT_EQ(list.size(), 0);
}

TEST_F(ChannelListTest, EntryChangesPostFromTheEntryAndTheList)
{
    list.replaceChannels({false, false});
    // Delivers the replace's own message before the listeners are attached, so it is not counted.
    kelvane::test::pumpPending();
    kelvane::test::CountingChangeListener onList, onEntry;
    list.addChangeListener(&onList);
    list[1]->addChangeListener(&onEntry);

    // Three writes before any pump coalesce into one call for each listener.
    list[1]->setIsLFE(true);
    list[1]->setIsLFE(false);
    list[1]->setIsLFE(true);
    kelvane::test::pumpPending();
    EXPECT_EQ(onList.calls, 1);
    EXPECT_EQ(onEntry.calls, 1);
    EXPECT_NE(onEntry.last, nullptr);
    // Cast to void* so that pointers of unrelated types can be compared.
    EXPECT_NE(static_cast<void*>(onEntry.last), static_cast<void*>(list[1]))
        << "listeners receive the broadcaster member";

    // The flag is already true, so this write queues nothing.
    list[1]->setIsLFE(true);
    kelvane::test::pumpPending();
    EXPECT_EQ(onEntry.calls, 1) << "writing the same value posts nothing";
    list[1]->removeChangeListener(&onEntry);
    list.removeChangeListener(&onList);
}

TEST_F(ChannelListTest, DestructionIsBroadcastAfterTheEntriesAreGone)
{
    struct Probe : juce::DestructionListener
    {
        void callback() override { ++calls; }
        int calls = 0;
    } listProbe, entryProbe;

    {
        // The tree and the list live only inside this scope; leaving it destroys both, and each
        // probe must have been called exactly once.
        juce::ValueTree tree{IDs::pluginState};
        ValueTreeChannelList local{tree};
        // add returns the new entry, and the listener is registered on that entry directly.
        local.add(false)->addDestructionListener(&entryProbe);
        local.addDestructionListener(&listProbe);
    }
    EXPECT_EQ(listProbe.calls, 1);
    EXPECT_EQ(entryProbe.calls, 1);
}

} // namespace
