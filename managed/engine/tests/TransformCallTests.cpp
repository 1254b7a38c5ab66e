#include "managed/engine/tests/EngineTestWorld.h"

#include <cmath>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace TransformCallTestsDetail
{
using DazazEngine::Vector3;

class TransformCallTest : public EngineWorldTest
{
protected:
    // root with children a, b, c.
    void MakeFamily()
    {
        root = Make("root");
        a = Make("a", root, Vector3f(1, 0, 0));
        b = Make("b", root, Vector3f(2, 0, 0));
        c = Make("c", root, Vector3f(3, 0, 0));
    }
    std::vector<Transform*> Children(Transform* parent)
    {
        std::vector<Transform*> result;
        for (int i = 0; i < parent->GetChildrenCount(); ++i)
            result.push_back(&parent->GetChild(i));
        return result;
    }

    Transform* root = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
    Transform* c = nullptr;
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}
void ExpectNear(const Vector3f& expected, const Vector3& actual)
{
    ExpectNear(expected, Vector3f(actual.x, actual.y, actual.z));
}

TEST_F(TransformCallTest, PositionSetThroughWrapperReadsBack)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(b);
    managed->set_position(Vector3{5.0f, 6.0f, 7.0f});
    ExpectNear(Vector3f(5, 6, 7), b->GetPosition());
    ExpectNear(Vector3f(5, 6, 7), managed->get_position());
    managed->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    ExpectNear(Vector3f(2, 2, 2), managed->get_lossyScale());
    ExpectNear(Vector3f(7, 6, 7), managed->TransformPoint(Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Managed(root), managed->get_parent());
    EXPECT_EQ(Managed(root), managed->get_root());
    EXPECT_EQ(3, Managed(root)->get_childCount());
}

TEST_F(TransformCallTest, SiblingIndexOutOfRangeGoesLast)
{
    for (int index : {-1, 99, 2147483647})
    {
        MakeFamily();
        Managed(a)->SetSiblingIndex(index);
        EXPECT_EQ((std::vector<Transform*>{b, c, a}), Children(root)) << index;
        EXPECT_EQ(2, Managed(a)->GetSiblingIndex());
        Managed(a)->SetAsFirstSibling();
        EXPECT_EQ(0, Managed(a)->GetSiblingIndex());
    }
    Managed(root)->SetSiblingIndex(5);
    EXPECT_EQ(0, Managed(root)->GetSiblingIndex());
}

TEST_F(TransformCallTest, GetChildOutOfBoundsRaisesEngineException)
{
    MakeFamily();
    EXPECT_EQ(Managed(c), Managed(root)->GetChild(2));
    for (int index : {3, -1})
    {
        try
        {
            Managed(root)->GetChild(index);
            FAIL() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_TRUE(e.Is(ro2ded::ClassOf<DazazEngine::DazazException>()));
            EXPECT_EQ("Transform child out of bounds", e.GetException()->m_message->ToUtf8());
        }
    }
}

TEST_F(TransformCallTest, FindWalksPathsAndBacktracks)
{
    root = Make("root");
    Transform* first = Make("x", root);
    Transform* second = Make("x", root);
    Transform* target = Make("y", second);
    (void)first;
    DazazEngine::Transform* managed = Managed(root);
    const struct
    {
        const char* path;
        Transform* from;
        Transform* expected;
    } cases[] = {
        {"", root, root},   {"..", second, root},   {"x/y", root, target},
        {"x", root, first}, {"x/z", root, nullptr}, {"../x/y", first, target},
    };
    for (const auto& test : cases)
    {
        auto* found = Managed(test.from)->Find(System::String::New(test.path));
        EXPECT_EQ(test.expected != nullptr ? Managed(test.expected) : nullptr, found) << test.path;
    }
    (void)managed;
}

TEST_F(TransformCallTest, ParentingUnderOwnDescendantChangesNothing)
{
    MakeFamily();
    Transform* grandchild = Make("g", a);
    Managed(root)->SetParent(Managed(grandchild), true);
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(a, grandchild->GetParent());
    Managed(a)->SetParent(Managed(a), true);
    EXPECT_EQ(root, a->GetParent());
    EXPECT_TRUE(Managed(grandchild)->IsChildOf(Managed(root)));
    EXPECT_TRUE(Managed(a)->IsChildOf(Managed(a)));
    EXPECT_FALSE(Managed(root)->IsChildOf(Managed(a)));
}

TEST_F(TransformCallTest, SetParentKeepsWorldOrLocalPose)
{
    MakeFamily();
    Transform* other = Make("other", nullptr, Vector3f(10, 0, 0));
    Managed(a)->SetParent(Managed(other), false);
    ExpectNear(Vector3f(1, 0, 0), a->GetLocalPosition());
    Managed(b)->SetParent(Managed(other), true);
    ExpectNear(Vector3f(2, 0, 0), b->GetPosition());
    Managed(c)->set_parent(Managed(other));
    ExpectNear(Vector3f(3, 0, 0), c->GetPosition());
    Managed(c)->set_parent(nullptr);
    EXPECT_EQ(nullptr, c->GetParent());
}

TEST_F(TransformCallTest, DetachChildrenKeepsWorldPositions)
{
    MakeFamily();
    Managed(root)->set_position(Vector3{0.0f, 4.0f, 0.0f});
    Managed(root)->DetachChildren();
    EXPECT_EQ(0, root->GetChildrenCount());
    ExpectNear(Vector3f(1, 4, 0), a->GetPosition());
    ExpectNear(Vector3f(3, 4, 0), c->GetPosition());
    EXPECT_EQ(nullptr, b->GetParent());
}

TEST_F(TransformCallTest, LookAtTurnsForwardAndIgnoresOwnPosition)
{
    root = Make("root", nullptr, Vector3f(1, 1, 1));
    DazazEngine::Transform* managed = Managed(root);
    managed->LookAt(Vector3{1.0f, 1.0f, 1.0f});
    const DazazEngine::Quaternion unchanged = managed->get_rotation();
    EXPECT_EQ(1.0f, unchanged.w);
    managed->LookAt(Vector3{1.0f, 5.0f, 1.0f});
    ExpectNear(Vector3f(0, 1, 0), managed->TransformDirection(Vector3{0.0f, 0.0f, 1.0f}));
    ExpectNear(Vector3f(1, 1, 1), managed->get_position());
}

TEST_F(TransformCallTest, HierarchyCapacityBelowCountIsRaisedToCount)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(root);
    EXPECT_EQ(4, managed->get_hierarchyCount());
    LogCapture log;
    managed->set_hierarchyCapacity(1);
    EXPECT_EQ(1,
              log.CountMessages("Changing desired transform hierarchy capacity (1) to the current transform count (4)",
                                kLogTypeWarning));
    EXPECT_EQ(4, managed->get_hierarchyCapacity());
    managed->set_hierarchyCapacity(32);
    EXPECT_EQ(32, managed->get_hierarchyCapacity());
}

TEST_F(TransformCallTest, HasChangedFlagAndDestroyedReceiver)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(a);
    managed->set_hasChanged(false);
    EXPECT_FALSE(managed->get_hasChanged());
    managed->set_localPosition(Vector3{0.0f, 0.0f, 9.0f});
    EXPECT_TRUE(managed->get_hasChanged());
    Destroy(a);
    try
    {
        managed->get_position();
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>()));
    }
}
} // namespace TransformCallTestsDetail
