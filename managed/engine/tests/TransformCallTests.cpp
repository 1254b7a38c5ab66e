/*
 * Drives transforms through their script-side wrappers and checks what happens on the native node,
 * and the other way round. A test builds nodes with Make, fetches a wrapper with Managed, calls
 * it, and then compares poses, child order, log messages or the raised exception. Tests about
 * refused values create a LogCapture before the calls whose messages they count, and then check
 * that the node still has its earlier pose. Poses are compared with a tolerance, or exactly where
 * a stored value has to come back unchanged. Tests that loop over cases either build new nodes for
 * each pass or rely on the state the previous pass left, so the order of rows can matter.
 */
#include "managed/engine/tests/EngineTestWorld.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/math/Quaternionf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"

namespace TransformCallTestsDetail
{
using DazazEngine::Vector3;

// The node pointers stay null until a test calls MakeFamily or assigns them itself. The test
// framework constructs a new fixture for each test, so no pointer carries over from one test to
// the next.
class TransformCallTest : public EngineWorldTest
{
protected:
    // root with children a, b, c.
    void MakeFamily()
    {
        // The root comes first because the children take it as their parent. It stays unturned at
        // the origin, so a child's local position is also its world position: b is at (2, 0, 0) in
        // both. Tests that need the two to differ move the root first.
        root = Make("root");
        a = Make("a", root, Vector3f(1, 0, 0));
        b = Make("b", root, Vector3f(2, 0, 0));
        c = Make("c", root, Vector3f(3, 0, 0));
    }
    // Reads the order from the native node and not through the wrapper, so a sibling test compares
    // the script call against the engine's own child list.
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

// The tolerance is absolute, which suits the small numbers used with it. It says nothing about
// large ones: near 1e7 neighbouring floats are already 1 apart, so the test for far positions
// compares exactly instead.
void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}
// Converts the wrapper's vector type to the native one, so a value read from either side goes
// through the same comparison.
void ExpectNear(const Vector3f& expected, const Vector3& actual)
{
    ExpectNear(expected, Vector3f(actual.x, actual.y, actual.z));
}

// The call on a destroyed transform's wrapper raises NullReferenceException.
void ExpectNullReference(const std::function<void()>& call)
{
    // FAIL records the failure and returns, it does not throw, so the handler below cannot swallow
    // it. An exception of another C++ type passes through to the test framework.
    try
    {
        call();
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        // The C++ type is shared by different managed exceptions, so the class it carries has to
        // be checked as well.
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>()));
    }
}

TEST_F(TransformCallTest, PositionSetThroughWrapperReadsBack)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(b);
    managed->TransformSetPosition(Vector3{5.0f, 6.0f, 7.0f});
    ExpectNear(Vector3f(5, 6, 7), b->GetPosition());
    ExpectNear(Vector3f(5, 6, 7), managed->TransformGetPosition());
    managed->TransformSetLocalScale(Vector3{2.0f, 2.0f, 2.0f});
    // The root is unscaled, so the scale accumulated through the parents equals b's own.
    ExpectNear(Vector3f(2, 2, 2), managed->TransformGetLossyScale());
    // Scale first, then position: (1, 0, 0) doubled is (2, 0, 0), and adding b's (5, 6, 7) gives
    // (7, 6, 7).
    ExpectNear(Vector3f(7, 6, 7), managed->TransformTransformPoint(Vector3{1.0f, 0.0f, 0.0f}));
    // A vector, unlike a point, takes no part of the position, so only the scale is undone: 1 / 2
    // = 0.5.
    ExpectNear(Vector3f(0.5f, 0, 0), managed->TransformInverseTransformVector(Vector3{1.0f, 0.0f, 0.0f}));
    // The parent is also the top of this hierarchy, so both calls have to answer the same wrapper.
    // Comparing pointers works because a node keeps one wrapper.
    EXPECT_EQ(Managed(root), managed->TransformGetParent());
    EXPECT_EQ(Managed(root), managed->get_root());
    EXPECT_EQ(3, Managed(root)->get_childCount());
}

