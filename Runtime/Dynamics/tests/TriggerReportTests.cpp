// Trigger reports as the kit hands them to the physics manager: who receives
// enter, stay and exit, the stay and non-stay pairs, and pairs of colliders
// that went away.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "tests/support/SceneWorld.h"

namespace trigger_report_tests
{
using namespace physx;

// Notes every trigger message its game object receives as
// "<receiver> <message> <argument's game object>".
class TriggerProbe : public Dazaz::Component
{
    REGISTER_CLASS(TriggerProbe, Component);

public:
    TriggerProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // The mask goes out unchanged, so a test that edits it must have the game object collect it
    // again through UpdateMessageMask, as WantStay does.
    UInt32 GetMessageMask() override { return mask; }
    void OnEnter(Collider* other) { Note("enter", other); }
    void OnStay(Collider* other) { Note("stay", other); }
    void OnExit(Collider* other) { Note("exit", other); }
    void Note(const char* what, Collider* other)
    {
        notes->push_back(std::string(GetGameObject().GetName()) + " " + what + " " + other->GetGameObject().GetName());
    }

    // Zero asks for no message, yet enter and exit still arrive with it, as the first test shows.
    // The stay bit is what moves a pair into the stay pairs.
    UInt32 mask = 0;
    // Borrowed from the fixture and shared by its probes, so the order of messages across
    // different receivers can be checked in one list.
    std::vector<std::string>* notes = nullptr;
};

class TriggerReportTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<TriggerProbe>(registry, 9883); }
    void RegisterTestHandlers() override
    {
        RegisterMessageHandler<&TriggerProbe::OnEnter>(kOnTriggerEnter);
        RegisterMessageHandler<&TriggerProbe::OnStay>(kOnTriggerStay);
        RegisterMessageHandler<&TriggerProbe::OnExit>(kOnTriggerExit);
    }
    void TearDown() override
    {
        // The probes hold a pointer to the fixture's notes, so their objects go here, before the
        // base class tears its world down and before the members are destroyed.
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }

    // A listening game object under parent with a unit box.
    BoxCollider* AddBox(const char* name, Transform* parent = nullptr, bool trigger = false)
    {
        GameObject* go = Listener(name, parent);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        box->SetIsTrigger(trigger);
        return box;
    }
    // The parent is set before any component is added, so a collider that AddBox adds afterwards
    // already finds the body above it.
    GameObject* Listener(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = objects.Make(name);
        go->SetName(name);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent);
        TriggerProbe* probe = CreateObject<TriggerProbe>();
        // Set before the probe joins the object, because Note follows this pointer without a null
        // check.
        probe->notes = &notes;
        go->AddComponentInternal(probe);
        return go;
    }
    static void WantStay(GameObject& go)
    {
        // The message id is folded into 32 bits: an id of 35, for example, would give bit 3. The
        // assignment replaces the probe's whole mask rather than adding to it.
        go.QueryComponent<TriggerProbe>()->mask = 1u << (kOnTriggerStay.messageID % 32);
        go.UpdateMessageMask();
    }
    // One kit report, handled as the step handles it.
    void Report(Collider& trigger, Collider& other, PxU32 status, PxU8 flags = 0)
    {
        // The report names shapes, not colliders, so the manager has to find its way back from the
        // shape. With flags left at 0 neither shape is marked as removed.
        PxTriggerPair pair;
        pair.triggerShape = trigger.GetShape();
        pair.otherShape = other.GetShape();
        pair.status = status;
        pair.flags = flags;
        manager->onTrigger(&pair, 1);
    }
    void EndStep()
    {
        // Messages come out here and not during the report. Events are processed before removed
        // pairs are erased, so a touch lost in this step can still be told as an exit.
        manager->ProcessSimulationEvents();
        manager->EraseRemovedTriggerPairs();
    }
    std::vector<std::string> TakeNotes()
    {
        std::vector<std::string> taken;
        // The swap leaves the notes empty, so a later check sees just the messages that came after
        // this call.
        taken.swap(notes);
        return taken;
    }

    GameObjectFactory objects;
    std::vector<std::string> notes;
};

using Notes = std::vector<std::string>;

