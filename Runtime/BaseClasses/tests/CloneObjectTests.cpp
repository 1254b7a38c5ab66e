/*
 * Checks what cloning copies, which references it redirects, how names change and where the clone
 * ends up in space. The fixture records instance ids of parentless objects and looks them up again
 * on tear-down, destroying game objects with their hierarchy and deleting other objects singly.
 * Objects below a recorded parent are not recorded themselves, since they go with it. A clone
 * without a parent therefore has to pass through Keep, while a clone made under a parent must not
 * need it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/tests/LinkTestClasses.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"

namespace CloneObjectTestsDetail
{
// Compares each axis on its own with an absolute tolerance: 5.00005 matches 5, 5.0002 does not.
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

// The same rotation (q or -q).
bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    // For unit quaternions the dot product is 1 or -1 when the rotations agree. (0, 0, 0, 1) and
    // (0, 0, 0, -1) give -1, whose magnitude is 1, so they match. Inputs of another length would
    // give wrong answers.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) < 1e-4f;
}

class CloneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpGameObjectWorld(); }
    void TearDown() override
    {
        // Goes from the newest to the oldest. The index is tested before it is decremented, so the
        // unsigned value does not wrap inside the loop.
        for (size_t i = m_Roots.size(); i-- > 0;)
        {
            // Looked up by id because a stored pointer would dangle if the object had been
            // destroyed in the meantime.
            Object* object = GetInstanceIDMap()->FindObject(m_Roots[i]);
            if (object != nullptr && object->Is<GameObject>())
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
            else
                Object::Delete(object);
        }
        TearDownGameObjectWorld();
    }

    GameObject* Make(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = CreateGameObjectWithTransform(name);
        if (parent != nullptr)
            EXPECT_TRUE(go->GetTransform()->SetParent(parent, false));
        else
            m_Roots.push_back(go->GetInstanceID());
        return go;
    }
    LinkComponent* AddLink(GameObject* go, SInt32 value)
    {
        LinkComponent* link = static_cast<LinkComponent*>(AddComponentUnchecked(*go, TypeOf<LinkComponent>()));
        link->m_Value = value;
        return link;
    }
    // Hands the object back so that it can wrap the creating call. Null passes through unrecorded
    // and is left to the assertion in the test.
    template <class T> T* Keep(T* object)
    {
        if (object != nullptr)
            m_Roots.push_back(object->GetInstanceID());
        return object;
    }

    std::vector<InstanceID> m_Roots;
};

// Three kinds of reference are set up: to a component further down the tree, to the root itself
// and to an object outside. The first two must lead to the copies afterwards, while the third must
// still name the original object.
TEST_F(CloneObjectTest, HierarchyCloneRedirectsInnerReferencesAndKeepsOuterOnes)
{
    GameObject* outside = Make("Outside");
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    LinkComponent* rootLink = AddLink(root, 7);
    LinkComponent* childLink = AddLink(child, 9);
    rootLink->m_Target = PPtr<Object>::FromInstanceID(childLink->GetInstanceID());
    rootLink->m_Other = PPtr<Object>::FromInstanceID(root->GetInstanceID());
    childLink->m_Target = PPtr<Object>::FromInstanceID(outside->GetInstanceID());

    Object* result = Keep(CloneObject(*root));
    ASSERT_NE(nullptr, result);
    ASSERT_TRUE(result->Is<GameObject>());
    GameObject* clone = static_cast<GameObject*>(result);
    EXPECT_NE(root, clone);
    // Only the root of the clone gets the suffix; the child checked below keeps its plain name.
    EXPECT_STREQ("Root(Clone)", clone->GetName());
    ASSERT_EQ(root->GetComponentCount(), clone->GetComponentCount());
    ASSERT_EQ(1, clone->GetTransform()->GetChildrenCount());
    Transform& childTransform = clone->GetTransform()->GetChild(0);
    GameObject* childClone = childTransform.GetGameObjectPtr();
    ASSERT_NE(nullptr, childClone);
    EXPECT_NE(child, childClone);
    EXPECT_STREQ("Child", childClone->GetName());
    EXPECT_EQ(clone->GetTransform(), childTransform.GetParent());
    EXPECT_TRUE(Near(Vector3f(1.0f, 2.0f, 3.0f), childTransform.GetLocalPosition()));

    LinkComponent* rootCopy = clone->QueryComponent<LinkComponent>();
    LinkComponent* childCopy = childClone->QueryComponent<LinkComponent>();
    ASSERT_NE(nullptr, rootCopy);
    ASSERT_NE(nullptr, childCopy);
    EXPECT_EQ(7, rootCopy->m_Value);
    EXPECT_EQ(9, childCopy->m_Value);
    // Compared by instance id, because the copy's reference must name the new child component and
    // not the one it was copied from.
    EXPECT_EQ(childCopy->GetInstanceID(), rootCopy->m_Target.GetInstanceID());
    EXPECT_EQ(clone->GetInstanceID(), rootCopy->m_Other.GetInstanceID());
    EXPECT_EQ(outside->GetInstanceID(), childCopy->m_Target.GetInstanceID());
    EXPECT_EQ(clone, &rootCopy->GetGameObject());
    EXPECT_EQ(4, rootCopy->lastAwake);
    // The source is untouched.
    EXPECT_EQ(childLink->GetInstanceID(), rootLink->m_Target.GetInstanceID());
    // The clone must not be hooked into the source hierarchy, which still has its one child.
    EXPECT_EQ(1, root->GetTransform()->GetChildrenCount());
    EXPECT_TRUE(clone->IsActive());
}

// Cloning a component copies its game object and everything below, yet returns the matching
// component of the copy. The new tree is reached through that component's owner.
TEST_F(CloneObjectTest, CloningAComponentClonesItsGameObjectsSubtreeOnly)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root->GetTransform());
    Make("Grandchild", child->GetTransform());
    LinkComponent* link = AddLink(child, 3);

    Object* result = CloneObject(*link);
    ASSERT_NE(nullptr, result);
    ASSERT_TRUE(result->Is<LinkComponent>());
    GameObject* owner = static_cast<LinkComponent*>(result)->GetGameObjectPtr();
    // The owner is recorded, not the component, because tear-down destroys a hierarchy starting
    // from a game object.
    Keep(owner);
    ASSERT_NE(nullptr, owner);
    EXPECT_STREQ("Child(Clone)", owner->GetName());
    // The source child sits under Root, but the clone is made without a parent.
    EXPECT_EQ(nullptr, owner->GetTransform()->GetParent());
    ASSERT_EQ(1, owner->GetTransform()->GetChildrenCount());
    EXPECT_STREQ("Grandchild", owner->GetTransform()->GetChild(0).GetGameObjectPtr()->GetName());
    EXPECT_EQ(3, static_cast<LinkComponent*>(result)->m_Value);
}

TEST_F(CloneObjectTest, InactiveSourceGivesAnInactiveClone)
{
    GameObject* root = Make("Sleeper");
    root->SetActive(false);
    GameObject* clone = static_cast<GameObject*>(Keep(CloneObject(*root)));
    ASSERT_NE(nullptr, clone);
    // The object's own flag is checked as well as the effective state, since the latter could also
    // be false because of a parent.
    EXPECT_FALSE(clone->IsSelfActive());
    EXPECT_FALSE(clone->IsActive());
}

// The suffix is added without looking at the name, so a name that already ends in it gets a second
// one and an empty name becomes the suffix alone.
TEST_F(CloneObjectTest, NamesGetTheSuffixAppendedEveryTime)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {{"Enemy", "Enemy(Clone)"}, {"Enemy(Clone)", "Enemy(Clone)(Clone)"}, {"", "(Clone)"}};
    for (const auto& c : cases)
    {
        GameObject* source = Make(c.name);
        Object* clone = Keep(CloneObject(*source));
        ASSERT_NE(nullptr, clone);
        EXPECT_STREQ(c.expected, clone->GetName());
    }
}

TEST_F(CloneObjectTest, AnAssetIsClonedAlone)
{
    LinkAsset* asset = Keep(static_cast<LinkAsset*>(CreateObject<LinkAsset>()));
    asset->SetName("Stone");
    asset->m_Value = 11;
    LinkAsset* clone = static_cast<LinkAsset*>(Keep(CloneObject(*asset)));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(asset, clone);
    EXPECT_STREQ("Stone(Clone)", clone->GetName());
    EXPECT_EQ(11, clone->m_Value);
    // The suffix goes on the copy only; the source asset keeps its name.
    EXPECT_STREQ("Stone", asset->GetName());
}

// A name longer than two of the clone's 256-byte blocks is read back with
// the whole blocks taken straight from the block list: the bytes and the
// fields after them come through.
TEST_F(CloneObjectTest, AnAssetWhoseDataSpansWholeBlocksClonesWhole)
{
    std::string name;
    // Two blocks hold 512 bytes, so 700 letters cover at least one whole block wherever the name
    // begins. The pattern repeats every 26 letters, which does not divide 256, so exchanged or
    // repeated blocks would change the text.
    for (int i = 0; i < 700; ++i)
        name += static_cast<char>('a' + i % 26);
    LinkAsset* asset = Keep(static_cast<LinkAsset*>(CreateObject<LinkAsset>()));
    asset->SetName(name.c_str());
    asset->m_Value = 23;
    LinkAsset* clone = static_cast<LinkAsset*>(Keep(CloneObject(*asset)));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(name + "(Clone)", std::string(clone->GetName()));
    // Read after the name, so a wrong number of consumed bytes would show here.
    EXPECT_EQ(23, clone->m_Value);
}

// The source stands at world (6, 2, 3): holder (5, 0, 0) plus local (1, 2, 3). The new parent is
// moved, turned and scaled by a half, so keeping the world pose and keeping the local values give
// clearly different results.
TEST_F(CloneObjectTest, CloningUnderAParentKeepsOrResetsTheWorldPose)
{
    GameObject* holder = Make("Holder");
    holder->GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    GameObject* source = Make("Source", holder->GetTransform());
    source->GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    source->GetTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    const Quaternionf turn = EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f));
    source->GetTransform()->SetLocalRotation(turn);

    GameObject* parent = Make("Parent");
    parent->GetTransform()->SetPosition(Vector3f(-3.0f, 1.0f, 0.0f));
    parent->GetTransform()->SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    parent->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.0f)));
    LinkComponent* parentLink = AddLink(parent, 0);

    for (bool stays : {true, false})
    {
        // Reset for each round, so that exactly one change notice is expected per clone, not a
        // running total.
        parentLink->childrenChanged = 0;
        GameObject* clone = static_cast<GameObject*>(CloneObjectWithParent(*source, parent->GetTransform(), stays));
        ASSERT_NE(nullptr, clone);
        Transform* t = clone->GetTransform();
        EXPECT_EQ(parent->GetTransform(), t->GetParent());
        EXPECT_EQ(1, parentLink->childrenChanged);
        if (stays)
        {
            EXPECT_TRUE(Near(source->GetTransform()->GetPosition(), t->GetPosition()));
            EXPECT_TRUE(SameRotation(source->GetTransform()->GetRotation(), t->GetRotation()));
            // A world scale of 2 under a parent scaled by 0.5 needs a local scale of 4, so copying
            // the local scale unchanged would fail here.
            EXPECT_TRUE(Near(source->GetTransform()->GetWorldScaleLossy(), t->GetWorldScaleLossy()));
        }
        else
        {
            // Here the source's local values are taken over unchanged and the world pose follows
            // from the new parent.
            EXPECT_TRUE(Near(Vector3f(1.0f, 2.0f, 3.0f), t->GetLocalPosition()));
            EXPECT_TRUE(Near(Vector3f(2.0f, 2.0f, 2.0f), t->GetLocalScale()));
            EXPECT_TRUE(SameRotation(turn, t->GetLocalRotation()));
        }
    }
    // The clone of the first round stays in place, so both hang under the parent and are destroyed
    // with it.
    EXPECT_EQ(2, parent->GetTransform()->GetChildrenCount());
}

// A rectangle stretched over a 200 x 100 holder, its world position noted.
TEST_F(CloneObjectTest, ARectangleClonedUnderAParentKeepsItsSizeAndWorldPosition)
{
    GameObject* holder = CreateActiveGameObjectWithComponents("Holder", {"RectTransform"});
    m_Roots.push_back(holder->GetInstanceID());
    auto* holderRect = static_cast<UI::RectTransform*>(holder->GetTransform());
    holderRect->SetSizeDelta(Vector2f(200.0f, 100.0f));
    GameObject* source = CreateActiveGameObjectWithComponents("Source", {"RectTransform"});
    auto* sourceRect = static_cast<UI::RectTransform*>(source->GetTransform());
    ASSERT_TRUE(sourceRect->SetParent(holderRect, false));
    // Anchors from 0 to 1 with a size delta of 0 make the rectangle as large as its holder: 200 x
    // 1 + 0 = 200 wide. The next assertion confirms this before the cloning starts.
    sourceRect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    sourceRect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    sourceRect->SetSizeDelta(Vector2f(0.0f, 0.0f));
    sourceRect->SetAnchoredPosition(Vector2f(10.0f, 0.0f));
    ASSERT_FLOAT_EQ(200.0f, sourceRect->GetRect().width);

    GameObject* parent = CreateActiveGameObjectWithComponents("Parent", {"RectTransform"});
    m_Roots.push_back(parent->GetInstanceID());
    auto* parentRect = static_cast<UI::RectTransform*>(parent->GetTransform());
    parentRect->SetSizeDelta(Vector2f(50.0f, 50.0f));
    parentRect->SetPosition(Vector3f(30.0f, -20.0f, 0.0f));

    // With the same anchors and size delta, the clone would shrink to the new parent's 50 x 50.
    // Keeping 200 x 100 under those anchors takes a size delta of 150 x 50.
    auto* clone = static_cast<GameObject*>(CloneObjectWithParent(*source, parentRect, true));
    ASSERT_NE(nullptr, clone);
    auto* cloneRect = dynamic_cast<UI::RectTransform*>(clone->GetTransform());
    ASSERT_NE(nullptr, cloneRect);
    EXPECT_FLOAT_EQ(200.0f, cloneRect->GetRect().width);
    EXPECT_FLOAT_EQ(100.0f, cloneRect->GetRect().height);
    EXPECT_TRUE(Near(sourceRect->GetPosition(), cloneRect->GetPosition()));
}

TEST_F(CloneObjectTest, AnInstantiatedRectangleWakesOnce)
{
    GameObject* source = CreateActiveGameObjectWithComponents("Source", {"RectTransform"});
    m_Roots.push_back(source->GetInstanceID());
    // The callback captures nothing and can still reach a static counter. A static keeps its value
    // between runs, hence the separate reset.
    static int wakes = 0;
    wakes = 0;
    // Each wake of a rectangle asks scripts to re-apply what they drive.
    UI::RectTransform::SetReapplyDrivenPropertiesFunction([](UI::RectTransform&) { ++wakes; });
    GameObject* clone =
        static_cast<GameObject*>(Keep(InstantiateObject(*source, Vector3f(4.0f, 5.0f, 6.0f), Quaternionf(0, 0, 0, 1))));
    // Taken out before the assertions, so that a failing one cannot leave the callback installed
    // for later tests.
    UI::RectTransform::SetReapplyDrivenPropertiesFunction(nullptr);
    ASSERT_NE(nullptr, clone);
    // Placing the clone at its pose must not cause a second wake on top of the one for its
    // creation.
    EXPECT_EQ(1, wakes);
    EXPECT_TRUE(Near(Vector3f(4.0f, 5.0f, 6.0f), clone->GetTransform()->GetPosition()));
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCloneAtTheGivenPose)
{
    GameObject* source = Make("Source");
    source->GetTransform()->SetPosition(Vector3f(1.0f, 1.0f, 1.0f));
    GameObject* parent = Make("Parent");
    parent->GetTransform()->SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.25f, 0.0f, 0.0f));

    GameObject* loose =
        static_cast<GameObject*>(Keep(InstantiateObject(*source, Vector3f(4.0f, 5.0f, 6.0f), rotation)));
    ASSERT_NE(nullptr, loose);
    EXPECT_TRUE(Near(Vector3f(4.0f, 5.0f, 6.0f), loose->GetTransform()->GetPosition()));
    EXPECT_TRUE(SameRotation(rotation, loose->GetTransform()->GetRotation()));

    // The pose is in world space even with a parent given. The clone is not recorded, since it is
    // destroyed with the parent.
    GameObject* placed = static_cast<GameObject*>(
        InstantiateObjectWithParent(*source, parent->GetTransform(), Vector3f(4.0f, 5.0f, 6.0f), rotation));
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(parent->GetTransform(), placed->GetTransform()->GetParent());
    EXPECT_TRUE(Near(Vector3f(4.0f, 5.0f, 6.0f), placed->GetTransform()->GetPosition()));
    // The parent stands at y = 10 without rotation or scale, so world y = 5 becomes local y = 5 -
    // 10 = -5.
    EXPECT_TRUE(Near(Vector3f(4.0f, -5.0f, 6.0f), placed->GetTransform()->GetLocalPosition()));
}
} // namespace CloneObjectTestsDetail