// A position or scale from a script that is not finite is refused with a
// warning naming the object; the transform keeps its pose.
TEST_F(TransformCallTest, NonFiniteValuesAreRefusedWithAWarning)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(b);
    LogCapture log;
    managed->TransformSetPosition(Vector3{std::nanf(""), 0.0f, 0.0f});
    managed->TransformSetLocalScale(Vector3{1.0f, INFINITY, 1.0f});
    // One bad component refuses the whole vector. The x of 2 given by MakeFamily is still there,
    // and the scale is still the 1 it started with.
    ExpectNear(Vector3f(2, 0, 0), b->GetPosition());
    ExpectNear(Vector3f(1, 1, 1), b->GetLocalScale());
    // The limit is the square root of the largest float, about 3.4e38, so a component inside it
    // can be squared without overflowing to infinity.
    EXPECT_EQ(1, log.CountMessages("Transform.position: (nan, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]",
                                   kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Transform.localScale: (1, inf, 1) is not in [-1.8446743e+19, 1.8446743e+19]",
                                   kLogTypeWarning));
    // A refusal leaves nothing behind that blocks the node: the next finite position is taken.
    managed->TransformSetPosition(Vector3{4.0f, 0.0f, 0.0f});
    ExpectNear(Vector3f(4, 0, 0), b->GetPosition());
}

// Finite is not enough: positions and scales whose square leaves the float
// range and a hierarchy capacity of int-max (a couple of hundred gigabytes at
// once) are refused with their range, and the transform keeps what it had.
TEST_F(TransformCallTest, ValuesOutsideTheirRangesAreRefused)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(b);
    using namespace hostile_values;
    const char* kWorld = "in [-1.8446743e+19, 1.8446743e+19]";
    // In each row the setter puts the value into one component and the getter reads that same
    // component back. The last string marks its place in the printed vector, so a row that tests z
    // has to use z in all three.
    ExpectRefused({
        {"Transform.position",
         kWorld,
         2,
         {1e30, -1e30, 1e20},
         [&](double v) {
             // 1e30 still fits a float after the narrowing, so it is the range that refuses it and
             // not the check for finite values. Even 1e20 is too large, since its square of 1e40
             // is past the largest float.
             managed->TransformSetPosition(Vector3{float(v), 0.0f, 0.0f});
         },
         [&] { return double(b->GetPosition().x); },
         "(%g, 0, 0)"},
        {"Transform.localPosition",
         kWorld,
         2,
         {1e30, -1e30},
         [&](double v) {
             managed->TransformSetLocalPosition(Vector3{0.0f, float(v), 0.0f});
         },
         [&] { return double(b->GetLocalPosition().y); },
         "(0, %g, 0)"},
        {"Transform.localScale",
         kWorld,
         2,
         {1e30, -1e30, 3e38},
         [&](double v) {
             // 3e38 lies just under the largest float: finite, yet far outside the range.
             managed->TransformSetLocalScale(Vector3{1.0f, 1.0f, float(v)});
         },
         [&] { return double(b->GetLocalScale().z); },
         "(1, 1, %g)"},
        {"Transform.SetPositionAndRotation(position)",
         kWorld,
         2,
         {1e30, -1e30},
         [&](double v) {
             // The rotation is a valid identity, so the position alone can cause the refusal, and
             // the warning names that argument in brackets.
             managed->TransformSetPositionAndRotation(Vector3{float(v), 0.0f, 0.0f},
                                                      DazazEngine::Quaternion{0, 0, 0, 1});
         },
         [&] { return double(b->GetPosition().x); },
         "(%g, 0, 0)"},
    });
}

