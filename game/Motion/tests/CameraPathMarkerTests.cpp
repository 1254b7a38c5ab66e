// Control points of a camera path: world and local points, mirrored and
// split handles, the forward direction and copying.
#include <gtest/gtest.h>

#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Transform.h"

namespace camera_path_marker_tests
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

class CameraPathMarkerTest : public MotionWorldTest
{
protected:
    // Places the object and turns it by yaw degrees about the y axis, so that world and local
    // vectors differ and a missed conversion shows.
    CameraPathMarker* MakeMarker(Vector3 position, float yaw)
    {
        auto* marker = AddTo<CameraPathMarker>("marker");
        marker->get_transform()->TransformSetPosition(position);
        marker->get_transform()->TransformSetRotation(Quaternion::QuaternionAngleAxis(yaw, {0, 1, 0}));
        return marker;
    }
};

// Compares each component with a small tolerance, since turning a vector by a quaternion rounds
// it. The expected value comes first.
void ExpectNear(Vector3 expected, Vector3 actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

TEST_F(CameraPathMarkerTest, PointsAndHandlesTurnWithTheObject)
{
    CameraPathMarker* marker = MakeMarker({10, 0, 0}, 90);
    marker->pointOffset = {0, 0, 1}; // local forward: world +x after the quarter turn
    ExpectNear({11, 0, 0}, marker->GetWorldPoint());
    ExpectNear({1, 0, 0}, marker->GetWorldOffset());
    // From the object at {10, 0, 0} the world offset is {0, 2, -3}. After the quarter turn local
    // +x points along world -z, so it is stored as {3, 2, 0}.
    marker->SetWorldPoint({10, 2, -3});
    ExpectNear({3, 2, 0}, marker->pointOffset);
    ExpectNear({10, 2, -3}, marker->GetWorldPoint());
    // Takes a world direction and stores it locally: world +z is local -x here. The handle point
    // is then the control point plus that direction, -3 + 2 = -1 in z.
    marker->SetInHandleVector({0, 0, 2});
    ExpectNear({-2, 0, 0}, marker->inHandle);
    ExpectNear({10, 2, -1}, marker->GetInHandlePoint());
    marker->SetInHandlePoint({10, 2, -4});
    ExpectNear({0, 0, -1}, marker->GetInHandleVector());
}

TEST_F(CameraPathMarkerTest, WithoutSplitHandlesTheOutHandleMirrorsTheInHandle)
{
    CameraPathMarker* marker = MakeMarker({0, 0, 0}, 0);
    marker->inHandle = {1, 0, 0};
    ExpectNear({-1, 0, 0}, marker->GetOutHandlePoint());
    // While mirrored, the in handle is the one stored, so setting the out handle writes its
    // negative there.
    marker->SetOutHandlePoint({0, 0, 3});
    ExpectNear({0, 0, -3}, marker->inHandle);
    ExpectNear({0, 0, -3}, marker->GetInHandlePoint());
    ExpectNear({0, 0, 0}, marker->outHandle); // untouched while mirrored

    // Split handles keep their own out handle, which starts mirrored.
    marker->SetSplitHandles(true);
    ExpectNear({0, 0, 3}, marker->outHandle);
    marker->SetOutHandlePoint({2, 0, 0});
    ExpectNear({2, 0, 0}, marker->outHandle);
    ExpectNear({0, 0, -3}, marker->inHandle);
    // Joining the handles again discards the separate {2, 0, 0} and restores the mirror of the in
    // handle, {0, 0, 3}.
    marker->SetSplitHandles(false);
    ExpectNear({0, 0, 3}, marker->outHandle);
    marker->SetSplitHandles(false); // no change: the out handle stays
    // No mirror of the in handle gives this value, so its survival shows that a call without a
    // change writes nothing.
    marker->outHandle = {5, 5, 5};
    marker->SetSplitHandles(false);
    ExpectNear({5, 5, 5}, marker->outHandle);
}

TEST_F(CameraPathMarkerTest, ZeroForwardIsRefusedAndNamesFallBack)
{
    CameraPathMarker* marker = MakeMarker({0, 0, 0}, 0);
    // A zero vector has no direction to normalise, so it is handed back and the stored forward
    // stays. {0, 4, 0} is scaled to length one, then both stored and returned.
    ExpectNear({0, 0, 0}, marker->SetForward({0, 0, 0}));
    ExpectNear({0, 0, 1}, marker->forward);
    ExpectNear({0, 1, 0}, marker->SetForward({0, 4, 0}));
    ExpectNear({0, 1, 0}, marker->forward);

    marker->markerName = System::String::New("Point 3");
    // An empty custom name counts as none, so the display name falls back to markerName.
    marker->customName = System::String::New("");
    EXPECT_EQ("Point 3", marker->GetDisplayName()->ToUtf8());
    marker->customName = System::String::New("Gate");
    EXPECT_EQ("Gate", marker->GetDisplayName()->ToUtf8());
}

TEST_F(CameraPathMarkerTest, CopyMovesTheTargetOntoThisPoint)
{
    CameraPathMarker* source = MakeMarker({1, 2, 3}, 0);
    source->pointOffset = {0, 1, 0};
    source->customName = System::String::New("Gate");
    source->markerIndex = 4;
    source->percent = 0.5f;
    source->adjustedPercent = 0.4f;
    // Split before the out handle is set, because switching fills outHandle with the mirrored in
    // handle and would overwrite {0, 0, 2}.
    source->SetSplitHandles(true);
    source->inHandle = {1, 0, 0};
    source->outHandle = {0, 0, 2};
    // The target starts elsewhere, so ending at {1, 2, 3} + {0, 1, 0} = {1, 3, 3} can only come
    // from the copy.
    CameraPathMarker* target = MakeMarker({-5, 0, 0}, 0);
    source->CopyTo(target);
    EXPECT_EQ("Gate", target->customName->ToUtf8());
    EXPECT_EQ(4, target->markerIndex);
    EXPECT_EQ(0.5f, target->percent);
    EXPECT_EQ(0.4f, target->adjustedPercent);
    ExpectNear({1, 3, 3}, target->GetWorldPoint());
    // Handles are passed relative to the target's position, then stored
    // relative to its control point: inHandle - pointOffset.
    EXPECT_TRUE(target->splitHandles);
    // Reads the target's own pointOffset after the copy, so the check holds however the move is
    // shared between the object's position and its offset.
    ExpectNear(Vector3{1, 0, 0} - target->pointOffset, target->inHandle);
    ExpectNear(Vector3{0, 0, 2} - target->pointOffset, target->outHandle);
}
} // namespace camera_path_marker_tests
