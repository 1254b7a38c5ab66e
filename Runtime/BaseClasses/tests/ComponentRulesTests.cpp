/*
 * Checks the rules for adding, removing and destroying components and game objects, and the
 * queries that walk a hierarchy. Add and remove checks explain a refusal in an error string, while
 * checked destruction logs it, so those tests count messages through LogCapture. ProbeComponent
 * writes its events to a shared list, which tests clear just before the step they examine. The
 * fixture builds its objects with AddComponentUnchecked, leaving AddComponent as the thing under
 * test, and remembers them by instance id because tests destroy some of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ComponentRequirementTables.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/tests/ComponentStandIns.h"
#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "tests/support/LogCapture.h"

namespace ComponentRulesTestsDetail
{
// Lists the names in component index order, so a comparison checks the sequence as well as the
// set.
std::vector<std::string> ClassNames(const GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(go.GetComponentAtIndex(i).GetClassName());
    return names;
}

class ComponentRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpGameObjectWorld(); }
    void TearDown() override
    {
        // Whatever a test left alive goes with its hierarchy, roots last.
        for (size_t i = m_Made.size(); i-- > 0;)
        {
            // Objects a test has already destroyed are no longer found by their id and are
            // skipped.
            Object* object = GetInstanceIDMap()->FindObject(m_Made[i]);
            if (object != nullptr && object->Is<GameObject>())
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
        }
        TearDownGameObjectWorld();
    }

    // An active game object with a Transform and the named components.
    GameObject* Make(const char* name, std::initializer_list<const TypeRecord*> components = {},
                     bool withTransform = true)
    {
        // Without the Transform the object starts with no components at all, which lets a test see
        // a Transform being added on demand.
        GameObject* go =
            withTransform ? CreateGameObjectWithTransform(name) : CreateActiveGameObjectWithComponents(name, {});
        m_Made.push_back(go->GetInstanceID());
        for (const TypeRecord* type : components)
            EXPECT_NE(nullptr, AddComponentUnchecked(*go, type));
        return go;
    }
    // The tag begins the probe's entries in the event list, as in probe:deactivate.
    ProbeComponent* AddProbe(GameObject* go, const char* tag)
    {
        ProbeComponent* probe = static_cast<ProbeComponent*>(AddComponentUnchecked(*go, TypeOf<ProbeComponent>()));
        probe->tag = tag;
        return probe;
    }

    std::vector<InstanceID> m_Made;
};

// The two lookups treat base classes differently. A requirement stated for Joint also holds for
// HingeJoint, whereas BoxCollider may occur several times although its base Collider is not marked
// so.
TEST_F(ComponentRulesTest, RequirementsAreInheritedAndMultipleInstancesAreExactClasses)
{
    // The binary search below works only while the list is sorted by type pointer; a list in
    // another order could miss an entry that is present.
    const TypeRecordList* hinge = FindRequiredComponents(TypeOf<HingeJoint>());
    ASSERT_NE(nullptr, hinge);
    // The Joint row reaches its subclass.
    EXPECT_TRUE(std::binary_search(hinge->begin(), hinge->end(), TypeOf<Rigidbody>()));
    // A class that requires nothing yields null, not an empty list, so callers have to test the
    // pointer.
    EXPECT_EQ(nullptr, FindRequiredComponents(TypeOf<ProbeComponent>()));

    EXPECT_TRUE(IsMultipleInstanceClass(TypeOf<BoxCollider>()));
    EXPECT_FALSE(IsMultipleInstanceClass(TypeOf<Collider>()));
    EXPECT_TRUE(IsMultipleInstanceClass(TypeOf<AudioSource>()));
    EXPECT_FALSE(IsMultipleInstanceClass(TypeOf<Rigidbody>()));
}

TEST_F(ComponentRulesTest, AddingAJointFirstAddsWhatItRequires)
{
    GameObject* bare = Make("Bare", {}, false);
    core::string error(kMemString);
    Dazaz::Component* joint = AddComponent(*bare, TypeOf<HingeJoint2D>(), nullptr, &error);
    ASSERT_NE(nullptr, joint);
    EXPECT_TRUE(joint->Is<HingeJoint2D>());
    // The object began empty, so the full chain shows: what the joint requires goes in before the
    // joint, and the Transform comes first.
    EXPECT_EQ((std::vector<std::string>{"Transform", "Rigidbody2D", "HingeJoint2D"}), ClassNames(*bare));
    EXPECT_TRUE(error.empty());
}

TEST_F(ComponentRulesTest, TheRequirementTableKeepsItsRowsAndAddsWhatTheyRequire)
{
    const TypePairTable* table = GetTypePairTable();
    // A second request returns the same table, so it is not rebuilt per call.
    EXPECT_EQ(table, GetTypePairTable());
    ASSERT_EQ(88u, table->count);
    // Rows without a type keep their place instead of being dropped: 13 of the 88 have a null
    // type, which leaves 75 with a name. Code that walks the table has to expect null there, and
    // the fixed positions checked below depend on it.
    int unregistered = 0;
    for (UInt64 i = 0; i < table->count; ++i)
        unregistered += table->rows[i].type == nullptr;
    EXPECT_EQ(13, unregistered);
    EXPECT_STREQ("BillboardRenderer", table->rows[0].type);
    EXPECT_STREQ("RectTransform", table->rows[82].other);

    GameObject* go = Make("Text");
    core::string error(kMemString);
    ASSERT_NE(nullptr, AddComponent(*go, TypeOf<TextMesh>(), nullptr, &error));
    // The Transform that was already there is not added a second time; only the missing
    // MeshRenderer is.
    EXPECT_EQ((std::vector<std::string>{"Transform", "MeshRenderer", "TextMesh"}), ClassNames(*go));
}

TEST_F(ComponentRulesTest, AddRefusalsNameTheirReason)
{
    struct Case
    {
        std::initializer_list<const TypeRecord*> existing;
        const TypeRecord* added;
        const char* message; // null: the add succeeds
    };
    // A null message marks an add that must succeed. Conflicts are judged per pair: a
    // SpriteRenderer rules out a MeshRenderer but not a MeshCollider. Where either of two classes
    // would meet a requirement, as for AudioLowPassFilter, neither is added automatically and the
    // message names both.
    const Case cases[] = {
        {{TypeOf<SpriteRenderer>()}, TypeOf<MeshCollider>(), nullptr},
        {{TypeOf<SpriteRenderer>()},
         TypeOf<MeshRenderer>(),
         "Can't add component 'MeshRenderer' to Holder because it conflicts with the existing 'SpriteRenderer' "
         "derived component!"},
        {{TypeOf<AudioSource>()}, TypeOf<AudioSource>(), nullptr},
        {{TypeOf<Rigidbody>()},
         TypeOf<Rigidbody>(),
         "Can't add component 'Rigidbody' to Holder because such a component is already added to the game object!"},
        {{TypeOf<Rigidbody>()},
         TypeOf<CircleCollider2D>(),
         "Can't add component 'CircleCollider2D' to Holder because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {{TypeOf<AreaEffector2D>()},
         TypeOf<PointEffector2D>(),
         "Can't add component 'PointEffector2D' to Holder because it conflicts with the existing 'AreaEffector2D' "
         "derived component!"},
        {{},
         TypeOf<Collider>(),
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {{},
         TypeOf<AudioLowPassFilter>(),
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
         "object 'Holder' first."},
        {{}, TypeOf<GameObject>(), "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh object with the same name, because the expected messages contain
        // it.
        GameObject* go = Make("Holder", c.existing);
        const int before = go->GetComponentCount();
        // Starts with text in it, so a success has to clear the string and a refusal has to
        // replace it.
        core::string error("stale", kMemString);
        Dazaz::Component* added = AddComponent(*go, c.added, nullptr, &error);
        if (c.message == nullptr)
        {
            ASSERT_NE(nullptr, added) << c.added->className;
            EXPECT_TRUE(added->IsDerivedFrom(c.added));
            EXPECT_EQ(before + 1, go->GetComponentCount());
            EXPECT_TRUE(error.empty()) << error.c_str();
        }
        else
        {
            EXPECT_EQ(nullptr, added) << c.message;
            EXPECT_STREQ(c.message, error.c_str());
            // A refused add must leave nothing behind, not even a required component added on the
            // way.
            EXPECT_EQ(before, go->GetComponentCount());
        }
        // Destroyed here to keep the cases apart; its id stays in m_Made and finds nothing at
        // tear-down.
        DestroyGameObjectHierarchy(*go);
    }
}

TEST_F(ComponentRulesTest, AddingByNameDropsTheEnginePrefixAndReportsUnknownClasses)
{
    GameObject* go = Make("Holder");
    core::string error(kMemString);
    // The part before the dot is dropped before the lookup, so this finds the plain Rigidbody
    // class.
    EXPECT_NE(nullptr, AddComponentByName(*go, "DazazEngine.Rigidbody", &error));
    EXPECT_EQ(nullptr, AddComponentByName(*go, "NoSuchThing", &error));
    EXPECT_STREQ("Can't add component because class 'NoSuchThing' doesn't exist!", error.c_str());
    // Mesh is a known class, so the lookup succeeds and the refusal comes from the component check
    // instead.
    EXPECT_EQ(nullptr, AddComponentByName(*go, "Mesh", &error));
    EXPECT_STREQ("Can't add component because 'Mesh' is not derived from Component.", error.c_str());
}

TEST_F(ComponentRulesTest, RemovingWhatAnotherComponentRequiresIsRefused)
{
    GameObject* go = Make("Holder", {TypeOf<Rigidbody>(), TypeOf<HingeJoint>()});
    Dazaz::Component* body = go->QueryComponent<Rigidbody>();
    core::string error("stale", kMemString);
    // HingeJoint needs the body through the requirement it inherits from Joint, so the check has
    // to look at inherited requirements too.
    EXPECT_FALSE(CanRemoveComponent(*body, &error));
    EXPECT_STREQ("Can't remove Rigidbody because HingeJoint depends on it", error.c_str());

    // The Transform is refused by a rule of its own, whether or not another component depends on
    // it.
    EXPECT_FALSE(CanRemoveComponent(*go->GetTransform(), &error));
    EXPECT_STREQ("Can't destroy Transform component of 'Holder'. If you want to destroy the game object, please call "
                 "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                 error.c_str());

    // Filled again, so the empty string afterwards shows that a successful check clears it. The
    // dependency runs one way: nothing here needs the joint.
    error = "stale";
    EXPECT_TRUE(CanRemoveComponent(*go->QueryComponent<HingeJoint>(), &error));
    EXPECT_TRUE(error.empty());
}

TEST_F(ComponentRulesTest, CheckedDestroyOfAComponentRefusesOrRemovesIt)
{
    GameObject* go = Make("Holder", {TypeOf<Rigidbody>(), TypeOf<HingeJoint>()});
    ProbeComponent* probe = AddProbe(go, "probe");
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    const InstanceID bodyID = body->GetInstanceID();
    {
        LogCapture log;
        // With false as the second argument the dependency check applies; the refusal is logged
        // and the body stays registered under its id.
        DestroyObjectChecked(body, false);
        EXPECT_EQ(1, log.CountMessages("Can't remove Rigidbody because HingeJoint depends on it", kLogTypeError));
        EXPECT_EQ(body, GetInstanceIDMap()->FindObject(bodyID));
    }
    {
        LogCapture log;
        // Passing true skips the dependency check but not the rule for the Transform. The logged
        // wording differs slightly from the text CanRemoveComponent gives, so the two have to be
        // matched separately.
        DestroyObjectChecked(go->GetTransform(), true);
        EXPECT_EQ(1, log.CountMessages("Can't destroy Transform component of 'Holder'. If you want to destroy the "
                                       "game object, please call 'Destroy' on the game object instead. Destroying "
                                       "the Transform component is not allowed.",
                                       kLogTypeError));
    }
    {
        LogCapture log;
        // The setter returns the former value, which is put back before the expectations;
        // otherwise the destroy calls further down would be refused as well.
        const bool previous = SetDisableImmediateDestruction(true);
        DestroyObjectChecked(probe, false);
        DestroyObjectChecked(go, false);
        SetDisableImmediateDestruction(previous);
        EXPECT_EQ(1, log.CountMessages("Destroying components immediately is not permitted", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Destroying GameObjects immediately is not permitted", kLogTypeError));
    }

    ProbeEvents().clear();
    // The id is taken while the probe still exists, since afterwards only the id can be used for a
    // lookup.
    const InstanceID probeID = probe->GetInstanceID();
    DestroyObjectChecked(probe, false);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(probeID));
    EXPECT_EQ(-1, go->GetComponentIndex(probe));
    // Deactivation has to come before destruction, so the probe can still leave its systems while
    // it is whole.
    EXPECT_EQ((std::vector<std::string>{"probe:deactivate", "probe:destroying"}), ProbeEvents());

    // Skipping the dependency check lets the body go.
    DestroyObjectChecked(body, true);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(bodyID));
    // The joint stays behind without the body it requires; skipping the check does not remove
    // dependents.
    EXPECT_EQ((std::vector<std::string>{"Transform", "HingeJoint"}), ClassNames(*go));
}

TEST_F(ComponentRulesTest, CheckedDestroyOfAGameObjectTakesItsWholeHierarchy)
{
    GameObject* parent = Make("Parent");
    GameObject* root = Make("Root", {TypeOf<Rigidbody>()});
    GameObject* child = Make("Child", {TypeOf<AudioSource>()});
    // Root sits between Parent and Child, so the test can see that destruction goes down the tree
    // but not up.
    ASSERT_TRUE(root->GetTransform()->SetParent(parent->GetTransform()));
    ASSERT_TRUE(child->GetTransform()->SetParent(root->GetTransform()));
    ProbeComponent* probe = AddProbe(child, "child");
    std::vector<InstanceID> ids;
    // Ids are gathered before the destruction: root with Transform and Rigidbody gives 3, child
    // with Transform, AudioSource and probe gives 4, so 7 lookups must fail afterwards.
    for (GameObject* go : {root, child})
    {
        ids.push_back(go->GetInstanceID());
        for (int i = 0; i < go->GetComponentCount(); ++i)
            ids.push_back(go->GetComponentAtIndex(i).GetInstanceID());
    }
    ProbeEvents().clear();
    (void)probe;

    DestroyObjectChecked(root, false);
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id)) << id;
    // The surviving parent must also have dropped its link to the destroyed child.
    EXPECT_EQ(0, parent->GetTransform()->GetChildrenCount());
    // The probe on the child reports once, although the destruction was started on its parent.
    EXPECT_EQ((std::vector<std::string>{"child:deactivate", "child:destroying"}), ProbeEvents());
}

TEST_F(ComponentRulesTest, DestroyingDuringAnActivationPassIsRefused)
{
    GameObject* parent = Make("Parent");
    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    ASSERT_TRUE(first->GetTransform()->SetParent(parent->GetTransform()));
    ASSERT_TRUE(second->GetTransform()->SetParent(parent->GetTransform()));
    ProbeComponent* probe = AddProbe(first, "first");
    // The callback captures nothing, so it reaches the two objects through statics that are
    // assigned anew on each run.
    static GameObject* sFirst;
    static GameObject* sSecond;
    sFirst = first;
    sSecond = second;
    // Runs in the middle of the parent's deactivation. First is then itself being deactivated,
    // while second is refused because of its parent, which is why two different messages are
    // expected.
    probe->onDeactivate = [](ProbeComponent&)
    {
        DestroyObjectChecked(sFirst, false);
        DestroyObjectChecked(sSecond, false);
    };
    LogCapture log;
    parent->Deactivate(kNormalDeactivate);
    EXPECT_EQ(
        1, log.CountMessages("Cannot destroy GameObject while it is being activated or deactivated.", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Cannot destroy GameObject while it's parent is being activated or deactivated.",
                                   kLogTypeError));
    // Both refusals must leave the hierarchy intact, as the pass is still walking these children.
    EXPECT_EQ(2, parent->GetTransform()->GetChildrenCount());
}

TEST_F(ComponentRulesTest, ObjectsFlaggedAsNotDestroyableNowAreRefused)
{
    GameObject* go = Make("Pinned");
    EXPECT_TRUE(IsDestroyAllowedNow(go));
    go->SetHideFlags(64);
    LogCapture log;
    EXPECT_FALSE(IsDestroyAllowedNow(go));
    EXPECT_EQ(1, log.CountMessages("Destroying object \"Pinned\" is not allowed at this time.", kLogTypeError));
    // The flag is taken off again before tear-down destroys the object.
    go->SetHideFlags(0);
}
TEST_F(ComponentRulesTest, HierarchyQueriesWalkParentsAndChildren)
{
    GameObject* root = Make("Root", {TypeOf<Rigidbody>()});
    GameObject* middle = Make("Middle", {TypeOf<AudioSource>()});
    GameObject* leaf = Make("Leaf", {TypeOf<AudioSource>()});
    ASSERT_TRUE(middle->GetTransform()->SetParent(root->GetTransform()));
    ASSERT_TRUE(leaf->GetTransform()->SetParent(middle->GetTransform()));

    // The upward search starts at the object itself: the leaf finds its own AudioSource before the
    // one on Middle, and Root finds none because children are not searched.
    EXPECT_EQ(root->QueryComponent<Rigidbody>(), GetComponentInParent(*leaf, TypeOf<Rigidbody>()));
    EXPECT_EQ(leaf->QueryComponent<AudioSource>(), GetComponentInParent(*leaf, TypeOf<AudioSource>()));
    EXPECT_EQ(nullptr, GetComponentInParent(*root, TypeOf<AudioSource>()));

    // The inactive leaf drops out of the first collection and returns in the second, which
    // includes inactive objects. The search names the base class AudioBehaviour and still finds
    // AudioSource components.
    leaf->SetActive(false);
    dynamic_array<Dazaz::Component*> found(kMemTempAlloc);
    CollectComponentsInHierarchy(*root, false, TypeOf<AudioBehaviour>(), found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(middle->QueryComponent<AudioSource>(), found[0]);
    // Emptied so that the count of 2 stands for the second walk alone.
    found.clear();
    CollectComponentsInHierarchy(*root, true, TypeOf<AudioBehaviour>(), found);
    EXPECT_EQ(2u, found.size());

    EXPECT_EQ(leaf->GetTransform(), GetTransformOfObject(leaf->QueryComponent<AudioSource>()));
    EXPECT_STREQ("Root/Middle/Leaf", GetHierarchyPath(leaf->QueryComponent<AudioSource>()).c_str());
    EXPECT_STREQ("Scene hierarchy path \"Root/Middle\"", GetSceneHierarchyPathText(middle).c_str());
    // Null is accepted by the text helpers: the path text is empty, and the description further
    // down reads null.
    EXPECT_STREQ("", GetSceneHierarchyPathText(nullptr).c_str());
    EXPECT_STREQ("Middle (DazazEngine.AudioSource)",
                 GetObjectDescription(middle->QueryComponent<AudioSource>()).c_str());
    EXPECT_STREQ("null", GetObjectDescription(nullptr).c_str());

    // Nothing carries tag 7 yet, so the lookup gives null; it finds Middle as soon as the tag is
    // set.
    EXPECT_EQ(nullptr, FindGameObjectWithTagID(7));
    middle->SetTag(7);
    EXPECT_EQ(middle, FindGameObjectWithTagID(7));
}
} // namespace ComponentRulesTestsDetail