// A world is the script's however wide: a row of a recycling grid 2.5 million
// pixels down, a node ten million units out or at the edge of what a square
// holds is placed without a word.
TEST_F(TransformCallTest, FarPositionsAndScalesAGameMayWantAreKept)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(b);
    // This is 2^64 - 2^40, the last float below 2^64. Its square still fits a float, while 2^64
    // itself would square to 2^128 and overflow. Rounded to eight digits it prints as the limit in
    // the warnings, so this value shows that the limit itself is accepted.
    const float edge = 18446742974197923840.0f;
    struct Case
    {
        const char* member;
        Vector3 value;
        std::function<void(Vector3)> set;
        std::function<Vector3f()> get;
    };
    // The setters go through the wrapper and the getters read the native node. The root sits
    // unturned at the origin, so even the world positions come back without rounding.
    const Case cases[] = {
        {"localPosition", Vector3{0.0f, -2.5e6f, 0.0f}, [&](Vector3 v) { managed->TransformSetLocalPosition(v); },
         [&] { return b->GetLocalPosition(); }},
        {"position", Vector3{1e7f, 0.0f, -1e7f}, [&](Vector3 v) { managed->TransformSetPosition(v); },
         [&] { return b->GetPosition(); }},
        {"position", Vector3{edge, 0.0f, 0.0f}, [&](Vector3 v) { managed->TransformSetPosition(v); },
         [&] { return b->GetPosition(); }},
        {"localScale", Vector3{1e9f, 1.0f, 1.0f}, [&](Vector3 v) { managed->TransformSetLocalScale(v); },
         [&] { return b->GetLocalScale(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.member);
        // A new capture for each row keeps a message from one row out of the count of the next.
        LogCapture log;
        c.set(c.value);
        EXPECT_TRUE(log.messages.empty());
        const Vector3f got = c.get();
        // Exact on purpose: at these sizes a float cannot even express a difference of 1e-4, and
        // the values have to be stored as given.
        EXPECT_EQ(c.value.x, got.x);
        EXPECT_EQ(c.value.y, got.y);
        EXPECT_EQ(c.value.z, got.z);
    }
}

// The clock is handed over as a plain function pointer, which can carry no state, so the time it
// reports has to live outside it. It moves only when a test writes it.
double gFloodNow = 0.0;
double ReadFloodNow()
{
    return gFloodNow;
}

// A script that sets a position no square holds every frame, each time
// another, is told the first few times with the position's warning, then once
// with a count: the warnings are bounded by member and contract, not by text.
TEST_F(TransformCallTest, AFloodOfRefusedPositionsIsBoundedByMember)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(b);
    // Time stands still during the loop, so the 2000 calls fall into one window however slowly the
    // machine runs.
    gFloodNow = 50.0;
    SetLogRepeatClock(&ReadFloodNow);
    LogCapture log;
    // The y values run from 1e20 to 2e23, each outside the range and each printed differently. A
    // bound that compared message texts would let them all through.
    for (int i = 0; i < 2000; ++i)
        managed->TransformSetPosition(Vector3{0.0f, 1e20f * float(i + 1), 0.0f});
    // Two counts with the same expected number: the position warnings shown, and the messages in
    // total. Together they prove that nothing else is logged while the window is open, not even
    // the summary.
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("Transform.position: (0, ", kLogTypeWarning));
    EXPECT_EQ(size_t(kLogRepeatShownPerWindow), log.messages.size());
    gFloodNow += 1.0;
    // The first refusal after the clock moves brings out the summary of the old window and then
    // its own warning. The summary's 1995 is the 2000 calls less the 5 already shown, so changing
    // the loop count or kLogRepeatShownPerWindow changes that text too.
    managed->TransformSetPosition(Vector3{0.0f, -1e30f, 0.0f});
    EXPECT_EQ(1, log.CountMessages("repeated 1995 more times within 1 s: Transform.position: values that are not in",
                                   kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Transform.position: (0, -1e+30, 0) is not", kLogTypeWarning));
    ExpectNear(Vector3f(2, 0, 0), b->GetPosition());
    // Takes the test's clock out again, as later tests would otherwise have their repeated
    // messages judged by a clock that stands still. The checks above are EXPECT and not ASSERT, so
    // a failing one still reaches this line.
    SetLogRepeatClock(nullptr);
}

// Turning calls that reach the node directly refuse values that are not
// finite, which would otherwise reset the rotation to identity.
TEST_F(TransformCallTest, TurnsByValuesThatAreNotFiniteAreRefused)
{
    MakeFamily();
    const float nan = std::nanf("");
    // Any rotation other than identity will do: a reset to identity would then show up in the x
    // and w compared below.
    const Quaternionf turned = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f));
    b->SetLocalRotation(turned);
    DazazEngine::Transform* managed = Managed(b);
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    // A row spoils one argument and keeps the others valid, so the expected warning can only come
    // from the argument it names.
    const Case kCases[] = {
        {[&] {
             managed->TransformRotateAroundInternal(Vector3{0.0f, 1.0f, 0.0f}, nan);
         },
         "Transform.RotateAround(angle): nan is not finite"},
        {[&] {
             managed->TransformRotateAroundInternal(Vector3{nan, 1.0f, 0.0f}, 0.5f);
         },
         "Transform.RotateAround(axis): (nan, 1, 0) is not finite"},
        {[&] {
             managed->TransformLookAtWithUp(Vector3{0.0f, 0.0f, 5.0f}, Vector3{0.0f, nan, 0.0f});
         },
         "Transform.LookAt(worldUp): (0, nan, 0) is not finite"},
        {[&] {
             managed->TransformLookAtWithUp(Vector3{INFINITY, 0.0f, 5.0f}, Vector3{0.0f, 1.0f, 0.0f});
         },
         "Transform.LookAt(worldPosition): (inf, 0, 5) is not finite"},
        // A rotation set whole is checked by the engine side.
        {[&] {
             // Only the start of the warning is given, which is enough because CountMessages
             // accepts part of a message.
             managed->TransformSetRotation(DazazEngine::Quaternion{nan, 0.0f, 0.0f, 1.0f});
         },
         "Transform.rotation"},
        {[&] {
             managed->TransformSetLocalRotation(DazazEngine::Quaternion{0.0f, 0.0f, INFINITY, 1.0f});
         },
         "Transform.localRotation"},
        // Too short to have a direction, as the stored road refuses it.
        {[&] {
             // Zeros are finite, so this one gets past a check for finite values. It is refused
             // because a length of 0 leaves nothing to divide by.
             managed->TransformSetRotation(DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
         },
         "Transform.rotation of 'b' is left unchanged: (0, 0, 0, 0) is too short to normalize"},
        {[&] {
             // Not zero, but squaring 1e-30 gives 1e-60, below the smallest float, so the squared
             // length comes out as 0 in float arithmetic.
             managed->TransformSetLocalRotation(DazazEngine::Quaternion{1e-30f, 0.0f, 0.0f, 1e-30f});
         },
         "Transform.localRotation of 'b' is left unchanged: (1e-30, 0, 0, 1e-30) is too short to normalize"},
    };
    // The rotation is not set again between rows. Each refusal has to leave it in place for the
    // next, so one wrongly accepted value can make the following rows fail too.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.warning);
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
        const Quaternionf now = b->GetLocalRotation();
        // Exact, because a refused call must not write at all, not even a renormalized copy of the
        // same rotation.
        EXPECT_EQ(turned.x, now.x);
        EXPECT_EQ(turned.w, now.w);
    }
    // A finite turn still turns.
    managed->TransformRotateAroundInternal(Vector3{0.0f, 1.0f, 0.0f}, 0.5f);
    EXPECT_NE(turned.w, b->GetLocalRotation().w);
    // One whose square leaves the float range keeps its direction.
    LogCapture log;
    // Squaring 1e30 overflows to infinity, and dividing by that would wipe the rotation out.
    // Scaled down properly, (0, 1, 0, 1) has length sqrt(2), so y and w both become sqrt(0.5), a
    // turn of 90 degrees about y.
    managed->TransformSetLocalRotation(DazazEngine::Quaternion{0.0f, 1e30f, 0.0f, 1e30f});
    EXPECT_TRUE(log.messages.empty());
    EXPECT_NEAR(std::sqrt(0.5f), b->GetLocalRotation().y, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), b->GetLocalRotation().w, 1e-6f);
}

