/*
 * Checks how a rectangle transform derives its rect and local position from anchors, pivot, size
 * and parent, and how it keeps the anchored position in step when it is moved, reparented, loaded
 * or swapped in for a plain transform. Each test runs in its own object world, started and stopped
 * by the fixture. Game objects come from the fixture's factory, which deletes them before the
 * world stops. Expected numbers rest on a 200 by 100 parent with its pivot at the lower corner and
 * on a default child of 100 by 100.
 */
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestWorld.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace rect_transform_tests
{
// Counts "OnRectTransformDimensionsChange" on its game object.
class DimensionsListener : public Dazaz::Component
{
    REGISTER_CLASS(DimensionsListener, Component);

public:
    DimensionsListener(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnDimensionsChange() { ++count; }
    int count = 0;
};

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dispatchers left by an earlier test go first, so that no registered system carries over
        // into this world.
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld(
            [](TypeRegistry& registry) { RegisterTestClass<DimensionsListener>(registry, 9848); },
            [] { RegisterMessageHandler<&DimensionsListener::OnDimensionsChange>(kOnRectTransformDimensionsChange); });
    }
    void TearDown() override
    {
        // The objects need their registered types while they are deleted, so this comes before the
        // world is stopped.
        m_Objects.DeleteAll();
        StopObjectWorld();
    }

    // An active game object with a rectangle transform under parent.
    UI::RectTransform* Make(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = m_Objects.Make(name, false, false);
        UI::RectTransform* rect = CreateObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        // The rectangle transform is attached before activation, so the game object never becomes
        // active without a transform.
        go->Activate();
        if (parent != nullptr)
            rect->SetParent(parent, false);
        return rect;
    }
    // A parent whose rectangle is (0, 0, 200, 100) in its own space.
    UI::RectTransform* MakeParent()
    {
        UI::RectTransform* parent = Make("parent");
        // With the pivot at (0, 0) the rect starts at the transform's own origin; a pivot of 0.5
        // would put it at minus half the size.
        parent->SetPivot(Vector2f(0, 0));
        parent->SetSizeDelta(Vector2f(200, 100));
        return parent;
    }

    GameObjectFactory m_Objects;
};

// Steps a float by whole units in the last place through its bit pattern. This holds for positive
// finite values: from 100, one unit is about 0.0000076. For a negative value the same step leads
// away from zero.
static float NextUp(float value, int units)
{
    SInt32 bits;
    std::memcpy(&bits, &value, 4);
    bits += units;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The default child has centred anchors and pivot: its rect starts at -0.5 * 100 = -50, and its
// local position is the parent's centre, (200 * 0.5, 100 * 0.5) = (100, 50).
TEST_F(RectTransformTest, DefaultAndStretchedLayoutUnderAParent)
{
    UI::RectTransform* parent = MakeParent();
    UI::RectTransform* child = Make("child", parent);
    const UI::RectTransform::Rect& rect = child->GetRect();
    EXPECT_EQ(-50.0f, rect.x);
    EXPECT_EQ(-50.0f, rect.y);
    EXPECT_EQ(100.0f, rect.width);
    EXPECT_EQ(100.0f, rect.height);
    EXPECT_EQ(100.0f, child->GetLocalPosition().x);
    EXPECT_EQ(50.0f, child->GetLocalPosition().y);

    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(0, 0));
    // With the anchors spread over the whole parent the size is the parent's size plus the size
    // delta, here 200 + 0 by 100 + 0.
    EXPECT_EQ(200.0f, child->GetRect().width);
    EXPECT_EQ(100.0f, child->GetRect().height);
    // The parent growing lays the child out again.
    parent->SetSizeDelta(Vector2f(300, 100));
    EXPECT_EQ(300.0f, child->GetRect().width);
}

TEST_F(RectTransformTest, SettersIgnoreChangesWithinTenUnitsInTheLastPlace)
{
    UI::RectTransform* rect = Make("rect");
    DimensionsListener* listener = CreateObject<DimensionsListener>();
    rect->GetGameObject().AddComponentInternal(listener);
    const Vector2f size = rect->GetSizeDelta();
    // One unit is within the tolerance, so the setter neither stores the value nor sends the
    // message. The 20 units below exceed it and do both, once.
    rect->SetSizeDelta(Vector2f(NextUp(size.x, 1), size.y));
    EXPECT_EQ(size.x, rect->GetSizeDelta().x);
    EXPECT_EQ(0, listener->count);
    rect->SetSizeDelta(Vector2f(NextUp(size.x, 20), size.y));
    EXPECT_NE(size.x, rect->GetSizeDelta().x);
    EXPECT_EQ(1, listener->count);
    EXPECT_TRUE(UI::RectTransform::ApproximatelyEqual(0.0f, -0.0f));
    // These are the smallest denormals on either side of zero. They are only two steps apart in
    // value, yet the tolerance does not reach across the sign; only the two zeros count as equal.
    EXPECT_FALSE(UI::RectTransform::ApproximatelyEqual(1e-45f, -1e-45f));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition)
{
    UI::RectTransform* parent = MakeParent();
    UI::RectTransform* child = Make("child", parent);
    Vector3f position = child->GetLocalPosition();
    position.x += 5;
    child->SetLocalPosition(position);
    // The anchor point stays at x = 100, so a move from 100 to 105 shows up as an anchored
    // position of 5.
    EXPECT_EQ(5.0f, child->GetAnchoredPosition().x);
    EXPECT_EQ(105.0f, child->GetLocalPosition().x);
    // Layout and sibling-order changes leave it alone.
    child->SetLocalPositionWithoutNotification(Vector3f(120, 50, 0));
    // Bit 0x1 is set in both calls, but the extra 0x100 or 0x200 keeps the handler from deriving
    // the anchored position from the new local one.
    child->OnTransformChanged(0x101);
    child->OnTransformChanged(0x201);
    EXPECT_EQ(5.0f, child->GetAnchoredPosition().x);
    // The silent form stores without a further update.
    child->OnTransformChanged(0x21);
    // The local x of 120 less the anchor point at 100 gives 20.
    EXPECT_EQ(20.0f, child->GetAnchoredPosition().x);
}

