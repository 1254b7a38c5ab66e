/*
 * Exercises GameObject and its components in a small test world, from construction, layers and
 * tags through activation, message masks and list repair to the awake queue and serialization.
 * Tests build objects, attach probe components that record what reaches them, then compare those
 * records, the captured log and the object's state with expected values. The probes' event log is
 * shared by all objects, so a test clears it just before the step it wants to observe. The
 * serialization tests build their records by hand or from small structs with the older layout, so
 * reading and writing are not merely compared with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace game_object_tests
{
namespace
{
// GoogleTest builds a new fixture instance for each test, so the factory starts without objects
// each time. The game object world lives outside the fixture and therefore has to be set up and
// taken down around each test.
class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpGameObjectWorld(); }
    void TearDown() override
    {
        // The objects go first, while the world that was set up for them still stands; the reverse
        // order would delete them after it has been taken down.
        objects.DeleteAll();
        TearDownGameObjectWorld();
    }

    // The list is circular and `head` is a marker without being an entry: the walk ends when it
    // comes back to the address of `head`. An empty list has head.next pointing at head itself, so
    // the loop body never runs and the answer is false. `head` has to stay a reference, because a
    // copy would have another address and the walk would not end.
    static bool IsInList(const GameObjectListNode& head, const GameObject* go)
    {
        for (const GameObjectListNode* node = head.next; node != &head; node = node->next)
        {
            if (node->owner == go)
                return true;
        }
        return false;
    }

    // A read copy lists another object's components: empty its list and
    // give the components back to their owner.
    static void ForgetSharedComponents(GameObject* copy, GameObject* owner)
    {
        // Index 0 is taken each time because every removal shortens the list; a rising index would
        // skip entries.
        while (copy->GetComponentCount() != 0)
        {
            // Fetched before the removal, which takes the entry out and clears the component's
            // owner. That is also why the owner is written back afterwards and not before. An
            // entry may be null when a stored reference resolved to nothing, and then there is no
            // owner to restore.
            Dazaz::Component* component = copy->GetComponentPtrAtIndex(0);
            copy->RemoveComponentAtIndex(0);
            if (component != nullptr)
                component->SetGameObjectInternal(owner);
        }
    }

    // A failed ASSERT_TRUE returns from this helper and not from the calling test, so the test
    // carries on after reporting the failure. The macro also requires the helper to return void.
    static void Parent(GameObject* child, GameObject* parent)
    {
        ASSERT_TRUE(child->GetTransform()->SetParent(parent->GetTransform(), false));
    }

    // Deletes in TearDown what was made through it or handed to it with Adopt. A component that a
    // test creates with CreateObject and leaves detached, or detaches again, has to be deleted by
    // the test itself.
    ProbeObjectFactory objects;
};

// Little-endian encoder for expected bytes, written independently of the
// transfer code.
struct ByteWriter
{
    std::vector<UInt8> bytes;
    // Has to be set before the first Put. It turns round numbers and string lengths; the
    // characters of a string keep their order.
    bool bigEndian = false;

    // Appends the lowest `width` bytes of `value`; higher bits are cut off by the cast. With
    // 20001, which is 0x4E21, and width 2, little-endian gives 21 4E and big-endian gives 4E 21. A
    // width above 8 would shift by 64 bits or more, which C++ leaves undefined.
    void Put(UInt64 value, int width)
    {
        for (int i = 0; i < width; ++i)
        {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes.push_back(static_cast<UInt8>(value >> shift));
        }
    }
    // Writes a 4-byte length, the characters without a terminator, then zeros up to a multiple of
    // four. The padding is counted from the start of the whole buffer. After a 4-byte field, "AB"
    // takes the size from 4 to 10 and two zeros bring it to 12; an empty string at an aligned
    // position adds just its length.
    void String(const std::string& text)
    {
        Put(text.size(), 4);
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
};

// Runs the object's own TransferWrite into a memory buffer. The bytes are complete only after
// CompleteWriting, so it comes before the return. The check is an EXPECT because the ASSERT macros
// cannot be used in a function that returns a value.
dynamic_array<UInt8> WriteObject(Object& object, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer(flags);
    writer.GetWriter().Init(sink);
    object.TransferWrite(writer);
    EXPECT_TRUE(writer.GetWriter().CompleteWriting());
    return bytes;
}

// Feeds `data` to the object's read path. `swapped` picks both another reader class and another
// method of the object, and `data` must then be in big-endian order. This only fills the fields:
// tests that want damaged lists repaired call CheckConsistency afterwards.
void ReadObject(Object& object, const std::vector<UInt8>& data, SInt32 flags = 0, bool swapped = false)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader cache(bytes);
    if (swapped)
    {
        SwappedBinaryReadTransfer reader(flags);
        reader.GetReader().Init(cache, 0, bytes.size());
        object.TransferReadSwapped(reader);
    }
    else
    {
        BinaryReadTransfer reader(flags);
        reader.GetReader().Init(cache, 0, bytes.size());
        object.TransferRead(reader);
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Construction, names, queries

TEST_F(GameObjectTest, StartsEmptyAndInactiveWithTheRegisteredRecord)
{
    // Created directly, because objects made by the factory already come with a name, by default a
    // transform and the active flag. Adopt then leaves the deletion to the fixture.
    GameObject* go = CreateObject<GameObject>();
    objects.Adopt(go);
    EXPECT_EQ(0, go->GetComponentCount());
    EXPECT_EQ(0u, go->GetLayer());
    EXPECT_EQ(0, go->GetTag());
    EXPECT_FALSE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
    EXPECT_STREQ("", go->GetName());
    EXPECT_EQ(0u, go->GetSupportedMessages());
    const TypeRecord* record = GetTypeRegistry()->FindTypeByName("GameObject");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1, record->persistentTypeID);
    EXPECT_FALSE(record->isAbstract);
    const TypeRecord* component = TypeOf<Dazaz::Component>();
    EXPECT_EQ(2, component->persistentTypeID);
    EXPECT_STREQ("Dazaz", component->classNamespace);
}

TEST_F(GameObjectTest, ComponentNameFollowsItsOwner)
{
    // With no owner, GetName falls back to the class name and SetName has nothing to rename, so
    // the text stays the same. Once the component is added, both calls go through to the game
    // object, which is why naming the component "Villain" renames `go`.
    ProbeComponent* detached = CreateObject<ProbeComponent>();
    EXPECT_STREQ("ProbeComponent", detached->GetName());
    detached->SetName("ignored");
    EXPECT_STREQ("ProbeComponent", detached->GetName());

    GameObject* go = objects.Make("Hero");
    go->AddComponentInternal(detached);
    EXPECT_STREQ("Hero", detached->GetName());
    detached->SetName("Villain");
    EXPECT_STREQ("Villain", go->GetName());
}

TEST_F(GameObjectTest, QueriesUseTheClassRangeOrTheExactClass)
{
    GameObject* go = objects.Make("Q");
    ProbeComponent* base = objects.AddProbe(go, "base");
    // The list is now transform at 0, base probe at 1, derived probe at 2. The expectations below
    // depend on this order, since a query returns the first match.
    DerivedProbeComponent* derived = CreateObject<DerivedProbeComponent>();
    go->AddComponentInternal(derived);

    EXPECT_EQ(go->GetComponentPtrAtIndex(0), go->GetTransform());
    // The base class query also matches the derived probe, but the base probe stands earlier in
    // the list. The exact searches further down compare the class itself, so they tell the two
    // apart whatever their order.
    EXPECT_EQ(base, go->QueryComponentByType(TypeOf<ProbeComponent>()));
    EXPECT_EQ(derived, go->QueryComponentByType(TypeOf<DerivedProbeComponent>()));
    EXPECT_EQ(base, go->FindComponentByExactType(TypeOf<ProbeComponent>()));
    EXPECT_EQ(derived, go->FindComponentByExactType(TypeOf<DerivedProbeComponent>()));
    // All three entries are components, so the range query returns the first, the transform. The
    // exact search for the same class finds nothing, because no entry is of precisely that class.
    EXPECT_EQ(go->GetTransform(), go->QueryComponentByType(TypeOf<Dazaz::Component>()));
    EXPECT_EQ(nullptr, go->FindComponentByExactType(TypeOf<Dazaz::Component>()));
    EXPECT_EQ(2, go->GetComponentIndex(derived));
    EXPECT_EQ(-1, go->GetComponentIndex(nullptr));
    EXPECT_EQ(static_cast<SInt32>(derived->GetRuntimeTypeIndex()), go->GetComponentTypeIndexAtIndex(2));
}

// ---------------------------------------------------------------------------
// Layers and tags

TEST_F(GameObjectTest, SetLayerAcceptsZeroToThirtyOneOnly)
{
    GameObject* go = objects.Make("L");
    ProbeComponent* probe = objects.AddProbe(go, "p");
    struct Case
    {
        UInt32 layer;
        UInt32 expected;
        int messages;
        int errors;
    };
    // The cases share one object and build on each other, so their order matters: a refused value
    // leaves the layer of the case before. 32 is refused and leaves 31; 0xFFFFFFFF is refused and
    // leaves 0. A refusal logs one error and sends no message.
    const Case cases[] = {{31, 31, 1, 0}, {32, 31, 0, 1}, {0, 0, 1, 0}, {0xFFFFFFFFu, 0, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layer);
        LogCapture log;
        // The probe's counter runs on across the cases, so the difference is compared and not the
        // total.
        const int before = probe->layersChanged;
        go->SetLayer(c.layer);
        EXPECT_EQ(c.expected, go->GetLayer());
        EXPECT_EQ(c.messages, probe->layersChanged - before);
        EXPECT_EQ(c.errors, log.CountMessages("A game object can only be in one layer. The layer needs to be in "
                                              "the range [0...31]",
                                              kLogTypeError));
    }
}

TEST_F(GameObjectTest, TagMovesAnActiveObjectBetweenTheActiveLists)
{
    GameObject* go = objects.Make("T");
    ProbeComponent* probe = objects.AddProbe(go, "p");
    // A reference to the shared lists, so the checks below see each move as it happens. An active
    // object with tag 0 stands in the untagged list, one with the nonzero tags used here in the
    // tagged list, and changing the tag has to unlink it from one before linking it into the
    // other.
    GameObjectActiveLists& lists = GetActiveGameObjectLists();
    EXPECT_TRUE(IsInList(lists.untagged, go));
    EXPECT_FALSE(IsInList(lists.tagged, go));

    go->SetTag(5);
    // A tag change arrives at components as the same message as a layer change, so this counter
    // covers both.
    EXPECT_EQ(1, probe->layersChanged);
    EXPECT_TRUE(IsInList(lists.tagged, go));
    EXPECT_FALSE(IsInList(lists.untagged, go));
    // Newest at the front.
    GameObject* second = objects.Make("T2");
    second->SetTag(7);
    EXPECT_EQ(second, lists.tagged.next->owner);

    go->SetTag(0);
    EXPECT_TRUE(IsInList(lists.untagged, go));
    EXPECT_FALSE(IsInList(lists.tagged, go));

    go->SetActive(false);
    EXPECT_FALSE(IsInList(lists.untagged, go));
    // An inactive object changes its tag without joining a list.
    go->SetTag(3);
    EXPECT_FALSE(IsInList(lists.tagged, go));
    // The list is chosen from the tag held at this moment, 3, and not from the list the object was
    // in before it was deactivated, which was the untagged one.
    go->SetActive(true);
    EXPECT_TRUE(IsInList(lists.tagged, go));
}

// ---------------------------------------------------------------------------
// Activation

TEST_F(GameObjectTest, PersistentObjectsAreNeverActive)
{
    GameObject* go = objects.Make("Prefab", false);
    go->SetIsPersistent(true);
    // The object's own flag is stored even while it is persistent, but IsActive stays false, and
    // waking it in that state does not change this.
    go->SetActive(true);
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
    go->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(3));
    EXPECT_FALSE(go->IsActive());
    // Once the object is no longer persistent, the next awake takes up the flag stored earlier: it
    // becomes active and joins the untagged list without another SetActive call.
    go->SetIsPersistent(false);
    go->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(3));
    EXPECT_TRUE(go->IsActive());
    EXPECT_TRUE(IsInList(GetActiveGameObjectLists().untagged, go));
}

TEST_F(GameObjectTest, AddedComponentsAwakeWithTheModeOfTheirObject)
{
    GameObject* active = objects.Make("A");
    GameObject* inactive = objects.Make("I", false);
    // A probe wakes as soon as it is added, under an inactive object too. The recorded mode is
    // what differs: 8 under the active object, 0 under the inactive one.
    ProbeComponent* a = objects.AddProbe(active, "a");
    ProbeComponent* i = objects.AddProbe(inactive, "i");
    EXPECT_EQ(std::vector<int>{8}, a->awakeModes);
    EXPECT_EQ(std::vector<int>{0}, i->awakeModes);

    // No awake, owner set.
    ProbeComponent* quiet = CreateObject<ProbeComponent>();
    active->AddComponentNoAwake(quiet);
    EXPECT_TRUE(quiet->awakeModes.empty());
    EXPECT_EQ(active, quiet->GetGameObjectPtr());

    // Hide flags reach the added component and later every component.
    inactive->SetHideFlags(5);
    // Two directions are checked: a component added later takes over the flags the object already
    // has (5), and a later change (2) is passed on to components already listed, the transform
    // included.
    ProbeComponent* late = objects.AddProbe(inactive, "late");
    EXPECT_EQ(5, late->GetHideFlags());
    inactive->SetHideFlags(2);
    EXPECT_EQ(2, i->GetHideFlags());
    EXPECT_EQ(2, inactive->GetTransform()->GetHideFlags());
}

TEST_F(GameObjectTest, ActivationWalksChildrenBeforeOwnComponents)
{
    // A chain of three: the parent is switched off, the child is on, the grandchild is off. The
    // child is therefore inactive only through its parent, while the grandchild has a reason of
    // its own, and the two must react differently when the parent is activated.
    GameObject* parent = objects.Make("P", false);
    GameObject* child = objects.Make("C", true);
    GameObject* grandChild = objects.Make("G", false);
    Parent(child, parent);
    Parent(grandChild, child);
    ProbeComponent* p = objects.AddProbe(parent, "p");
    ProbeComponent* c = objects.AddProbe(child, "c");
    ProbeComponent* g = objects.AddProbe(grandChild, "g");
    EXPECT_FALSE(child->IsActive());
    // Adding the probes has already recorded their first awakes; without the clear those would
    // stand in front of the events compared below.
    ProbeEvents().clear();

    parent->Activate();
    EXPECT_TRUE(parent->IsActive());
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(grandChild->IsActive());
    // The child's components are queued first; the inactive grandchild stays asleep.
    EXPECT_EQ((std::vector<std::string>{"c:awake8", "p:awake8"}), ProbeEvents());
    // The single 0 comes from the moment the probe was added. Activating the parent has sent
    // nothing to this object.
    EXPECT_EQ(std::vector<int>{0}, g->awakeModes);
    EXPECT_TRUE(g->deactivations.empty());

    ProbeEvents().clear();
    // Both ancestors are active by now, so setting the grandchild's own flag is enough to wake it
    // at once.
    grandChild->Activate();
    EXPECT_EQ((std::vector<std::string>{"g:awake8"}), ProbeEvents());

    ProbeEvents().clear();
    // Going down runs from the deepest object up: g, c, p. Just the parent's own flag is cleared.
    // The child and grandchild keep theirs and are inactive because an ancestor is, so they can
    // come back with it.
    parent->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(parent->IsSelfActive());
    EXPECT_FALSE(grandChild->IsActive());
    EXPECT_TRUE(grandChild->IsSelfActive());
    EXPECT_EQ((std::vector<std::string>{"g:deactivate", "c:deactivate", "p:deactivate"}), ProbeEvents());
    EXPECT_EQ(0, c->deactivations.back());

    // Deactivating an inactive object only clears its flag.
    ProbeEvents().clear();
    // The child is already inactive through its parent, so its probe has had its deactivation and
    // must not get a second one. The cleared flag shows later, when the parent is activated again
    // and the walk stops at this child.
    child->Deactivate(kGameObjectDestroyDeactivate);
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_TRUE(ProbeEvents().empty());

    // Reactivating the parent leaves the inactive child and its subtree asleep.
    parent->Activate();
    EXPECT_EQ((std::vector<std::string>{"p:awake8"}), ProbeEvents());
    EXPECT_FALSE(grandChild->IsActive());
    (void)p;
}

TEST_F(GameObjectTest, ReentrantActivationIsRefused)
{
    GameObject* go = objects.Make("R");
    ProbeComponent* probe = objects.AddProbe(go, "r");
    // The handler runs in the middle of the deactivation and asks for the opposite. Allowing that
    // would start a second walk over an object whose first walk has not finished.
    probe->onDeactivate = [](ProbeComponent& self) { self.GetGameObject().SetActive(true); };
    LogCapture log;
    go->SetActive(false);
    EXPECT_EQ(1, log.CountMessages("GameObject is already being activated or deactivated.", kLogTypeError));
    // Back to zero after the outer pass. If the state stayed set, each later activation or
    // deactivation would be refused as well.
    EXPECT_EQ(0u, go->GetActivationState());
    probe->onDeactivate = nullptr;
    // The refused pass leaves the object usable.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(go->IsActive());
}

TEST_F(GameObjectTest, ObjectBeingDestroyedCannotBeActivated)
{
    // Starts inactive so that Activate below would have something to do. The transform is at index
    // 0 and the probes are at 1 and 2, with masks 1 and 2.
    GameObject* go = objects.Make("D", false);
    objects.AddProbe(go, "one", 1);
    objects.AddProbe(go, "two", 2);
    ProbeEvents().clear();
    // Tells the components in list order that they are going and marks the object as being
    // destroyed. From here on it refuses activation and stops recomputing its message mask.
    go->BeginDestroyComponents();
    EXPECT_EQ((std::vector<std::string>{"one:destroying", "two:destroying"}), ProbeEvents());
    EXPECT_TRUE(go->IsDestroying());

    LogCapture log;
    go->Activate();
    EXPECT_EQ(1, log.CountMessages("GameObjects can not be made active when they are being destroyed.", kLogTypeError));
    EXPECT_FALSE(go->IsSelfActive());

    // The mask is frozen while components are destroyed.
    const UInt32 mask = go->GetSupportedMessages();
    // Index 2 is the second probe. On an object that is not being destroyed, removing it would
    // take its bit out of the union; here the mask has to stay as it was. The removed probe no
    // longer belongs to the object, so the test deletes it by hand.
    Dazaz::Component* removed = go->GetComponentPtrAtIndex(2);
    go->RemoveComponentAtIndex(2);
    EXPECT_EQ(mask, go->GetSupportedMessages());
    Object::Delete(removed);
}

TEST_F(GameObjectTest, ReparentingRefreshesActivation)
{
    GameObject* inactiveParent = objects.Make("IP", false);
    GameObject* child = objects.Make("C");
    ProbeComponent* c = objects.AddProbe(child, "c");
    ASSERT_TRUE(child->IsActive());
    // No SetActive follows: changing the parent has to re-evaluate the child by itself. Its own
    // flag is still on, but it now hangs under an inactive object, so it leaves the active list
    // and its probe hears a deactivation.
    Parent(child, inactiveParent);
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(IsInList(GetActiveGameObjectLists().untagged, child));
    EXPECT_FALSE(c->deactivations.empty());
}

// ---------------------------------------------------------------------------
// Message mask and messages

TEST_F(GameObjectTest, MessageMaskIsTheUnionAndNotifiesOnlyOnChange)
{
    GameObject* go = objects.Make("M");
    // The last argument is the mask the probe reports. The transform adds no bit, so the union
    // goes from 0 to 1, and the new probe is itself told of the change it caused.
    ProbeComponent* a = objects.AddProbe(go, "a", 1);
    EXPECT_EQ(1u, go->GetSupportedMessages());
    EXPECT_EQ(std::vector<UInt32>{1}, a->maskChanges);

    // 1 | 4 gives 5. The union changed, so the earlier probe hears of it as well as the new one.
    ProbeComponent* b = objects.AddProbe(go, "b", 4);
    EXPECT_EQ(5u, go->GetSupportedMessages());
    EXPECT_EQ((std::vector<UInt32>{1, 5}), a->maskChanges);
    EXPECT_EQ(std::vector<UInt32>{5}, b->maskChanges);

    // Same union: nobody is told.
    ProbeComponent* c = objects.AddProbe(go, "c", 1);
    EXPECT_EQ((std::vector<UInt32>{1, 5}), a->maskChanges);
    EXPECT_TRUE(c->maskChanges.empty());

    // Without b the union is taken again from a and c: 1 | 1 gives 1. That differs from 5, so a is
    // told. The leaving component is already out and its own record stays at 5.
    go->RemoveComponentAtIndex(go->GetComponentIndex(b));
    EXPECT_EQ(1u, go->GetSupportedMessages());
    EXPECT_EQ((std::vector<UInt32>{1, 5, 1}), a->maskChanges);
    EXPECT_EQ(std::vector<UInt32>{5}, b->maskChanges);
    Object::Delete(b);
}

// An add asks only the new component for its mask, however many the object
// has; what can take bits away makes the next add ask every one again.
TEST_F(GameObjectTest, AnAddAsksOnlyTheNewComponentForItsMask)
{
    GameObject* go = objects.Make("Many");
    std::vector<ProbeComponent*> probes;
    // The masks run 1, 2, 4, 1 and so on, for a union of 7. One query for each add makes 400 in
    // total; asking the whole list at each add would make 1 + 2 + ... + 400 = 80200.
    for (int i = 0; i < 400; ++i)
        probes.push_back(objects.AddProbe(go, "p", 1u << (i % 3)));
    EXPECT_EQ(7u, go->GetSupportedMessages());
    int queries = 0;
    for (ProbeComponent* probe : probes)
        queries += probe->maskQueries;
    EXPECT_EQ(400, queries);

    struct Case
    {
        const char* name;
        void (*takeAway)(GameObject& go, ProbeComponent& only);
    };
    // Two ways a bit can disappear: an ordinary removal, and a component that was deleted on its
    // own and has to be forgotten by the list. Both must mark the cached union as no longer
    // reliable. The lambdas capture nothing and so convert to the plain function pointer in Case.
    const Case cases[] = {
        {"removed",
         [](GameObject& go, ProbeComponent& only) { go.RemoveComponentAtIndex(go.GetComponentIndex(&only)); }},
        {"deleted without the object", [](GameObject& go, ProbeComponent& only) { go.ForgetDeletedComponent(&only); }},
    };
    for (const Case& c : cases)
    {
        GameObject* other = objects.Make(c.name);
        ProbeComponent* only = objects.AddProbe(other, "only", 8);
        objects.AddProbe(other, "plain", 1);
        // The union is 8 | 1 = 9 before this call. The late probe brings 2, so a fresh union is 1
        // | 2 = 3, while merely adding the new bit to the old union would give 11.
        c.takeAway(*other, *only);
        // The owner link is cleared before the deletion in both cases, so the deleted component
        // has no game object to go back to.
        only->SetGameObjectInternal(nullptr);
        Object::Delete(only);
        // The next add's recompute no longer has the bit.
        objects.AddProbe(other, "late", 2);
        EXPECT_EQ(3u, other->GetSupportedMessages()) << c.name;
    }
}

// Every component whose class listens to adds hears of each one, however it
// came into the list (added, or listed without waking as clones and loads
// are) and after another listener left it.
TEST_F(GameObjectTest, AddsAreToldToEveryListenerHoweverItWasListed)
{
    for (const bool listedWithoutWaking : {false, true})
    {
        GameObject* go = objects.Make("Listeners");
        ProbeComponent* first = nullptr;
        if (listedWithoutWaking)
        {
            // This way of listing announces nothing, so the component does not hear of itself, but
            // it still has to be known as a listener for the adds that follow.
            first = CreateObject<ProbeComponent>();
            go->AddComponentNoAwake(first);
        }
        else
            first = static_cast<ProbeComponent*>(AddComponent(*go, TypeOf<ProbeComponent>(), nullptr, nullptr));
        ASSERT_NE(nullptr, first);
        auto* second =
            static_cast<ProbeComponent*>(AddComponent(*go, TypeOf<DerivedProbeComponent>(), nullptr, nullptr));
        ASSERT_NE(nullptr, second);
        // A listener hears of its own add too, hence `first` opens the list when it came in
        // through AddComponent. The second component hears just of itself, since the earlier add
        // was over before it arrived.
        std::vector<Dazaz::Component*> heardByFirst;
        if (!listedWithoutWaking)
            heardByFirst.push_back(first);
        heardByFirst.push_back(second);
        EXPECT_EQ(heardByFirst, first->addedSeen) << listedWithoutWaking;
        EXPECT_EQ(std::vector<Dazaz::Component*>{second}, second->addedSeen) << listedWithoutWaking;

        // Takes one of two listeners away. The object must go on telling the one that stays, which
        // the third add below shows.
        DestroyObjectChecked(second, false);
        auto* third =
            static_cast<ProbeComponent*>(AddComponent(*go, TypeOf<DerivedProbeComponent>(), nullptr, nullptr));
        ASSERT_NE(nullptr, third);
        heardByFirst.push_back(third);
        EXPECT_EQ(heardByFirst, first->addedSeen) << listedWithoutWaking;
        EXPECT_EQ(std::vector<Dazaz::Component*>{third}, third->addedSeen) << listedWithoutWaking;
    }
}

TEST_F(GameObjectTest, RemovingAComponentTellsTheOthersAndDetachesIt)
{
    GameObject* go = objects.Make("R");
    ProbeComponent* stay = objects.AddProbe(go, "stay");
    ProbeComponent* leave = objects.AddProbe(go, "leave");
    // The transform is at 0, `stay` at 1 and `leave` at 2. The one that stays is told which
    // component left; the leaving one is not told about itself and ends without an owner.
    go->RemoveComponentAtIndex(2);
    EXPECT_EQ(nullptr, leave->GetGameObjectPtr());
    EXPECT_EQ(std::vector<Dazaz::Component*>{leave}, stay->removedSeen);
    EXPECT_TRUE(leave->removedSeen.empty());
    EXPECT_EQ(2, go->GetComponentCount());
    // Detached: messages go nowhere.
    MessageData data;
    // SendMessageAny goes by way of the owner. With none, the message is dropped and does not even
    // reach the component it was called on.
    leave->SendMessageAny(kOnLayersChanged, data);
    EXPECT_EQ(0, leave->layersChanged);
    Object::Delete(leave);

    // Delivery to one component only.
    ProbeComponent* other = objects.AddProbe(go, "other");
    // Handled by this component directly and not sent round the object, so the probe beside it
    // counts nothing.
    stay->HandleMessage(kOnLayersChanged, data);
    EXPECT_EQ(1, stay->layersChanged);
    EXPECT_EQ(0, other->layersChanged);
    EXPECT_TRUE(go->HasComponentHandlingMessage(kOnLayersChanged));
    GameObject* bare = objects.Make("bare");
    EXPECT_FALSE(bare->HasComponentHandlingMessage(kOnLayersChanged));
}

TEST_F(GameObjectTest, AComponentAddedByAHandlerGetsTheSameMessage)
{
    GameObject* go = objects.Make("Grow");
    ProbeComponent* first = objects.AddProbe(go, "first");
    // Static, so that the lambda below can reach it without a capture. A static keeps its value
    // when the test is repeated in one run, hence the reset on the next line.
    static ProbeComponent* added;
    added = nullptr;
    first->onLayersChanged = [](ProbeComponent& self)
    {
        // Cleared before the add, so that a second delivery to this probe would not create yet
        // another component.
        self.onLayersChanged = nullptr;
        added = CreateObject<ProbeComponent>();
        self.GetGameObject().AddComponentInternal(added);
    };
    // One send, two deliveries: the handler lengthens the list while the message is going round,
    // and the newcomer must still be reached. A send that fixed the number of components at its
    // start would leave added->layersChanged at 0.
    go->SetLayer(3);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(1, first->layersChanged);
    EXPECT_EQ(1, added->layersChanged);
}

TEST_F(GameObjectTest, SetEnabledOnAPlainComponentWarns)
{
    ProbeComponent* probe = CreateObject<ProbeComponent>();
    LogCapture log;
    // The class has no enabled flag, so the call changes nothing but the log, and GetEnabled still
    // answers true.
    probe->SetEnabled(false);
    EXPECT_EQ(1, log.CountMessages("Component of class 'ProbeComponent' does not support SetEnabled calls. Do not "
                                   "call SetEnabled on this class.",
                                   kLogTypeWarning));
    EXPECT_TRUE(probe->GetEnabled());
    EXPECT_FALSE(probe->HasEnabledFlag());
    Object::Delete(probe);
}

TEST_F(GameObjectTest, CollectsComponentAndOwnerIds)
{
    GameObject* go = objects.Make("C");
    ProbeComponent* probe = objects.AddProbe(go, "p");
    std::vector<InstanceID> ids;
    // The callback captures nothing, so the target vector travels through userData and is cast
    // back inside.
    ReferenceCollector collector;
    collector.userData = &ids;
    collector.callback = [](void* user, InstanceID id) { static_cast<std::vector<InstanceID>*>(user)->push_back(id); };
    go->CollectComponentReferences(collector);
    // The ids come in list order, the transform first. In the other direction a component reports
    // just its owner.
    EXPECT_EQ((std::vector<InstanceID>{go->GetTransform()->GetInstanceID(), probe->GetInstanceID()}), ids);
    ids.clear();
    probe->CollectOwnerReference(collector);
    EXPECT_EQ(std::vector<InstanceID>{go->GetInstanceID()}, ids);
    EXPECT_FALSE(go->IsStatic());
    EXPECT_FALSE(go->IsStaticBatchable());
}

TEST_F(GameObjectTest, CloneCopiesFieldsAndRecomputesActivation)
{
    GameObject* source = objects.Make("Source");
    source->SetLayer(9);
    source->SetTag(3);
    GameObject* clone = objects.Make("", false, false);
    // Besides checking the start, this query has the clone answer as inactive once before the
    // copy. If copying kept that cached answer, the last expectation of this test would still see
    // it.
    ASSERT_FALSE(clone->IsActive());
    GameObject::CopyFieldsForClone(*source, *clone);
    EXPECT_EQ(9u, clone->GetLayer());
    EXPECT_EQ(3, clone->GetTag());
    EXPECT_TRUE(clone->IsSelfActive());
    EXPECT_STREQ("Source", clone->GetName());
    // The cache was reset: the copied flag counts now.
    EXPECT_TRUE(clone->IsActive());
}

// ---------------------------------------------------------------------------
// Repairs after loading

TEST_F(GameObjectTest, ComponentCheckConsistencyPutsItselfBackIntoItsOwner)
{
    GameObject* go = objects.Make("O");
    ProbeComponent* probe = CreateObject<ProbeComponent>();
    // Links one way only: the component names its owner, while the owner's list does not hold the
    // component. Such a half link is what the check has to complete.
    probe->SetGameObjectInternal(go);
    LogCapture log;
    probe->CheckConsistency();
    EXPECT_EQ(1, log.CountMessages("CheckConsistency: GameObject does not reference component ProbeComponent. Fixing.",
                                   kLogTypeError));
    EXPECT_EQ(1, go->GetComponentIndex(probe));
    // Still being checked: the loader wakes it once all checks have run.
    EXPECT_TRUE(probe->awakeModes.empty());
    // The second run finds the component listed and has nothing to do, so the count of matching
    // messages stays at one.
    probe->CheckConsistency();
    EXPECT_EQ(1, log.CountMessages("CheckConsistency", kLogTypeError));
}

TEST_F(GameObjectTest, DuplicateEntriesAreRemovedOncePerExtraEntry)
{
    GameObject* go = objects.Make("Dup", false);
    ProbeComponent* probe = objects.AddProbe(go, "p");
    // With the two extra entries the probe is listed three times. The check keeps the first and
    // logs once for each of the others, which leaves the transform and one probe.
    go->AddComponentNoAwake(probe);
    go->AddComponentNoAwake(probe);
    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(2, log.CountMessages(
                     "Object GameObject (named 'Dup') has multiple entries of the same ProbeComponent component. "
                     "Removing it!",
                     kLogTypeError));
    EXPECT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(1, go->GetComponentIndex(probe));
    // Counts everything that was logged, so a message of another kind would be noticed too.
    EXPECT_EQ(2, static_cast<int>(log.messages.size()));
}

// Copies of two components interleaved: each keeps its first entry, in
// list order, and its lines come together where that entry stands.
TEST_F(GameObjectTest, InterleavedDuplicatesKeepEachFirstEntryAndTellThemInOrder)
{
    GameObject* go = objects.Make("Mix", false);
    ProbeComponent* probe = objects.AddProbe(go, "p");
    DerivedProbeComponent* derived = CreateObject<DerivedProbeComponent>();
    go->AddComponentInternal(derived);
    for (Dazaz::Component* again : {static_cast<Dazaz::Component*>(derived), static_cast<Dazaz::Component*>(probe),
                                    static_cast<Dazaz::Component*>(derived), static_cast<Dazaz::Component*>(derived)})
        go->AddComponentNoAwake(again);
    LogCapture log;
    // With T, p and d for the transform and the two probes, the list is T p d d p d d. The check
    // goes from the front: p at 1 has one extra entry and gives one line, then d at 2 has three
    // and gives three lines. What remains is T p d.
    go->CheckConsistency();
    const std::string probeLine =
        "Object GameObject (named 'Mix') has multiple entries of the same ProbeComponent component. Removing it!";
    const std::string derivedLine = "Object GameObject (named 'Mix') has multiple entries of the same "
                                    "DerivedProbeComponent component. Removing it!";
    ASSERT_EQ(4u, log.messages.size());
    EXPECT_EQ(probeLine, log.messages[0].text);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(derivedLine, log.messages[i].text) << i;
    ASSERT_EQ(3, go->GetComponentCount());
    EXPECT_EQ(go->GetTransform(), go->GetComponentPtrAtIndex(0));
    EXPECT_EQ(probe, go->GetComponentPtrAtIndex(1));
    EXPECT_EQ(derived, go->GetComponentPtrAtIndex(2));
}

TEST_F(GameObjectTest, BrokenAndForeignOwnersAreRepaired)
{
    GameObject* go = objects.Make("Own", false);
    GameObject* other = objects.Make("Other", false);
    ProbeComponent* orphan = objects.AddProbe(go, "orphan");
    ProbeComponent* foreign = objects.AddProbe(other, "foreign");
    // Damage of the first kind: still listed by `go`, but without a link back. The repair sets the
    // link again and keeps the component.
    orphan->SetGameObjectInternal(nullptr);
    go->AddComponentNoAwake(foreign);
    // Listing the probe in `go` has also made `go` its owner, so the link is put back to `other`.
    // That gives damage of the second kind: an entry whose component belongs to someone else. The
    // repair drops the entry and leaves the owner link alone.
    foreign->SetGameObjectInternal(other);

    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(
        1, log.CountMessages("Component (ProbeComponent) has a broken GameObject reference. Fixing!", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Failed to load component (ProbeComponent)! Removing it!", kLogTypeError));
    EXPECT_EQ(go, orphan->GetGameObjectPtr());
    EXPECT_EQ(-1, go->GetComponentIndex(foreign));
    EXPECT_EQ(61, foreign->GetHideFlags());
    EXPECT_EQ(other, foreign->GetGameObjectPtr());
}

TEST_F(GameObjectTest, UnloadableComponentsAreDropped)
{
    GameObject* go = objects.Make("U", false);
    // A component with an id that nothing can produce: created unregistered.
    Object* ghost = Object::CreateByType(TypeOf<ProbeComponent>(), 777, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, ghost);
    // The pointer is valid, but the object cannot be found by its id, and that makes the entry
    // count as not loadable.
    go->AddComponentNoAwake(static_cast<ProbeComponent*>(ghost));
    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(1,
              log.CountMessages("Component could not be loaded when loading game object. Cleaning up!", kLogTypeError));
    EXPECT_EQ(1, go->GetComponentCount());
    // The repair has taken the ghost off the list without freeing it. It was never registered, so
    // it is deleted by the call for unregistered objects.
    Object::DeleteUnregistered(ghost);
}

TEST_F(GameObjectTest, MissingTransformIsAddedAtTheFront)
{
    GameObject* go = objects.Make("NoTransform", false, false);
    ProbeComponent* probe = objects.AddProbe(go, "p");
    LogCapture log;
    go->CheckConsistency();
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ(1,
              log.CountMessages("Transform component could not be found on game object. Adding one!", kLogTypeError));
    ASSERT_EQ(2, go->GetComponentCount());
    EXPECT_NE(nullptr, go->GetTransform());
    EXPECT_EQ(go->GetComponentPtrAtIndex(0), go->GetTransform());
    EXPECT_EQ(go, go->GetTransform()->GetGameObjectPtr());
    // The probe was at index 0 and has moved up by one. The new transform is inserted before it,
    // not appended.
    EXPECT_EQ(1, go->GetComponentIndex(probe));
}

TEST_F(GameObjectTest, TransformIsMovedToTheFront)
{
    GameObject* go = objects.Make("Late", false, false);
    objects.AddProbe(go, "p");
    // Added after the probe, so it stands at index 1. The check moves it to the front without
    // logging, unlike the repairs that change which components are listed.
    Transform* transform = CreateObject<Transform>();
    go->AddComponentInternal(transform);
    LogCapture log;
    go->CheckConsistency();
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(transform, go->GetComponentPtrAtIndex(0));
}

TEST_F(GameObjectTest, TwoTransformsAreMergedUnlessPersistent)
{
    struct Case
    {
        bool persistent;
        const char* message;
        int count;
    };
    // The list holds three entries: transform, probe, second transform. Merging leaves two; a
    // persistent object gets the message but keeps all three.
    const Case cases[] = {
        {false, "GameObject has multiple Transform components! Merged into single one.", 2},
        {true, "Prefab has multiple Transform components! Removing them automatically would not be safe.", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        GameObject* go = objects.Make("Two", !c.persistent);
        GameObject* child = objects.Make("Child");
        Transform* first = go->GetTransform();
        Transform* second = CreateObject<Transform>();
        objects.AddProbe(go, "p");
        go->AddComponentNoAwake(second);
        // Hangs a child under the surplus transform, so that dropping it without handing over its
        // children would show.
        ASSERT_TRUE(child->GetTransform()->SetParent(second, false));
        if (c.persistent)
            go->SetIsPersistent(true);

        LogCapture log;
        go->CheckConsistency();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError));
        EXPECT_EQ(c.count, go->GetComponentCount());
        EXPECT_EQ(first, go->GetComponentPtrAtIndex(0));
        if (!c.persistent)
        {
            // The kept transform adopted the removed one's child; activity returned.
            EXPECT_EQ(first, child->GetTransform()->GetParent());
            EXPECT_EQ(1, first->GetChildrenCount());
            EXPECT_TRUE(go->IsActive());
        }
        else
        {
            go->SetIsPersistent(false);
            EXPECT_EQ(second, child->GetTransform()->GetParent());
        }
    }
}

// The game object woke in an earlier load; its second transform is checked
// alone and is merged before anything else sees the object.
TEST_F(GameObjectTest, ATransformLoadedAfterItsGameObjectWokeIsMergedAtItsCheck)
{
    GameObject* go = objects.Make("Woke");
    GameObject* child = objects.Make("Child");
    Transform* first = go->GetTransform();
    Transform* second = CreateObject<Transform>();
    // The transform names its owner but is not in the owner's list, as if it had been loaded
    // later. The child under it must survive the merge.
    second->SetGameObjectInternal(go);
    ASSERT_TRUE(child->GetTransform()->SetParent(second, false));
    // Taken before the check, because the check deletes this transform and the pointer may not be
    // used after that.
    const InstanceID secondID = second->GetInstanceID();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*second);
    LogCapture log;
    queue.CheckConsistency();
    EXPECT_EQ(1, log.CountMessages("CheckConsistency: GameObject does not reference component Transform. Fixing.",
                                   kLogTypeError));
    // Two steps in one check: the transform is first put into the list, which gives the message
    // above, and is then merged away, so the count is back at one.
    ASSERT_EQ(1, go->GetComponentCount());
    EXPECT_EQ(first, go->GetComponentPtrAtIndex(0));
    EXPECT_EQ(first, child->GetTransform()->GetParent());
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(secondID));
    EXPECT_TRUE(go->IsActive());
    // The queue was filled before the merge and still has the entry of the deleted transform.
    // Waking has to pass over it.
    queue.AwakeFromLoad(kDefaultAwakeFromLoad);
}

TEST_F(GameObjectTest, ReplaceTransformTakesOverChildrenAndDeletesTheOld)
{
    GameObject* go = objects.Make("Root");
    GameObject* child = objects.Make("Child");
    Parent(child, go);
    Transform* old = go->GetTransform();
    // The replacement deletes the old transform, so its id is saved now and looked up at the end;
    // a null result shows that the object is gone.
    const InstanceID oldID = old->GetInstanceID();
    Transform* replacement = CreateObject<Transform>();
    // The new transform has to take over three things: slot 0 in the list, the link to the game
    // object, and the children, whose parent pointer must change along with the list of children.
    go->ReplaceTransform(replacement);
    EXPECT_EQ(replacement, go->GetComponentPtrAtIndex(0));
    EXPECT_EQ(go, replacement->GetGameObjectPtr());
    EXPECT_EQ(replacement, child->GetTransform()->GetParent());
    ASSERT_EQ(1, replacement->GetChildrenCount());
    EXPECT_EQ(child->GetTransform(), &replacement->GetChild(0));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(oldID));
}

// ---------------------------------------------------------------------------
// The pending-awake queue

TEST_F(GameObjectTest, AwakeQueueSkipsObjectsDestroyedByAnEarlierAwake)
{
    ProbeComponent* first = CreateObject<ProbeComponent>();
    ProbeComponent* second = CreateObject<ProbeComponent>();
    first->tag = "first";
    second->tag = "second";
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*first);
    queue.Add(*second);
    EXPECT_EQ(2u, queue.GetItemCount());
    // An object the loader has not registered yet still wakes.
    ProbeComponent* loading = static_cast<ProbeComponent*>(
        Object::CreateByType(TypeOf<ProbeComponent>(), 555, kMemBaseObject, kCreateObjectFromNonMainThread));
    loading->tag = "loading";
    queue.Add(*loading);
    // Deleted while its entry is still queued, so the queue holds a pointer that must not be
    // followed. `loading` is not in the object map either and must wake all the same, so absence
    // from the map cannot by itself be the reason to skip an entry.
    Object::Delete(second);
    queue.AwakeFromLoad(kInstantiateAwakeFromLoad);
    EXPECT_EQ((std::vector<std::string>{"first:awake4", "loading:awake4"}), ProbeEvents());
    Object::Delete(first);
    Object::DeleteUnregistered(loading);
}

// What the awakes of the next test do: the queue they add to, the probes
// they add and the one the first awake destroys (takes out of the object
// map, as deletion does first; its memory stays, so that waking it would
// show).
struct AwakeQueueScenario
{
    AwakeFromLoadQueue* queue = nullptr;
    std::vector<ProbeComponent*> added;
    int toAdd = 0;
    ProbeComponent* doomed = nullptr;
};
// Global because the onAwake callback captures nothing. It is refilled for each case, and `doomed`
// is set once the second probe exists.
AwakeQueueScenario gAwakeQueueScenario;

TEST_F(GameObjectTest, AwakeQueueWakesWhatAwakesAddAndSkipsWhatTheyDestroy)
{
    // Queued first: a few (held inside the queue) or more than it holds; the
    // first awake then adds more than the queue holds inside, and destroys
    // a queued probe that has not woken yet.
    struct Case
    {
        size_t queued;
        size_t reserved;
        int added;
    };
    // In turn: nothing added; growth past the inline room while the queue is being walked; growth
    // already while queuing; and room reserved beforehand. When storage moves during the walk, a
    // pointer or iterator kept from before would no longer be valid.
    const Case cases[] = {
        {3, 0, 0},
        {3, 0, static_cast<int>(AwakeFromLoadQueue::kInlineCapacity) + 4},
        {AwakeFromLoadQueue::kInlineCapacity + 2, 0, 3},
        {3, 2 * AwakeFromLoadQueue::kInlineCapacity, 3},
    };
    for (const Case& c : cases)
    {
        ProbeEvents().clear();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Reserve(c.reserved);
        gAwakeQueueScenario = AwakeQueueScenario{&queue, {}, c.added, nullptr};
        std::vector<ProbeComponent*> queued;
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.queued; ++i)
        {
            ProbeComponent* probe = CreateObject<ProbeComponent>();
            probe->tag = "q" + std::to_string(i);
            queue.Add(*probe);
            queued.push_back(probe);
            // Index 1 is the probe that the first awake takes out of the object map, so it is
            // queued but no awake is expected from it.
            if (i != 1)
                expected.push_back(probe->tag + ":awake4");
        }
        gAwakeQueueScenario.doomed = queued[1];
        queued[0]->onAwake = [](ProbeComponent&)
        {
            AwakeQueueScenario& scenario = gAwakeQueueScenario;
            for (int i = 0; i < scenario.toAdd; ++i)
            {
                ProbeComponent* probe = CreateObject<ProbeComponent>();
                probe->tag = "n" + std::to_string(i);
                scenario.queue->Add(*probe);
                scenario.added.push_back(probe);
            }
            // The lock is held for the removal from the map; the probes above are created and
            // queued without it.
            ScopedMutexLock lock(GetObjectLock());
            Object::PrepareForDelete(scenario.doomed);
        };
        // Added probes wake in the same call, after the ones queued earlier and in the order they
        // were added. Three queued and three added give q0, q2, n0, n1, n2.
        for (int i = 0; i < c.added; ++i)
            expected.push_back("n" + std::to_string(i) + ":awake4");
        queue.AwakeFromLoad(kInstantiateAwakeFromLoad);
        EXPECT_EQ(expected, ProbeEvents()) << c.queued << " queued, " << c.added << " added";
        // Entries stay in the queue after they have been woken or skipped, so the count includes
        // the doomed probe: 3 queued and 3 added give 6.
        EXPECT_EQ(c.queued + c.added, queue.GetItemCount());
        for (size_t i = 0; i < queued.size(); ++i)
        {
            if (i != 1)
                Object::Delete(queued[i]);
        }
        // Already out of the object map, so it is deleted by the call for unregistered objects;
        // the others are still registered and go through the normal one.
        Object::DeleteUnregistered(queued[1]);
        for (ProbeComponent* probe : gAwakeQueueScenario.added)
            Object::Delete(probe);
    }
}

// ---------------------------------------------------------------------------
// Serialization

TEST_F(GameObjectTest, BinaryLayoutAndRoundTrip)
{
    GameObject* go = objects.Make("Crate", false);
    ProbeComponent* probe = objects.AddProbe(go, "p");
    go->SetLayer(9);
    go->SetTag(20001);
    go->SetActive(true);

    const InstanceID transformID = go->GetTransform()->GetInstanceID();
    for (bool bigEndian : {false, true})
    {
        ByteWriter expected;
        expected.bigEndian = bigEndian;
        // The count comes first, then 12 bytes for each component: 4 for the instance id and 8
        // that are zero when not writing for a file. The sizes are 4 + 12 + 12 for the list, 4 for
        // the layer, 4 + 5 + 3 for the padded name, 2 for the tag and 1 for the active flag, 47
        // bytes in all. Nothing is padded after the last field.
        expected.Put(2, 4);
        expected.Put(static_cast<UInt32>(transformID), 4);
        expected.Put(0, 8);
        expected.Put(static_cast<UInt32>(probe->GetInstanceID()), 4);
        expected.Put(0, 8);
        expected.Put(9, 4);
        expected.String("Crate");
        expected.Put(20001, 2);
        expected.Put(1, 1);
        // The writer is checked in little-endian order alone; the big-endian record serves just to
        // test the swapped reader.
        if (!bigEndian)
        {
            dynamic_array<UInt8> written = WriteObject(*go);
            EXPECT_EQ(expected.bytes, std::vector<UInt8>(written.begin(), written.end()));
        }

        GameObject* copy = objects.Make("", false, false);
        ReadObject(*copy, expected.bytes, 0, bigEndian);
        ASSERT_EQ(2, copy->GetComponentCount());
        EXPECT_EQ(go->GetTransform(), copy->GetComponentPtrAtIndex(0));
        EXPECT_EQ(probe, copy->GetComponentPtrAtIndex(1));
        // The record holds no type for a component, so this index has to come from the component
        // the reference resolved to.
        EXPECT_EQ(static_cast<SInt32>(probe->GetRuntimeTypeIndex()), copy->GetComponentTypeIndexAtIndex(1));
        EXPECT_EQ(9u, copy->GetLayer());
        EXPECT_STREQ("Crate", copy->GetName());
        EXPECT_EQ(20001, copy->GetTag());
        EXPECT_TRUE(copy->IsSelfActive());
        // The copy lists the very components of `go`. They are handed back before the next round
        // and before teardown, so that no component is left in the lists of two objects.
        ForgetSharedComponents(copy, go);
    }
}

TEST_F(GameObjectTest, OwnerLinksAreLeftOutWhenAsked)
{
    GameObject* go = objects.Make("AB");
    ProbeComponent* probe = objects.AddProbe(go, "p");
    dynamic_array<UInt8> written = WriteObject(*go, kIgnoreOwnerReference);
    ByteWriter expected;
    // The list is written as empty and not left out, so the layout stays readable: 4 bytes of
    // count, 4 + 2 + 2 for the name, 2 for the tag and 1 for the flag, 15 in all. The probe stores
    // nothing but its owner link, so with the flag it writes no bytes.
    expected.Put(0, 4);
    expected.String("AB");
    expected.Put(0, 2);
    expected.Put(1, 1);
    EXPECT_EQ(expected.bytes, std::vector<UInt8>(written.begin(), written.end()));

    dynamic_array<UInt8> component = WriteObject(*probe);
    ByteWriter owner;
    owner.Put(static_cast<UInt32>(go->GetInstanceID()), 4);
    owner.Put(0, 8);
    EXPECT_EQ(owner.bytes, std::vector<UInt8>(component.begin(), component.end()));
    EXPECT_EQ(0u, WriteObject(*probe, kIgnoreOwnerReference).size());

    ProbeComponent* detached = CreateObject<ProbeComponent>();
    // Reads the 12 bytes of the owner link into another component, which then points at the same
    // game object.
    ReadObject(*detached, owner.bytes);
    EXPECT_EQ(go, detached->GetGameObjectPtr());
    Object::Delete(detached);
}

TEST_F(GameObjectTest, AStoredReferenceThatResolvesToNothingIsDroppedByTheRepair)
{
    GameObject* go = objects.Make("Bad", false, false);
    ByteWriter stored;
    stored.Put(1, 4);
    stored.Put(123456, 4); // no such object
    stored.Put(0, 8);
    stored.Put(0, 4);
    stored.String("");
    stored.Put(0, 2);
    stored.Put(0, 1);
    ReadObject(*go, stored.bytes);
    // Reading keeps an entry for the unresolved reference, as a null pointer. It does not judge
    // the list; that is left to the check below.
    ASSERT_EQ(1, go->GetComponentCount());
    EXPECT_EQ(nullptr, go->GetComponentPtrAtIndex(0));
    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(1,
              log.CountMessages("Component could not be loaded when loading game object. Cleaning up!", kLogTypeError));
    // One again, but another entry: the null one was dropped and a transform was added.
    EXPECT_EQ(1, go->GetComponentCount());
    EXPECT_NE(nullptr, go->GetTransform());
}

TEST_F(GameObjectTest, AStoredLayerOutsideTheTableIsRefused)
{
    struct Case
    {
        UInt32 stored;
        UInt32 expected;
        int errors;
    };
    // 31 is the last value accepted. A stored layer beyond it ends as 0 with one error, and the
    // reader goes on, so the name, tag and flag that follow must still come out right.
    const Case cases[] = {{31, 31, 0}, {32, 0, 1}, {40, 0, 1}, {0xFFFFFFFFu, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        GameObject* go = objects.Make("", false, false);
        ByteWriter stored;
        stored.Put(0, 4);
        stored.Put(c.stored, 4);
        stored.String("Layered");
        stored.Put(7, 2);
        stored.Put(1, 1);
        LogCapture log;
        ReadObject(*go, stored.bytes);
        EXPECT_EQ(c.expected, go->GetLayer());
        // The mask is 1 shifted by the layer, so layer 31 gives the top bit. A shift by 32 or more
        // is undefined for a 32-bit value, which is why a larger layer must not get this far.
        EXPECT_EQ(1u << c.expected, go->GetLayerMask());
        EXPECT_EQ(c.errors, log.CountMessages("A game object can only be in one layer. The layer needs to be in "
                                              "the range [0...31]",
                                              kLogTypeError));
        // The rest of the record is kept.
        EXPECT_STREQ("Layered", go->GetName());
        EXPECT_EQ(7, go->GetTag());
        EXPECT_TRUE(go->IsSelfActive());
    }
}

TEST_F(GameObjectTest, FileReferencesGoThroughThePersistentManager)
{
    GameObject* go = objects.Make("File", false);
    ProbeComponent* probe = objects.AddProbe(go, "p");
    RecordingPersistentManager files;
    // The manager answers in both directions: for writing, the probe's id maps to file index 2 and
    // local id 77; for reading, it resolves to the probe itself. Only the probe is known to it.
    files.fileObjectID = probe->GetInstanceID();
    files.fileIdentifier.serializedFileIndex = 2;
    files.fileIdentifier.localIdentifierInFile = 77;
    files.loadableID = probe->GetInstanceID();
    files.loadableObject = probe;
    SetPersistentManager(&files);

    ByteWriter stored;
    stored.Put(1, 4);
    stored.Put(2, 4);
    stored.Put(77, 8);
    stored.Put(0, 4);
    stored.String("File");
    stored.Put(0, 2);
    stored.Put(0, 1);

    // Written for a file: the transform has no file identity, the probe has.
    dynamic_array<UInt8> written = WriteObject(*go, kSerializeForFile);
    ByteWriter expected;
    // The count is still 2: a component without a file identity is written as a reference of zeros
    // and keeps its place in the list.
    expected.Put(2, 4);
    expected.Put(0, 4);
    expected.Put(0, 8);
    expected.Put(2, 4);
    expected.Put(77, 8);
    expected.Put(0, 4);
    expected.String("File");
    expected.Put(0, 2);
    expected.Put(0, 1);
    EXPECT_EQ(expected.bytes, std::vector<UInt8>(written.begin(), written.end()));

    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        files.threadedReads.clear();
        GameObject* copy = objects.Make("", false, false);
        // Both rounds must find the same probe. The threaded flag changes the way there: the
        // manager records one threaded read of the probe's id, and none without the flag.
        ReadObject(*copy, stored.bytes, kSerializeForFile | (threaded ? kThreadedSerialization : 0));
        ASSERT_EQ(1, copy->GetComponentCount());
        EXPECT_EQ(probe, copy->GetComponentPtrAtIndex(0));
        EXPECT_EQ(threaded ? std::vector<InstanceID>{probe->GetInstanceID()} : std::vector<InstanceID>{},
                  files.threadedReads);
        ForgetSharedComponents(copy, go);
    }
    // `files` is a local, so the global pointer to it has to be cleared before it goes out of
    // scope.
    SetPersistentManager(nullptr);
}

TEST_F(GameObjectTest, TypeTreeDescribesVersionFive)
{
    GameObject* go = objects.Make("TT");
    TypeTree tree;
    GenerateTypeTree(*go, tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("GameObject", root.Type());
    EXPECT_EQ(5, root.Node().m_Version);

    struct Field
    {
        const char* name;
        const char* type;
        UInt32 meta;
    };
    // Listed in stored order, because the loop below steps from sibling to sibling. Changing the
    // order, a name or a type here means a changed format. Just the low eight bits of the meta
    // flag are compared.
    const Field fields[] = {{"m_Component", "vector", 65},
                            {"m_Layer", "unsigned int", 0},
                            {"m_Name", "string", 0},
                            {"m_Tag", "UInt16", 0},
                            {"m_IsActive", "bool", 0}};
    TypeTreeIterator field = root.FirstChild();
    for (const Field& expected : fields)
    {
        ASSERT_FALSE(field.IsNull()) << expected.name;
        EXPECT_STREQ(expected.name, field.Name());
        EXPECT_STREQ(expected.type, field.Type());
        EXPECT_EQ(expected.meta, field.Node().m_MetaFlag & 0xFFu) << expected.name;
        field = field.NextSibling();
    }
    // No sibling after the fifth field, so an additional stored field would be noticed.
    EXPECT_TRUE(field.IsNull());

    // A vector is described by an "Array" node, whose first child is the size and whose last child
    // describes one element. The element is a struct with the reference inside.
    TypeTreeIterator array = root.FirstChild().FirstChild();
    EXPECT_STREQ("Array", array.Name());
    EXPECT_STREQ("size", array.FirstChild().Name());
    TypeTreeIterator element = array.LastChild();
    EXPECT_STREQ("data", element.Name());
    EXPECT_STREQ("ComponentPair", element.Type());
    TypeTreeIterator reference = element.FirstChild();
    EXPECT_STREQ("component", reference.Name());
    EXPECT_STREQ("PPtr<Component>", reference.Type());
    EXPECT_STREQ("m_FileID", reference.FirstChild().Name());
    EXPECT_EQ(1u, reference.FirstChild().Node().m_MetaFlag & 1u);
    EXPECT_STREQ("m_PathID", reference.LastChild().Name());
    EXPECT_STREQ("SInt64", reference.LastChild().Type());

    TypeTreeIterator name = root.FirstChild().NextSibling().NextSibling();
    EXPECT_EQ(1u, name.FirstChild().Node().m_MetaFlag & 1u);
}

namespace
{
// The stored layout of versions 3 and 4: "m_Component" as (first, second) pairs.
struct StoredPair
{
    // The number stored beside the reference in the old form. The test below checks that the type
    // index kept in the list is that of the component itself.
    SInt32 first = 0;
    PPtr<Dazaz::Component> second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

struct StoredOldGameObject
{
    // Set for each case, so that one struct can pose as either old version.
    int version = 4;
    std::vector<StoredPair> m_Component;
    UInt32 m_Layer = 0;
    core::string m_Name;
    UInt16 m_Tag = 0;
    bool m_IsActive = false;

    // The name of the real class, so that the type tree built from this struct has a root of that
    // type.
    static const char* GetTypeString() { return "GameObject"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Comes before the fields, so that the description carries the version along with them.
        // The reader uses it to decide how to treat the stored active flag.
        transfer.SetVersion(version);
        transfer.Transfer(m_Component, "m_Component", 65);
        TRANSFER(m_Layer);
        TRANSFER(m_Name);
        TRANSFER(m_Tag);
        TRANSFER(m_IsActive);
    }
};

// Describes `stored` in a type tree, writes its bytes, then lets `target` read them with the help
// of that tree. Both passes run the same Transfer function, so the tree matches the bytes; a tree
// from another layout would misread them. A failed ASSERT_TRUE leaves this helper, not the test.
void ReadThroughTypeTree(StoredOldGameObject& stored, GameObject& target)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        writer.TransferRoot(stored);
        ASSERT_TRUE(writer.GetWriter().CompleteWriting());
    }
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    target.TransferSafeRead(reader);
}
} // namespace

TEST_F(GameObjectTest, TypeTreeReaderAcceptsTheOlderPairForm)
{
    GameObject* source = objects.Make("Old");
    ProbeComponent* probe = objects.AddProbe(source, "p");

    struct Case
    {
        int version;
        bool persistent;
        bool expectActive;
    };
    // The stored flag is inactive in each case. Version 3 turns it into active for a persistent
    // target; version 4, or a target that is not persistent, keeps it as stored.
    const Case cases[] = {{4, false, false}, {4, true, false}, {3, true, true}, {3, false, false}};
    for (const Case& c : cases)
    {
        // Puts both inputs into one number for the failure text: version 3 and persistent shows as
        // 31, version 4 and not persistent as 40.
        SCOPED_TRACE(c.version * 10 + c.persistent);
        StoredOldGameObject stored;
        stored.version = c.version;
        stored.m_Component.push_back(StoredPair{4, PPtr<Dazaz::Component>(source->GetTransform())});
        // An empty reference between two good ones. This path drops it while reading, so three
        // stored pairs give two components and the probe moves up to index 1.
        stored.m_Component.push_back(StoredPair{114, PPtr<Dazaz::Component>()});
        stored.m_Component.push_back(StoredPair{9811, PPtr<Dazaz::Component>(probe)});
        stored.m_Layer = 4;
        stored.m_Name = "Loaded";
        stored.m_Tag = 2;
        stored.m_IsActive = false;

        GameObject* target = objects.Make("", false, false);
        // Has to be set before the read, because the treatment of the active flag depends on it at
        // that moment.
        if (c.persistent)
            target->SetIsPersistent(true);
        ReadThroughTypeTree(stored, *target);
        ASSERT_EQ(2, target->GetComponentCount());
        EXPECT_EQ(source->GetTransform(), target->GetComponentPtrAtIndex(0));
        EXPECT_EQ(static_cast<SInt32>(TypeOf<Transform>()->runtimeTypeIndex), target->GetComponentTypeIndexAtIndex(0));
        EXPECT_EQ(probe, target->GetComponentPtrAtIndex(1));
        EXPECT_EQ(4u, target->GetLayer());
        EXPECT_STREQ("Loaded", target->GetName());
        EXPECT_EQ(2, target->GetTag());
        EXPECT_EQ(c.expectActive, target->IsSelfActive());
        target->SetIsPersistent(false);
        ForgetSharedComponents(target, source);
    }
}

TEST_F(GameObjectTest, TypeTreeReaderReadsTheCurrentForm)
{
    GameObject* source = objects.Make("Now");
    source->SetLayer(12);
    objects.AddProbe(source, "p");
    TypeTree tree;
    // The tree comes from the object that is written next, so it describes the current layout. The
    // same safe read must then give the same result as for a plain copy, with no conversion from
    // pairs.
    GenerateTypeTree(*source, tree, 0);
    dynamic_array<UInt8> bytes = WriteObject(*source);

    GameObject* target = objects.Make("", false, false);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    target->TransferSafeRead(reader);
    ASSERT_EQ(2, target->GetComponentCount());
    EXPECT_EQ(source->GetComponentPtrAtIndex(1), target->GetComponentPtrAtIndex(1));
    EXPECT_EQ(12u, target->GetLayer());
    EXPECT_STREQ("Now", target->GetName());
    EXPECT_TRUE(target->IsSelfActive());
    ForgetSharedComponents(target, source);
}

// Unloading deletes a file's objects in file order, without the detaching a
// script destroy does. Whichever of a game object and its component goes
// first, the other must not point at it.
TEST_F(GameObjectTest, ObjectsDeletedInAnyOrderLeaveNoPointersBehind)
{
    // Created without the factory, so there is no transform in the list and the counts below are
    // of probes alone. The test deletes it itself in the middle.
    GameObject* owner = CreateObject<GameObject>();
    ProbeComponent* kept = objects.AddProbe(owner, "kept");
    ProbeComponent* first = objects.AddProbe(owner, "first");
    owner->AddComponentNoAwake(first); // damaged: listed twice
    // The deleted component is listed twice, and both entries have to go: three entries become
    // one. A search that stopped at the first match would leave a dangling pointer. Afterwards
    // `first` serves only as an address to look for.
    Object::Delete(first);
    EXPECT_EQ(-1, owner->GetComponentIndex(first));
    EXPECT_EQ(1, owner->GetComponentCount());
    // Now the other order. Deleting the game object does not delete its component but clears the
    // owner link, so `kept` is still valid and has to be deleted on its own.
    Object::Delete(owner);
    EXPECT_EQ(nullptr, kept->GetGameObjectPtr());
    Object::Delete(kept);
}
} // namespace game_object_tests