TEST_F(TransformCallTest, SiblingIndexOutOfRangeGoesLast)
{
    // A negative index, one past the end, and the largest int, where adding one would overflow.
    for (int index : {-1, 99, 2147483647})
    {
        // A new family for each index, because the pass before has already reordered its own.
        MakeFamily();
        Managed(a)->SetSiblingIndex(index);
        // Only a moves to the end; b and c close up and keep their order.
        EXPECT_EQ((std::vector<Transform*>{b, c, a}), Children(root)) << index;
        EXPECT_EQ(2, Managed(a)->GetSiblingIndex());
        Managed(a)->SetAsFirstSibling();
        EXPECT_EQ(0, Managed(a)->GetSiblingIndex());
    }
    // The last family's root has no parent and so no place among siblings to change: asking for 5
    // still reads back 0.
    Managed(root)->SetSiblingIndex(5);
    EXPECT_EQ(0, Managed(root)->GetSiblingIndex());
}

TEST_F(TransformCallTest, GetChildOutOfBoundsRaisesEngineException)
{
    MakeFamily();
    EXPECT_EQ(Managed(c), Managed(root)->GetChild(2));
    // The count itself is the first index too many, here 3, and -1 is the first below. Unlike
    // SetSiblingIndex, which sends such an index to the end, GetChild raises.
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
            // The message text is part of what a script can observe, so it is compared word for
            // word and not only by exception class.
            EXPECT_EQ("Transform child out of bounds", e.GetException()->m_message->ToUtf8());
        }
    }
}

TEST_F(TransformCallTest, FindWalksPathsAndBacktracks)
{
    // Two children share the name x and only the second holds a y. A search that commits to the
    // first x would never find x/y.
    root = Make("root");
    Transform* first = Make("x", root);
    Transform* second = Make("x", root);
    Transform* target = Make("y", second);
    (void)first;
    DazazEngine::Transform* managed = Managed(root);
    // From first, the path ../x/y goes up to root, tries first again, finds no y there and goes on
    // to second. A plain x answers the earlier child, and x/z is found under neither, so null is
    // expected.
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
        // A miss has to answer null and not raise. Managed is called only for rows that expect a
        // node.
        EXPECT_EQ(test.expected != nullptr ? Managed(test.expected) : nullptr, found) << test.path;
    }
    (void)managed;
}