// Three objects hear one touch: the trigger's, the other collider's and that of the body above the
// trigger. The other collider has no body, so there is no fourth receiver.
TEST_F(TriggerReportTest, ATriggerOnABodysChildTellsItsObjectTheOtherAndTheBody)
{
    GameObject* parent = Listener("parent");
    Rigidbody* body = CreateObject<Rigidbody>();
    parent->AddComponentInternal(body);
    BoxCollider* trigger = AddBox("trigger", parent->GetTransform(), true);
    ASSERT_EQ(body, trigger->GetAttachedRigidbody());
    BoxCollider* other = AddBox("other");

    Report(*trigger, *other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_TRUE(notes.empty());
    EndStep();
    EXPECT_EQ((Notes{"trigger enter other", "other enter trigger", "parent enter other"}), TakeNotes());
    // The argument chooses the list: false counts the non-stay pairs, true the stay pairs. No
    // probe has the stay bit here, so the pair is kept in the first.
    EXPECT_EQ(1u, manager->CountTriggerPairs(false));
    EXPECT_EQ(0u, manager->CountTriggerPairs(true));
    // Nobody handles stay: no stay messages.
    EndStep();
    EXPECT_TRUE(TakeNotes().empty());

    Report(*trigger, *other, PxPairFlag::eNOTIFY_TOUCH_LOST);
    EndStep();
    EXPECT_EQ((Notes{"trigger exit other", "other exit trigger", "parent exit other"}), TakeNotes());
    EXPECT_EQ(0u, manager->CountTriggerPairs(false));
}

// Here the body belongs to the second shape of the report, and its object hears before that
// shape's own object. In the test above the body belongs to the trigger and hears last.
TEST_F(TriggerReportTest, TwoTriggersOneOnABodysChildBothHearIt)
{
    BoxCollider* first = AddBox("first", nullptr, true);
    GameObject* parent = Listener("parent");
    parent->AddComponentInternal(CreateObject<Rigidbody>());
    BoxCollider* second = AddBox("second", parent->GetTransform(), true);
    Report(*first, *second, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EndStep();
    EXPECT_EQ((Notes{"first enter second", "parent enter first", "second enter first"}), TakeNotes());
}

TEST_F(TriggerReportTest, StayIsSentOnlyOnceSomeoneHandlesItAndEnterComesBeforeExit)
{
    BoxCollider* trigger = AddBox("trigger", nullptr, true);
    BoxCollider* other = AddBox("other");
    Report(*trigger, *other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EndStep();
    TakeNotes();
    EXPECT_EQ(0u, manager->CountTriggerPairs(true));

    // A handler of stay joins: the pair is refreshed into the stay pairs.
    WantStay(other->GetGameObject());
    // No step lies between the mask change and this count, so updating the mask is enough to move
    // the pair.
    EXPECT_EQ(1u, manager->CountTriggerPairs(true));
    // No new kit report comes in, so stay is repeated from the stored pair. Both sides get it
    // although only one asked: two steps times two receivers make four notes.
    EndStep();
    EndStep();
    EXPECT_EQ((Notes{"trigger stay other", "other stay trigger", "trigger stay other", "other stay trigger"}),
              TakeNotes());

    // Lost and found again within one step: exit, then enter, in that order;
    // the pair goes straight to the stay pairs.
    Report(*trigger, *other, PxPairFlag::eNOTIFY_TOUCH_LOST);
    Report(*trigger, *other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EndStep();
    const Notes taken = TakeNotes();
    // Two receivers for exit, enter and stay make six. The even places 0, 2 and 4 belong to the
    // trigger's object.
    ASSERT_EQ(6u, taken.size());
    EXPECT_EQ("trigger exit other", taken[0]);
    EXPECT_EQ("trigger enter other", taken[2]);
    EXPECT_EQ("trigger stay other", taken[4]);
    EXPECT_EQ(1u, manager->CountTriggerPairs(true));
}

TEST_F(TriggerReportTest, AColliderThatWentAwayGetsNoExitAndItsPairsAreErased)
{
    BoxCollider* trigger = AddBox("trigger", nullptr, true);
    BoxCollider* other = AddBox("other");
    WantStay(trigger->GetGameObject());
    Report(*trigger, *other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EndStep();
    ASSERT_EQ(1u, manager->CountTriggerPairs(true));
    TakeNotes();

    // Disabled: its pairs are invalidated; the kit's report of the removed
    // shape finds the stored pair but sends nothing, and no stay follows.
    PxShape* gone = other->GetShape();
    // The shape pointer was taken while the collider was still enabled, since the late report
    // below has to name that same shape.
    other->SetEnabled(false);
    EXPECT_EQ(0u, manager->CountTriggerPairs(true));
    // Built by hand, because Report would ask the disabled collider for its shape.
    PxTriggerPair pair;
    pair.triggerShape = trigger->GetShape();
    pair.otherShape = gone;
    pair.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
    // The kit sets this flag when the other shape has been removed from the scene, so the handler
    // must not reach through the pointer to a collider.
    pair.flags = PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
    manager->onTrigger(&pair, 1);
    EndStep();
    EXPECT_TRUE(TakeNotes().empty());

    // A body deactivated leaves none of its colliders' pairs behind.
    GameObject* parent = Listener("parent");
    Rigidbody* body = CreateObject<Rigidbody>();
    parent->AddComponentInternal(body);
    BoxCollider* carried = AddBox("carried", parent->GetTransform());
    Report(*trigger, *carried, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EndStep();
    ASSERT_EQ(1u, manager->CountTriggerPairs(true));
    // Only the body is deactivated, not the collider below it, so the pair has to be found through
    // the body's colliders.
    body->Deactivate(kNormalDeactivate);
    EXPECT_EQ(0u, manager->CountTriggerPairs(true));
}
TEST_F(TriggerReportTest, ABodysCollisionHandlersAskForContactReportsOnTheShapesItCarries)
{
    GameObject* parent = Listener("parent");
    parent->AddComponentInternal(CreateObject<Rigidbody>());
    BoxCollider* carried = AddBox("carried", parent->GetTransform());
    // The mask is on the body's object while the shape checked belongs to its child. No step runs,
    // so the change has to reach the shape at once.
    parent->QueryComponent<TriggerProbe>()->mask = 1u << (kOnCollisionStay.messageID % 32);
    parent->UpdateMessageMask();
    EXPECT_EQ(0x21C00u, carried->GetShape()->getSimulationFilterData().word0 & ~0xFFu);
    // The collider's own game object's handlers still count.
    carried->GetGameObject().QueryComponent<TriggerProbe>()->mask = 1u << (kOnCollisionEnter.messageID % 32);
    carried->GetGameObject().UpdateMessageMask();
    // The child's enter handler is in place before the parent's stay handler goes, so what remains
    // can come only from the child. The two expected words differ in one bit, 0x800, set for stay
    // and clear for enter alone.
    parent->QueryComponent<TriggerProbe>()->mask = 0;
    parent->UpdateMessageMask();
    EXPECT_EQ(0x21400u, carried->GetShape()->getSimulationFilterData().word0 & ~0xFFu);
}
TEST_F(TriggerReportTest, ABodyFallingThroughATriggerEntersAndLeavesItOnce)
{
    // Real simulation instead of made-up reports. The zone spans y from -1 to 1, so a unit box
    // starting at 3 touches it after falling 1.5 and has left it after 4.5.
    BoxCollider* zone = AddBox("zone", nullptr, true);
    zone->SetSize(Vector3f(4, 2, 4));
    WantStay(zone->GetGameObject());
    GameObject* faller = Listener("faller");
    faller->GetTransform()->SetPosition(Vector3f(0, 3, 0));
    faller->AddComponentInternal(CreateObject<BoxCollider>());
    faller->AddComponentInternal(CreateObject<Rigidbody>());
    // 100 steps of 0.02 are 2 seconds, about 19.6 of free fall at 9.81, far more than the 4.5
    // needed to leave the zone.
    for (int step = 0; step < 100; ++step)
        manager->Simulate(0.02f);
    const Notes taken = TakeNotes();
    // Six is the least a full pass can give: enter, one stay and exit, with two receivers for
    // each. It also keeps the index arithmetic below within the list.
    ASSERT_GE(taken.size(), 6u);
    EXPECT_EQ("zone enter faller", taken[0]);
    EXPECT_EQ("faller enter zone", taken[1]);
    EXPECT_EQ("zone stay faller", taken[2]);
    EXPECT_EQ("faller exit zone", taken.back());
    EXPECT_EQ("zone exit faller", taken[taken.size() - 2]);
    EXPECT_EQ(1, std::count(taken.begin(), taken.end(), "zone enter faller"));
    EXPECT_EQ(1, std::count(taken.begin(), taken.end(), "zone exit faller"));
    EXPECT_EQ(0u, manager->CountTriggerPairs(true));
    EXPECT_LT(faller->GetTransform()->GetPosition().y, -2.0f);
}
} // namespace trigger_report_tests