// Under the small parent the child is 200 - 20 = 180 wide. To stay 180 wide under a parent of 400,
// its size delta must become 180 - 400 = -220. The anchor point also moves, from (100, 50) to
// (200, 150) in the parent's space, so the anchored position has to make up the difference.
TEST_F(RectTransformTest, ReparentingKeepsSizeAndWorldPosition)
{
    UI::RectTransform* small = MakeParent();
    UI::RectTransform* large = Make("large");
    large->SetPivot(Vector2f(0, 0));
    large->SetSizeDelta(Vector2f(400, 300));
    UI::RectTransform* child = Make("child", small);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(-20, -20));
    const Vector3f world = child->GetPosition();
    const float width = child->GetRect().width;
    child->SetParent(large, true);
    EXPECT_FLOAT_EQ(width, child->GetRect().width);
    EXPECT_FLOAT_EQ(world.x, child->GetPosition().x);
    EXPECT_FLOAT_EQ(world.y, child->GetPosition().y);
    EXPECT_FLOAT_EQ(-220.0f, child->GetSizeDelta().x);
    EXPECT_NE(0.0f, child->GetAnchoredPosition().x);
}

TEST_F(RectTransformTest, StoredPositionUnderItsFormerNameFillsTheAnchoredPosition)
{
    dynamic_array<const char*> names(kMemTempAlloc);
    ASSERT_TRUE(GetFormerNameTable().GetFormerNames("RectTransform", "m_AnchoredPosition", names));
    ASSERT_EQ(1u, names.size());
    EXPECT_STREQ("m_Position", names[0]);

    // Data stored under the former name fills the anchored position.
    UI::RectTransform* source = Make("source");
    source->SetAnchoredPositionWithoutNotification(Vector2f(3, 4));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    bool renamed = false;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        if (std::strcmp(it.Name(), "m_AnchoredPosition") == 0)
        {
            // Only the name in the type tree changes. The bytes written below keep their layout,
            // so the reader can match the field only through the former name.
            tree.SetFieldName(it, "m_Position");
            renamed = true;
        }
    ASSERT_TRUE(renamed);
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    UI::RectTransform* read = CreateObject<UI::RectTransform>();
    ASSERT_TRUE(serialize_test::ReadObjectWithTypeTree(*read, tree, bytes));
    EXPECT_EQ(3.0f, read->GetAnchoredPosition().x);
    EXPECT_EQ(4.0f, read->GetAnchoredPosition().y);
    // This object was never attached to a game object of the factory, so the test deletes it
    // itself.
    Object::Delete(read);
}

// Stored layout vectors that are not finite take Reset's values, each named
// once with what it keeps; finite ones load as they are.
TEST_F(RectTransformTest, StoredLayoutValuesThatAreNotFiniteTakeTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    UI::RectTransform* rect = Make("panel");
    rect->SetAnchorMin(Vector2f(0, nan));
    rect->SetAnchorMax(Vector2f(1, 1));
    rect->SetAnchoredPositionWithoutNotification(Vector2f(3, 4));
    rect->SetSizeDelta(Vector2f(inf, 10));
    rect->SetPivot(Vector2f(0.25f, 0.75f));
    // Capturing starts after the setters, so the count below covers only what the consistency
    // check logs.
    LogCapture log;
    rect->CheckConsistency();
    // One bad component replaces the whole vector: the valid x of 0 is dropped together with the
    // NaN in y. The upper anchor is judged separately and stays.
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetAnchorMin());
    EXPECT_EQ(Vector2f(1, 1), rect->GetAnchorMax());
    EXPECT_EQ(Vector2f(3, 4), rect->GetAnchoredPosition());
    EXPECT_EQ(Vector2f(100, 100), rect->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.25f, 0.75f), rect->GetPivot());
    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("(not from a file): RectTransform 'panel': m_AnchorMin (0, nan) is not finite; (0.5, 0.5) is used",
              log.messages[0].text);
    EXPECT_EQ("(not from a file): RectTransform 'panel': m_SizeDelta (inf, 10) is not finite; (100, 100) is used",
              log.messages[1].text);
}

// Without a parent there is no anchor offset, so x and y carry over unchanged.
TEST_F(RectTransformTest, ReplacingATransformKeepsItsPositionAsTheAnchoredPosition)
{
    GameObject* go = m_Objects.Make("plain");
    go->GetTransform()->SetLocalPosition(Vector3f(7, 8, 9));
    UI::RectTransform* rect = CreateObject<UI::RectTransform>();
    go->ReplaceTransform(rect);
    EXPECT_EQ(7.0f, rect->GetAnchoredPosition().x);
    EXPECT_EQ(8.0f, rect->GetAnchoredPosition().y);
}
} // namespace rect_transform_tests