TEST_F(TransformCallTest, ParentingUnderOwnDescendantChangesNothing)
{
    MakeFamily();
    Transform* grandchild = Make("g", a);
    // Accepting this would close a ring, root to a to g and back to root, and a walk up the
    // parents would never end. The call is expected to leave both links as they were.
    Managed(root)->SetParent(Managed(grandchild), true);
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(a, grandchild->GetParent());
    // The shortest ring, a node as its own parent, is turned down in the same way.
    Managed(a)->SetParent(Managed(a), true);
    EXPECT_EQ(root, a->GetParent());
    // IsChildOf looks up through any depth and counts the node itself, so a grandchild and a
    // itself both answer true. It does not work downwards, so root is no child of a.
    EXPECT_TRUE(Managed(grandchild)->IsChildOf(Managed(root)));
    EXPECT_TRUE(Managed(a)->IsChildOf(Managed(a)));
    EXPECT_FALSE(Managed(root)->IsChildOf(Managed(a)));
}

TEST_F(TransformCallTest, SetParentKeepsWorldOrLocalPose)
{
    MakeFamily();
    // The new parent stands at x = 10, so keeping the local pose and keeping the world pose give
    // different results.
    Transform* other = Make("other", nullptr, Vector3f(10, 0, 0));
    // With false the local position stays (1, 0, 0), which moves a to x = 11 in the world.
    Managed(a)->SetParent(Managed(other), false);
    ExpectNear(Vector3f(1, 0, 0), a->GetLocalPosition());
    // With true the world position stays at x = 2, so the local one has to become -8.
    Managed(b)->SetParent(Managed(other), true);
    ExpectNear(Vector3f(2, 0, 0), b->GetPosition());
    // Setting the parent as a property takes no flag and behaves like true: c stays at x = 3 in
    // the world.
    Managed(c)->TransformSetParent(Managed(other));
    ExpectNear(Vector3f(3, 0, 0), c->GetPosition());
    Managed(c)->TransformSetParent(nullptr);
    EXPECT_EQ(nullptr, c->GetParent());
}

TEST_F(TransformCallTest, DetachChildrenKeepsWorldPositions)
{
    MakeFamily();
    // Moves the children to y = 4 while their local positions stay at y = 0. Without this step a
    // detach that kept the local position would pass as well.
    Managed(root)->TransformSetPosition(Vector3{0.0f, 4.0f, 0.0f});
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
    // The target is the transform's own position, so there is no direction to turn to. The
    // rotation stays identity, which is why w is exactly 1.
    managed->TransformLookAt(Vector3{1.0f, 1.0f, 1.0f});
    const DazazEngine::Quaternion unchanged = managed->TransformGetRotation();
    EXPECT_EQ(1.0f, unchanged.w);
    // The target is 4 units straight above, so forward, the local z axis, has to point along (0,
    // 1, 0). The position must not follow the target.
    managed->TransformLookAt(Vector3{1.0f, 5.0f, 1.0f});
    ExpectNear(Vector3f(0, 1, 0), managed->TransformTransformDirection(Vector3{0.0f, 0.0f, 1.0f}));
    ExpectNear(Vector3f(1, 1, 1), managed->TransformGetPosition());
}

TEST_F(TransformCallTest, HierarchyCapacityBelowCountIsRaisedToCount)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(root);
    // The count includes the root: one parent and three children.
    EXPECT_EQ(4, managed->get_hierarchyCount());
    LogCapture log;
    // Storage for one node cannot hold the four that exist, so the request is raised to 4 and the
    // warning names both numbers.
    managed->set_hierarchyCapacity(1);
    EXPECT_EQ(1,
              log.CountMessages("Changing desired transform hierarchy capacity (1) to the current transform count (4)",
                                kLogTypeWarning));
    EXPECT_EQ(4, managed->get_hierarchyCapacity());
    managed->set_hierarchyCapacity(32);
    EXPECT_EQ(32, managed->get_hierarchyCapacity());
}

// A capacity is the script's up to what can be allocated: past a million
// nodes it is taken, a negative one is raised to the count with the same
// warning, and one the memory cannot hold keeps the hierarchy as it is.
TEST_F(TransformCallTest, HierarchyCapacityIsTakenUpToWhatCanBeAllocated)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(root);
    managed->set_hierarchyCapacity(1000001);
    EXPECT_EQ(1000001, managed->get_hierarchyCapacity());
    LogCapture log;
    // Also shrinks the hierarchy from the large capacity set above down to 4, which is the state
    // the next step has to keep.
    managed->set_hierarchyCapacity(-1);
    EXPECT_EQ(1,
              log.CountMessages("Changing desired transform hierarchy capacity (-1) to the current transform count (4)",
                                kLogTypeWarning));
    EXPECT_EQ(4, managed->get_hierarchyCapacity());
    // The failed allocation is logged as an error, unlike the raised capacity, which is a warning.
    // The 4 checked afterwards comes from the step before, so these steps have to stay in this
    // order.
    managed->set_hierarchyCapacity(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(1, log.CountMessages("TransformHierarchy: out of memory", kLogTypeError));
    EXPECT_EQ(4, managed->get_hierarchyCapacity());
    EXPECT_EQ(4, managed->get_hierarchyCount());
}

