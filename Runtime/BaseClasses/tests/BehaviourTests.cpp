/*
 * Checks how the enabled flag and the activity of the game object decide which behaviours the
 * update, fixed and late managers call, in which order, and how a behaviour is serialized.
 * RecordingBehaviour joins all three managers through one list node each and appends its name to a
 * shared call log. Frame empties that log, runs one update pass and returns what was recorded.
 * Tests change behaviours in the middle of a pass through the onUpdate hook.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"

namespace
{
// Returns a reference to one function-local vector, so the behaviours and the test bodies work on
// the same log.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

// A behaviour that joins all three managers and records its calls.
class RecordingBehaviour : public Behaviour
{
    REGISTER_CLASS(RecordingBehaviour, Behaviour);

public:
    RecordingBehaviour(MemoryLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }

    void Update() override
    {
        // The name is logged before the hook runs, so the behaviour that makes a change is listed
        // ahead of whatever still runs after it.
        Calls().push_back(name);
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { Calls().push_back(name + ":fixed"); }
    void LateUpdate() override { Calls().push_back(name + ":late"); }
    // The order is read here, at the moment of joining, which is why Add sets it before it
    // attaches the component.
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, order);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, order);
    }
    void Deactivate(DeactivateOperation operation) override
    {
        // Only the deactivation that comes with destroying the game object is logged; SetActive
        // and SetEnabled leave no such entry.
        if (operation == kGameObjectDestroyDeactivate)
            Calls().push_back(name + ":destroy deactivate");
        Behaviour::Deactivate(operation);
    }
    // Has to mirror AddToManager node for node: a node left in one list would keep that manager
    // calling a disabled behaviour.
    void RemoveFromManager() override
    {
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

    std::string name;
    int order = 0;
    // Optional hook, empty by default, that Update calls after logging; it runs while the manager
    // is still walking its list.
    std::function<void()> onUpdate;

private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};

namespace
{
typedef std::vector<std::string> Names;

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<RecordingBehaviour>(registry, 9831); });
        // The log is static and would otherwise carry the previous test's entries into this one.
        Calls().clear();
    }
    void TearDown() override
    {
        // Behaviours leave the managers before the class cleanup deletes them.
        objects.DeleteAll();
        TearDownGameObjectWorld();
    }

    // Attaches the component last, because attaching to an active game object is what makes an
    // enabled behaviour join the managers. Name, order and flag must be in place by then; attached
    // earlier, it would join with order 0.
    RecordingBehaviour* Add(GameObject* go, const std::string& name, int order = 0, bool enabled = true)
    {
        RecordingBehaviour* behaviour = CreateObject<RecordingBehaviour>();
        behaviour->name = name;
        behaviour->order = order;
        if (!enabled)
            behaviour->SetEnabled(false);
        go->AddComponentInternal(behaviour);
        return behaviour;
    }
    // Returns a copy, so the result survives the next clear. Entries logged before the call are
    // dropped, and the fixed and late managers are not run.
    Names Frame()
    {
        Calls().clear();
        GetBehaviourManager().UpdateAll();
        return Calls();
    }

    GameObjectFactory objects;
};
} // namespace

// Joining with orders 100, 0, -1, 0 gives the run order -1, 0, 0, 100; the two zeros keep the
// sequence in which they joined.
TEST_F(BehaviourTest, ManagersRunByExecutionOrderThenJoinOrder)
{
    GameObject* go = objects.Make("Player");
    Add(go, "hundred", 100);
    Add(go, "zeroA", 0);
    Add(go, "minusOne", -1);
    Add(go, "zeroB", 0);
    EXPECT_EQ((Names{"minusOne", "zeroA", "zeroB", "hundred"}), Frame());

    // Frame drives only the update manager, so the other two are run by hand into one log. The
    // fixed entries come before the late ones simply because that pass is run first.
    Calls().clear();
    GetFixedBehaviourManager().UpdateAll();
    GetLateBehaviourManager().UpdateAll();
    EXPECT_EQ((Names{"minusOne:fixed", "zeroA:fixed", "zeroB:fixed", "hundred:fixed", "minusOne:late", "zeroA:late",
                     "zeroB:late", "hundred:late"}),
              Calls());
}

TEST_F(BehaviourTest, ClassSetUpRunAgainKeepsTheManagersAndTheirBehaviours)
{
    GameObject* go = objects.Make("Player");
    Add(go, "first");
    BehaviourManager* manager = &GetBehaviourManager();
    FixedBehaviourManager* fixed = &GetFixedBehaviourManager();
    LateBehaviourManager* late = &GetLateBehaviourManager();
    // A second initialization must not replace the managers: behaviours are linked into the
    // existing ones and would drop out of the passes if new ones took their place.
    GetTypeRegistry()->InitializeAllClasses();
    EXPECT_EQ(manager, &GetBehaviourManager());
    EXPECT_EQ(fixed, &GetFixedBehaviourManager());
    EXPECT_EQ(late, &GetLateBehaviourManager());
    EXPECT_EQ((Names{"first"}), Frame());
}

// Both victims are in the list when the pass begins, one with the same order as the running
// behaviour and one at order 5. Leaving the managers in the middle of the pass must take effect at
// once, without upsetting the walk to the last entry.
TEST_F(BehaviourTest, BehaviourDisabledInsideAnotherUpdateIsSkipped)
{
    GameObject* go = objects.Make("Player");
    GameObject* other = objects.Make("Enemy");
    RecordingBehaviour* first = Add(go, "first", 0);
    RecordingBehaviour* disabled = Add(go, "disabled", 0);
    RecordingBehaviour* deactivated = Add(other, "deactivated", 5);
    Add(go, "last", 10);
    first->onUpdate = [&]
    {
        disabled->SetEnabled(false);
        other->SetActive(false);
    };
    EXPECT_EQ((Names{"first", "last"}), Frame());
    EXPECT_FALSE(disabled->IsAddedToManager());
    EXPECT_FALSE(deactivated->IsAddedToManager());
    // Deactivating the game object ends the membership but leaves the behaviour's own flag set, so
    // the two states have to be checked apart.
    EXPECT_TRUE(deactivated->GetEnabled());
    EXPECT_EQ((Names{"first", "last"}), Frame());
}

// A behaviour enabled during a pass waits for the next one even when its order, 7 or 50, still
// lies ahead of the running order 0. The next frame sorts by order, so fresh runs before later
// although later was enabled first.
TEST_F(BehaviourTest, BehaviourEnabledDuringUpdateStartsNextFrame)
{
    GameObject* go = objects.Make("Player");
    RecordingBehaviour* trigger = Add(go, "trigger", 0);
    // A later order of the same pass, and an order nobody used before.
    RecordingBehaviour* later = Add(go, "later", 50, false);
    RecordingBehaviour* fresh = Add(go, "fresh", 7, false);
    trigger->onUpdate = [&]
    {
        later->SetEnabled(true);
        fresh->SetEnabled(true);
    };
    EXPECT_EQ(Names{"trigger"}, Frame());
    EXPECT_EQ((Names{"trigger", "fresh", "later"}), Frame());
}

// Off and on again counts as leaving and rejoining: toggled misses the current pass and then
// stands behind third, which has the same order.
TEST_F(BehaviourTest, ReenabledDuringThePassWaitsAndMovesToTheEnd)
{
    GameObject* go = objects.Make("Player");
    RecordingBehaviour* trigger = Add(go, "trigger");
    RecordingBehaviour* toggled = Add(go, "toggled");
    Add(go, "third");
    trigger->onUpdate = [&]
    {
        toggled->SetEnabled(false);
        toggled->SetEnabled(true);
        trigger->onUpdate = nullptr;
    };
    EXPECT_EQ((Names{"trigger", "third"}), Frame());
    EXPECT_EQ((Names{"trigger", "third", "toggled"}), Frame());
}

// Enabling what is already enabled must not rejoin it. A rejoin would make same miss the first
// frame, as it does for a behaviour that is switched off and on.
TEST_F(BehaviourTest, SettingTheCurrentValueChangesNothing)
{
    GameObject* go = objects.Make("Player");
    RecordingBehaviour* trigger = Add(go, "trigger");
    RecordingBehaviour* same = Add(go, "same");
    trigger->onUpdate = [&] { same->SetEnabled(true); };
    EXPECT_EQ((Names{"trigger", "same"}), Frame());

    RecordingBehaviour* off = Add(go, "off", 0, false);
    off->SetEnabled(false);
    EXPECT_FALSE(off->IsAddedToManager());
    EXPECT_EQ((Names{"trigger", "same"}), Frame());
}

TEST_F(BehaviourTest, InactiveGameObjectKeepsTheFlagUntilActivated)
{
    GameObject* go = objects.Make("Dormant", false);
    RecordingBehaviour* behaviour = Add(go, "sleeper", 0, false);
    RecordingBehaviour* stays = Add(go, "stays", 1, false);
    // On an inactive game object the call only stores the flag; joining the managers waits for
    // activation.
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(Frame().empty());

    // Activation joins only behaviours whose flag is set, so stays remains outside.
    go->SetActive(true);
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_FALSE(stays->IsAddedToManager());
    EXPECT_EQ(Names{"sleeper"}, Frame());

    go->SetActive(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(BehaviourTest, DestroyedBehaviourLeavesItsManagers)
{
    GameObject* go = objects.Make("Player");
    Add(go, "kept");
    RecordingBehaviour* doomed = Add(go, "doomed");
    EXPECT_EQ((Names{"kept", "doomed"}), Frame());
    // The component is detached before it is deleted, so the game object keeps no pointer to a
    // deleted component.
    go->RemoveComponentAtIndex(go->GetComponentIndex(doomed));
    Object::Delete(doomed);
    EXPECT_EQ(Names{"kept"}, Frame());
    // The update list was checked by Frame; the late list holds a separate node and needs its own
    // check.
    Calls().clear();
    GetLateBehaviourManager().UpdateAll();
    EXPECT_EQ(Names{"kept:late"}, Calls());
}

// The test factory deletes as the engine destroys: the object is deactivated
// first, so components that leave their systems on deactivation do.
TEST_F(BehaviourTest, TheFactoryDeactivatesWhatItDeletes)
{
    GameObject* active = objects.Make("active");
    Add(active, "a");
    GameObject* inactive = objects.Make("inactive", false);
    Add(inactive, "b");
    Calls().clear();
    objects.DeleteAll();
    // Both objects are deleted, but b sat on an inactive object and so logs no deactivation.
    EXPECT_EQ(Names{"a:destroy deactivate"}, Calls());
    EXPECT_EQ(Names{}, Frame());
}

namespace
{
// Serializes the object into a memory buffer with the given transfer flags. The writer fills bytes
// through the cache, and the result counts as complete only once CompleteWriting has succeeded.
dynamic_array<UInt8> WriteObject(Object& object, SInt32 flags)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    return bytes;
}
} // namespace

TEST_F(BehaviourTest, SerializedFormIsOwnerThenEnabledBytePadded)
{
    GameObject* go = objects.Make("Player");
    RecordingBehaviour* behaviour = Add(go, "b");
    behaviour->SetEnabled(false);
    const UInt32 owner = static_cast<UInt32>(go->GetInstanceID());
    // Sixteen bytes: the owner's id with its low byte first, eight zero bytes, the flag and three
    // bytes of padding. An id of 0x01020304 would begin 4, 3, 2, 1.
    const std::vector<UInt8> expected = {
        UInt8(owner), UInt8(owner >> 8), UInt8(owner >> 16), UInt8(owner >> 24), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    dynamic_array<UInt8> written = WriteObject(*behaviour, 0);
    EXPECT_EQ(expected, std::vector<UInt8>(written.begin(), written.end()));

    // Without the owner: the byte and its padding; reading sets the flag back.
    behaviour->SetEnabled(true);
    written = WriteObject(*behaviour, kIgnoreOwnerReference);
    EXPECT_EQ((std::vector<UInt8>{1, 0, 0, 0}), std::vector<UInt8>(written.begin(), written.end()));
    RecordingBehaviour* copy = CreateObject<RecordingBehaviour>();
    // Starts disabled, so a set flag after reading can only come from the data.
    copy->SetEnabled(false);
    {
        MemoryCacheReader cache(written);
        BinaryReadTransfer transfer(kIgnoreOwnerReference);
        transfer.GetReader().Init(cache, 0, written.size());
        copy->TransferRead(transfer);
        // The reader must have consumed the padding too: one flag byte plus three.
        EXPECT_EQ(4u, transfer.GetReader().End());
    }
    EXPECT_TRUE(copy->GetEnabled());
    // The copy has no game object, so the flag alone does not bring it into the managers.
    EXPECT_FALSE(copy->IsAddedToManager());
    Object::Delete(copy);

    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, 0);
    TypeTreeIterator owner_node = tree.Root().FirstChild();
    EXPECT_STREQ("m_GameObject", owner_node.Name());
    EXPECT_STREQ("PPtr<GameObject>", owner_node.Type());
    TypeTreeIterator enabled = owner_node.NextSibling();
    EXPECT_STREQ("m_Enabled", enabled.Name());
    EXPECT_STREQ("UInt8", enabled.Type());
    // The size covers the flag alone; the padding shows up as the alignment bit in the meta flags
    // instead.
    EXPECT_EQ(1, enabled.Node().m_ByteSize);
    // Comparing with the whole mask demands both of its bits; a plain non-zero test would accept
    // one.
    EXPECT_EQ(0x101u, enabled.Node().m_MetaFlag & 0x101u);
    EXPECT_NE(0u, enabled.Node().m_MetaFlag & kAlignBytesFlag);
    EXPECT_TRUE(enabled.NextSibling().IsNull());
}