TEST_F(TransformCallTest, HasChangedFlagAndDestroyedReceiver)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(a);
    // Cleared first, so the true read after the move can only come from that move.
    managed->set_hasChanged(false);
    EXPECT_FALSE(managed->get_hasChanged());
    managed->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 9.0f});
    EXPECT_TRUE(managed->get_hasChanged());
    // The node is gone from here on and a must not be used again. The wrapper outlives it, and a
    // call on it has to raise instead of reaching the destroyed node.
    Destroy(a);
    ExpectNullReference([&] { managed->TransformGetPosition(); });
}

// The changed flag as a widget takes it each frame: get_hasChanged answers
// what the script and the moves of the transform or its parent set, and
// set_hasChanged(false) leaves it clear; a destroyed transform raises.
TEST_F(TransformCallTest, TheChangedFlagAnswersMovesAndIsClearedBySettingIt)
{
    MakeFamily();
    DazazEngine::Transform* managed = Managed(a);
    struct Step
    {
        const char* name;
        std::function<void()> before;
        bool expected;
    };
    // The rows depend on each other: the loop clears the flag at the end of a step, and the second
    // row checks that it stays clear when nothing happens.
    const Step steps[] = {
        {"set by the script", [&] { managed->set_hasChanged(true); }, true},
        {"already cleared", [] {}, false},
        {"cleared by the script", [&] { managed->set_hasChanged(false); }, false},
        {"moved",
         [&] {
             managed->TransformSetLocalPosition(Vector3{0.0f, 4.0f, 0.0f});
         },
         true},
        {"parent moved",
         [&] {
             // The local position of a does not change here, only its place in the world, and that
             // is enough to set its flag.
             Managed(root)->TransformSetLocalPosition(Vector3{1.0f, 0.0f, 0.0f});
         },
         true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.before();
        EXPECT_EQ(step.expected, managed->get_hasChanged());
        managed->set_hasChanged(false);
        EXPECT_FALSE(managed->get_hasChanged());
    }
    Destroy(a);
    ExpectNullReference([&] { managed->get_hasChanged(); });
}

// A quaternion and its negative describe the same rotation, hence the absolute value of the dot
// product. For unit quaternions the bound of 0.99999 allows a difference of about half a degree.
void ExpectSameRotation(DazazEngine::Quaternion expected, DazazEngine::Quaternion actual)
{
    EXPECT_GT(std::fabs(DazazEngine::Quaternion::QuaternionDot(expected, actual)), 0.99999f)
        << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

// A child under a turned, scaled parent: world and local space differ.
TEST_F(TransformCallTest, TranslateAddsTheOffsetInTheAskedSpace)
{
    using DazazEngine::Quaternion;
    struct Case
    {
        // A plain integer, so a row can pass a number such as 7 that neither space constant stands
        // for.
        int32_t space;
        Vector3f parentScale;
        bool turned;
        Vector3f expectedMove;
    } cases[] = {
        {DazazEngine::kSpaceWorld, Vector3f(1, 1, 1), true, Vector3f(1, 0, 0)},
        // The parent turns the child 90 degrees about y: local +x is world -z.
        {DazazEngine::kSpaceSelf, Vector3f(1, 1, 1), true, Vector3f(0, 0, -1)},
        // Directions ignore the size of positive scales.
        {DazazEngine::kSpaceSelf, Vector3f(2, 2, 2), false, Vector3f(1, 0, 0)},
        {DazazEngine::kSpaceWorld, Vector3f(2, 2, 2), false, Vector3f(1, 0, 0)},
        // Any value other than world is local space.
        {7, Vector3f(1, 1, 1), true, Vector3f(0, 0, -1)},
    };
    for (const Case& test : cases)
    {
        Transform* parent = Make("parent", nullptr, Vector3f(0, 0, 0));
        parent->SetLocalScale(test.parentScale);
        if (test.turned)
            Managed(parent)->TransformSetRotation(Quaternion::QuaternionEuler(0.0f, 90.0f, 0.0f));
        Transform* child = Make("child", parent, Vector3f(1, 1, 1));
        // Read back and not assumed, because the parent's turn and scale both decide where the
        // child's start ends up in the world.
        const Vector3f before = child->GetPosition();
        Managed(child)->TransformTranslate(Vector3{1.0f, 0.0f, 0.0f}, test.space);
        ExpectNear(before + test.expectedMove, child->GetPosition());
        // The three-float form is the same member.
        Managed(child)->TransformTranslateXYZ(1.0f, 0.0f, 0.0f, test.space);
        // Measured from the same start, so two equal moves have added up. Translating does not
        // turn the child, which keeps the second move in the first one's direction.
        ExpectNear(before + test.expectedMove * 2.0f, child->GetPosition());
    }
    // Relative to a destroyed or missing transform: the raw offset.
    Transform* mover = Make("mover");
    Managed(mover)->TransformTranslateRelative(Vector3{0.0f, 2.0f, 0.0f}, nullptr);
    ExpectNear(Vector3f(0, 2, 0), mover->GetPosition());
}

TEST_F(TransformCallTest, RotateByEulerAnglesMultipliesInItsOrder)
{
    using DazazEngine::Quaternion;
    Transform* parent = Make("parent");
    // The turned parent makes the child's local and world rotations differ, so a turn applied in
    // the wrong space gives a different result.
    Managed(parent)->TransformSetRotation(Quaternion::QuaternionEuler(30.0f, 0.0f, 0.0f));
    Transform* child = Make("child", parent);
    DazazEngine::Transform* managed = Managed(child);
    managed->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 45.0f, 0.0f));
    const Quaternion q = Quaternion::QuaternionEuler(10.0f, 20.0f, 30.0f);

    const Quaternion local = managed->TransformGetLocalRotation();
    managed->TransformRotateEuler(Vector3{10.0f, 20.0f, 30.0f}, DazazEngine::kSpaceSelf);
    // In its own space the turn is multiplied on the right of the local rotation.
    ExpectSameRotation(local * q, managed->TransformGetLocalRotation());

    // Has to be read after the turn above, since the world turn starts from that result.
    const Quaternion r = managed->TransformGetRotation();
    managed->TransformRotateEulerXYZ(10.0f, 20.0f, 30.0f, DazazEngine::kSpaceWorld);
    // The product reduces to q * r: in world space the turn ends up on the left.
    ExpectSameRotation(r * ((Quaternion::QuaternionInverse(r) * q) * r), managed->TransformGetRotation());

    // No turn leaves the rotation in both spaces.
    for (int32_t space : {DazazEngine::kSpaceWorld, DazazEngine::kSpaceSelf})
    {
        const Quaternion before = managed->TransformGetRotation();
        managed->TransformRotateEuler(Vector3{0.0f, 0.0f, 0.0f}, space);
        ExpectSameRotation(before, managed->TransformGetRotation());
    }
}

TEST_F(TransformCallTest, RotationsAboutAnAxisPassRadiansToTheEngine)
{
    using DazazEngine::Quaternion;
    Transform* turned = Make("turned");
    Transform* direct = Make("direct");
    Managed(turned)->TransformRotateAroundAxis(Vector3{0.0f, 1.0f, 0.0f}, 90.0f, DazazEngine::kSpaceWorld);
    // 1.5707964 is half of pi, the 90 degrees above in radians.
    Managed(direct)->TransformRotateAroundInternal(Vector3{0.0f, 1.0f, 0.0f}, 1.5707964f);
    // These two names hide the fixture's node pointers for the rest of this test.
    const Quaternion a = Managed(turned)->TransformGetRotation(), b = Managed(direct)->TransformGetRotation();
    // Compares the bits of the four floats, which is stricter than ==, where 0 and -0 count as
    // equal. The conversion from degrees has to give exactly the same float.
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a)));

    // In local space the axis is turned by the transform first: local y of a
    // transform lying on its side is world x.
    Transform* lying = Make("lying");
    Managed(lying)->TransformSetRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, 90.0f));
    Managed(lying)->TransformRotateAroundAxisSelf(Vector3{0.0f, 1.0f, 0.0f}, 90.0f);
    // The turn of 90 degrees about z takes local (0, 1, 0) to (-1, 0, 0), which is the axis of the
    // expected turn. Already in world terms, it stands on the left of the old rotation.
    ExpectSameRotation(Quaternion::QuaternionAngleAxis(90.0f, Vector3{-1.0f, 0.0f, 0.0f}) *
                           Quaternion::QuaternionEuler(0.0f, 0.0f, 90.0f),
                       Managed(lying)->TransformGetRotation());

    // About a point: the position swings round it.
    Transform* orbiter = Make("orbiter", nullptr, Vector3f(2, 0, 0));
    // The offset from the point, (2, 0, 0) - (1, 0, 0) = (1, 0, 0), turns into (0, 0, -1), and
    // adding the point back gives (1, 0, -1). The transform itself turns by the same angle, so its
    // right axis ends along -z.
    Managed(orbiter)->TransformRotateAround(Vector3{1.0f, 0.0f, 0.0f}, Vector3{0.0f, 1.0f, 0.0f}, 90.0f);
    ExpectNear(Vector3f(1, 0, -1), orbiter->GetPosition());
    ExpectNear(Vector3f(0, 0, -1), Managed(orbiter)->TransformGetRight());
}

TEST_F(TransformCallTest, DirectionPropertiesAndEulerAnglesFollowTheRotation)
{
    Transform* t = Make("t");
    DazazEngine::Transform* managed = Managed(t);
    // A turn of 90 degrees about y takes forward from z to x and leaves up alone, since up is the
    // axis of the turn.
    managed->TransformSetEulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    ExpectNear(Vector3f(1, 0, 0), managed->TransformGetForward());
    ExpectNear(Vector3f(0, 1, 0), managed->TransformGetUp());
    ExpectNear(Vector3f(0, 90, 0), managed->TransformGetEulerAngles());
    managed->TransformSetForward(Vector3{0.0f, 0.0f, -1.0f});
    ExpectNear(Vector3f(0, 180, 0), managed->TransformGetLocalEulerAngles());
    // One direction does not settle how far the transform is turned about it, so from here on only
    // the axis just set is checked.
    managed->TransformSetUp(Vector3{1.0f, 0.0f, 0.0f});
    ExpectNear(Vector3f(1, 0, 0), managed->TransformGetUp());
    managed->TransformSetRight(Vector3{0.0f, 0.0f, 1.0f});
    ExpectNear(Vector3f(0, 0, 1), managed->TransformGetRight());
}

TEST_F(TransformCallTest, LookAtADestroyedTargetDoesNothing)
{
    Transform* looker = Make("looker");
    Transform* target = Make("target", nullptr, Vector3f(0, 5, 0));
    // The wrapper is fetched while the node still exists. The target stands straight above, so the
    // looker would visibly turn if the destroyed target were followed.
    DazazEngine::Transform* managedTarget = Managed(target);
    Destroy(target);
    Managed(looker)->TransformLookAtTarget(managedTarget);
    ExpectSameRotation(DazazEngine::Quaternion::identity(), Managed(looker)->TransformGetRotation());
    // The same call with a living target does turn the looker, which shows that the identity above
    // came from the target being gone.
    Transform* alive = Make("alive", nullptr, Vector3f(0, 0, -3));
    Managed(looker)->TransformLookAtTarget(Managed(alive));
    ExpectNear(Vector3f(0, 0, -1), Managed(looker)->TransformGetForward());
}

TEST_F(TransformCallTest, EnumeratorWalksChildrenAndStopsWhenTheyGo)
{
    MakeFamily();
    // The enumerator starts before the first child, so a step is needed before Current has
    // something to answer.
    DazazEngine::TransformEnumerator* walk = Managed(root)->TransformGetEnumerator();
    EXPECT_EQ(-1, walk->currentIndex);
    // Current before the first step asks for child -1.
    EXPECT_THROW(walk->TransformEnumeratorGetCurrent(), ro2ded::ManagedException);
    std::vector<System::Object*> seen;
    // Taking c away after the first step leaves two children, and the walk ends after b. The
    // number of children is therefore looked up at each step; a count remembered from the start
    // would lead to index 2, which is out of bounds.
    while (walk->TransformEnumeratorMoveNext())
    {
        seen.push_back(walk->TransformEnumeratorGetCurrent());
        if (seen.size() == 1)
            Managed(c)->SetParent(nullptr, true);
    }
    EXPECT_EQ((std::vector<System::Object*>{Managed(a), Managed(b)}), seen);
    // Back to before the first child, so a step is needed again before Current.
    walk->TransformEnumeratorReset();
    EXPECT_TRUE(walk->TransformEnumeratorMoveNext());
    EXPECT_EQ(Managed(a), walk->TransformEnumeratorGetCurrent());
    // Through the interface, as foreach reaches it.
    auto* viaInterface = Managed(root)->TransformGetEnumeratorAsInterface();
    // A second enumerator keeps its own position: it begins with a although walk has already
    // stepped onto it.
    EXPECT_TRUE(viaInterface->MoveNext());
    EXPECT_EQ(Managed(a), viaInterface->get_Current());
}
} // namespace TransformCallTestsDetail
