/*
 * Checks the camera's matrix and coordinate code with hand-computed numbers. The tests build a
 * camera through the shared fixture, change its viewport, projection, transform or target, and
 * read the derived rectangles, matrices and converted points back. Implicit matrices are
 * recomputed from the parameters and the transform, while matrices set by script stay in force
 * until they are reset or a backup is restored. Conversions are tested as round trips, as batches
 * against single points, and on degenerate input, where they must report failure with finite
 * values. With no target texture the screen measures 100 x 100 pixels, which the expected numbers
 * rely on.
 */
#include <cmath>
#include <limits>

#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/math/Quaternionf.h"

TEST_F(CameraTest, ScreenViewportIsTheNormalizedRectangleClampedToTheTarget)
{
    struct Case
    {
        Rectf normalized;
        Rectf expected;
    };
    // The edges are scaled to pixels and then clipped, so the size can shrink: -0.25 to 0.25
    // becomes -25 to 25 and is cut to 0 to 25. The last case starts right of the target: its x
    // stays at 150 and its width becomes 0 rather than negative.
    const Case cases[] = {
        {Rectf(0.5f, 0, 1, 1), Rectf(50, 0, 50, 100)},
        {Rectf(0, 0, 1, 1), Rectf(0, 0, 100, 100)},
        {Rectf(-0.25f, 0.25f, 0.5f, 0.5f), Rectf(0, 25, 25, 50)},
        {Rectf(1.5f, 0, 0.5f, 1), Rectf(150, 0, 0, 100)},
    };
    Camera* camera = MakeCamera("Main");
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.normalized);
        EXPECT_EQ(c.expected, camera->GetScreenViewportRect());
    }
    // A target texture gives the target size.
    RenderTexture* target = MakeTexture(64, 32);
    // Half of 64 x 32 is a square of 32 x 32, so the implicit aspect must come from the viewport
    // (1.0) and not from the whole texture (2.0).
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    camera->SetTargetTexture(target);
    EXPECT_EQ(Rectf(0, 0, 32, 32), camera->GetScreenViewportRect());
    EXPECT_FLOAT_EQ(1.0f, camera->GetAspect());
    // Rounding to pixels: left and bottom to the nearest, right and top
    // truncated after adding one half.
    EXPECT_EQ(Rectf(10, 3, 11, 5), RoundCameraPixelRect(Rectf(10.4f, 2.5f, 10.7f, 5.2f)));
    // Truncation goes toward zero, which matters for negative edges: the right edge is -2 + 1 +
    // 0.5 = -0.5 and becomes 0, not -1, so the width grows from 1 to 2. The top is -1 + 0.2 + 0.5
    // = -0.3, also 0, giving height 1.
    EXPECT_EQ(Rectf(-2, -1, 2, 1), RoundCameraPixelRect(Rectf(-2.0f, -1.0f, 1.0f, 0.2f)));
}

TEST_F(CameraTest, ProjectionFollowsParametersAndScriptMatricesStayUntilReset)
{
    Camera* camera = MakeCamera("Main");
    camera->SetAspect(2.0f);
    const Matrix4x4f& p = camera->GetProjectionMatrix();
    // The cotangent of half the default 60 degree field of view, about 1.732. With aspect 2 the x
    // scale is half of that, about 0.866, while the y scale does not depend on the aspect.
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(f / 2.0f, p.Get(0, 0), 1e-5f);
    EXPECT_NEAR(f, p.Get(1, 1), 1e-5f);
    // Near 0.3 and far 1000 give about -1.0006 here and -0.6002 in the next element. The -1 in the
    // bottom row makes w the distance in front of the camera.
    EXPECT_NEAR((0.3f + 1000.0f) / (0.3f - 1000.0f), p.Get(2, 2), 1e-6f);
    EXPECT_NEAR(2.0f * 0.3f * 1000.0f / (0.3f - 1000.0f), p.Get(2, 3), 1e-5f);
    EXPECT_EQ(-1.0f, p.Get(3, 2));
    EXPECT_EQ(0.0f, p.Get(3, 3));

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0f);
    // The orthographic size is half the height, so the half width is 2 * 2 = 4 and the x scale is
    // 1 / 4.
    EXPECT_NEAR(0.25f, camera->GetProjectionMatrix().Get(0, 0), 1e-6f);
    EXPECT_NEAR(-2.0f / (1000.0f - 0.3f), camera->GetProjectionMatrix().Get(2, 2), 1e-9f);

    // A script matrix without an oblique plane also serves the skybox; an
    // oblique one keeps the previous non-oblique matrix.
    Matrix4x4f straight;
    straight.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    camera->SetProjectionMatrix(straight);
    // Changing a projection parameter would rebuild an implicit matrix. The script's matrix has to
    // survive it.
    camera->SetOrthographic(false);
    EXPECT_EQ(straight.Get(0, 0), camera->GetProjectionMatrix().Get(0, 0));
    Matrix4x4f oblique = straight;
    // A non-zero x term in the depth row tilts the near plane, which is what makes the matrix
    // count as oblique.
    oblique.Get(2, 0) = 0.5f;
    camera->SetProjectionMatrix(oblique);
    const Matrix4x4f sky = camera->GetSkyboxProjectionMatrix(0.3f);
    EXPECT_NEAR(straight.Get(0, 0), sky.Get(0, 0), 1e-5f);
    EXPECT_EQ(0.0f, sky.Get(2, 0));
    EXPECT_NEAR(camera->GetProjectionNear(), camera->GetNear(), 0.0f); // oblique: the stored planes
    camera->SetProjectionMatrix(straight);
    // For a straight matrix the planes are recovered from its depth row: -11/9 and -20/9 give near
    // (-20/9) / (-11/9 - 1) = 1 and far (-20/9) / (-11/9 + 1) = 10, not the stored 0.3 and 1000.
    EXPECT_NEAR(1.0f, camera->GetProjectionNear(), 1e-4f);
    EXPECT_NEAR(10.0f, camera->GetProjectionFar(), 1e-3f);
    camera->ResetProjectionMatrix();
    EXPECT_NEAR(f / 2.0f, camera->GetProjectionMatrix().Get(0, 0), 1e-5f);
}

TEST_F(CameraTest, ViewMatrixFollowsTheTransformUnlessSetByScript)
{
    Camera* camera = MakeCamera("Main", 0.0f, Vector3f(1, 2, 3));
    ExpectNear(Vector3f(0, 0, 0), camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 3)), 1e-6f);
    // In front of the camera is negative z in camera space.
    ExpectNear(Vector3f(0, 0, -5), camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 8)), 1e-6f);
    Transform* transform = camera->GetGameObject().GetTransform();
    transform->SetPosition(Vector3f(0, 0, 0));
    // The view was already read at the old position, so this fails if moving the transform leaves
    // a stale matrix behind.
    ExpectNear(Vector3f(1, 2, -3), camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 3)), 1e-6f);

    Matrix4x4f script;
    script.SetTranslate(Vector3f(5, 0, 0));
    camera->SetWorldToCameraMatrix(script);
    transform->SetPosition(Vector3f(9, 9, 9));
    EXPECT_EQ(5.0f, camera->GetWorldToCameraMatrix().Get(0, 3));
    // Camera-to-world is the inverse of the script's view, so a translation by 5 comes back as a
    // position of -5 and the transform's own position has no say.
    ExpectNear(Vector3f(-5, 0, 0), camera->GetCameraToWorldMatrix().GetPosition(), 1e-6f);
    camera->ResetWorldToCameraMatrix();
    // The move to (9, 9, 9) happened while the script matrix was in force. The reset must pick it
    // up from the transform, not return to the position before the script.
    ExpectNear(Vector3f(9, 9, 9), camera->GetCameraToWorldMatrix().GetPosition(), 1e-5f);
}

TEST_F(CameraTest, ConversionsRoundTripForBothProjections)
{
    Camera* camera = MakeCamera("Main", 0.0f, Vector3f(1, 2, -10));
    // A turn of 45 degrees about y: the components are sin 22.5 and cos 22.5. All three points
    // below stay in front of the camera, so each conversion has a valid w.
    camera->GetGameObject().GetTransform()->SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(3, -2, 5), Vector3f(-4, 6, 20)};
    for (bool orthographic : {false, true})
    {
        camera->SetOrthographic(orthographic);
        for (const Vector3f& p : points)
        {
            bool ok = false;
            const Vector3f screen = camera->WorldToScreenPoint(p, &ok);
            ASSERT_TRUE(ok);
            // The round trip works because the screen point's z carries the depth along the view
            // axis. Without it a pixel would stand for a whole ray.
            ExpectNear(p, camera->ScreenToWorldPoint(screen), 1e-3f);
            const Vector3f viewport = camera->WorldToViewportPoint(p);
            ExpectNear(screen, camera->ViewportToScreenPoint(viewport), 1e-3f);
            ExpectNear(p, camera->ViewportToWorldPoint(viewport), 1e-3f);
            ExpectNear(viewport, camera->ScreenToViewportPoint(screen), 1e-5f);
            // The ray through the point's screen position passes through it.
            const Ray ray = camera->ScreenPointToRay(screen);
            const Vector3f along = p - ray.origin;
            // Subtracting the part of the offset that lies along the unit direction leaves the
            // perpendicular distance to the ray, which must vanish.
            ExpectNear(Vector3f(0, 0, 0), along - ray.direction * Dot(along, ray.direction), 1e-2f);
        }
    }
    // The screen centre of a camera looking along +z (after the rotation
    // above, at 45 degrees) is on its forward axis at the given depth.
    camera->SetOrthographic(false);
    camera->GetGameObject().GetTransform()->SetRotation(Quaternionf(0, 0, 0, 1));
    ExpectNear(Vector3f(1, 2, -5), camera->ScreenToWorldPoint(Vector3f(50, 50, 5)), 1e-4f);
    ExpectNear(Vector3f(50, 50, 10), camera->WorldToScreenPoint(Vector3f(1, 2, 0)), 1e-3f);
}

TEST_F(CameraTest, DegenerateConversionsGiveTheirFallbacks)
{
    Camera* camera = MakeCamera("Main", 0.0f, Vector3f(0, 0, -10));
    // A point in the camera's own plane has w = 0 in perspective.
    bool ok = true;
    // The flag starts as true so that the failure has to be written by the call. The returned zero
    // vector alone could be a real screen position.
    EXPECT_EQ(Vector3f(0, 0, 0), camera->WorldToScreenPoint(Vector3f(3, 0, -10), &ok));
    EXPECT_FALSE(ok);
    // Orthographic depth 0 lies on the plane through the camera.
    camera->SetOrthographic(true);
    EXPECT_NEAR(-10.0f, camera->ScreenToWorldPoint(Vector3f(20, 70, 0)).z, 1e-4f);
    // A singular projection: the ray starts at the camera, along +z.
    camera->SetOrthographic(false);
    Matrix4x4f zero;
    zero.SetZero();
    // A zero matrix has no inverse, so no pixel can be unprojected and the ray has to come from
    // the camera's position and axis instead.
    camera->SetProjectionMatrix(zero);
    const Ray ray = camera->ScreenPointToRay(Vector3f(10, 10, 0));
    ExpectNear(Vector3f(0, 0, -10), ray.origin, 1e-6f);
    EXPECT_EQ(Vector3f(0, 0, 1), ray.direction);
}

TEST_F(CameraTest, ConversionsOfAnEmptyViewportOrANonFinitePointFailInsteadOfGivingNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto finite = [](const Vector3f& v)
    { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    Camera* camera = MakeCamera("Main", 0.0f, Vector3f(0, 0, -10));
    // The third rectangle has a size of its own but lies wholly past the target: it clips to 0 x 0
    // at (200, 200) and must act like the two that are empty by definition.
    for (const Rectf& empty : {Rectf(0, 0, 0, 1), Rectf(0, 0, 1, 0), Rectf(2, 2, 1, 1)})
    {
        SCOPED_TRACE(testing::Message() << empty.x << " " << empty.y << " " << empty.width << " " << empty.height);
        camera->SetNormalizedViewportRect(empty);
        bool ok = true;
        EXPECT_EQ(Vector3f(0, 0, 0), camera->ScreenToWorldPoint(Vector3f(10, 10, 5), &ok));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(finite(camera->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 5))));
        EXPECT_TRUE(finite(camera->ScreenToViewportPoint(Vector3f(10, 10, 5))));
        const Ray ray = camera->ScreenPointToRay(Vector3f(10, 10, 0));
        ExpectNear(Vector3f(0, 0, -10), ray.origin, 1e-6f);
        EXPECT_EQ(Vector3f(0, 0, 1), ray.direction);
        EXPECT_EQ(0.0f, camera->GetFarPlaneWorldWidth());
    }

    // Points whose w is not finite fail like points in the camera's plane,
    // in the four-at-a-time part of a batch and in its tail alike.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    // Points 0 to 3 form the group of four and 4 and 5 the tail, with bad points in both. A NaN in
    // y spoils w even if y has no weight in it, since 0 times NaN is NaN. Points 1 and 3 succeed,
    // leaving 4 failures.
    const Vector3f points[6] = {Vector3f(nan, 0, 0), Vector3f(1, 2, 3),   Vector3f(0, 0, inf),
                                Vector3f(0, 1, 5),   Vector3f(0, 0, inf), Vector3f(0, nan, 2)};
    Vector3f batch[6];
    EXPECT_EQ(4u, camera->WorldToScreenPoints(points, batch, 6));
    for (int i = 0; i < 6; ++i)
    {
        bool ok = false;
        const Vector3f single = camera->WorldToScreenPoint(points[i], &ok);
        EXPECT_EQ(i == 1 || i == 3, ok) << i;
        EXPECT_TRUE(finite(batch[i])) << i;
        EXPECT_TRUE(finite(single)) << i;
    }

    // An aspect of 0 makes the projection's x scale infinite: finite points
    // then fail rather than land at an infinite or NaN screen x.
    camera->SetAspect(0.0f);
    Vector3f flat[5];
    // An infinite scale times x = 1 is infinite and times x = 0 is NaN, so both kinds occur. Five
    // points reach the group of four and the tail.
    const Vector3f ahead[5] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(-1, 2, 3), Vector3f(2, 2, 2),
                               Vector3f(0, 0, 4)};
    EXPECT_EQ(5u, camera->WorldToScreenPoints(ahead, flat, 5));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(finite(flat[i])) << i;
    bool ok = true;
    EXPECT_TRUE(finite(camera->WorldToViewportPoint(Vector3f(1, 0, 0))));
    camera->WorldToScreenPoint(Vector3f(1, 0, 0), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(CameraTest, FrustumPlanesAndCorners)
{
    Camera* camera = MakeCamera("Main", 0.0f, Vector3f(0, 0, 0));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0f);
    camera->SetNear(1.0f);
    camera->SetFar(11.0f);
    Plane planes[6];
    float baseDistance = 0.0f;
    camera->CalculateFrustumPlanes(planes, camera->GetWorldToClipMatrix(), baseDistance, false, camera->GetFar());
    // The camera looks along world +z: x and y within 2, z from 1 to 11.
    const float expected[6][4] = {{1, 0, 0, 2},  {-1, 0, 0, 2}, {0, 1, 0, 2},
                                  {0, -1, 0, 2}, {0, 0, 1, -1}, {0, 0, -1, 11}};
    // A plane is a normal n and a distance d with n . p + d >= 0 inside: the near plane (0, 0, 1,
    // -1) keeps z >= 1 and the far plane (0, 0, -1, 11) keeps z <= 11. The order is left, right,
    // bottom, top, near, far.
    for (int i = 0; i < 6; ++i)
    {
        ExpectNear(Vector3f(expected[i][0], expected[i][1], expected[i][2]), planes[i].normal, 1e-5f);
        EXPECT_NEAR(expected[i][3], planes[i].distance, 1e-4f);
    }
    EXPECT_EQ(0.0f, baseDistance);

    camera->SetOrthographic(false);
    camera->SetFieldOfView(90.0f);
    Vector3f corners[4];
    // At 90 degrees and aspect 1 the half extent equals the distance, so 5 ahead gives corners at
    // plus and minus 5. They run from the bottom left through the top left and top right to the
    // bottom right.
    camera->CalculateFrustumCorners(Rectf(0, 0, 1, 1), 5.0f, 2, corners);
    ExpectNear(Vector3f(-5, -5, 5), corners[0], 1e-3f);
    ExpectNear(Vector3f(-5, 5, 5), corners[1], 1e-3f);
    ExpectNear(Vector3f(5, 5, 5), corners[2], 1e-3f);
    ExpectNear(Vector3f(5, -5, 5), corners[3], 1e-3f);
    EXPECT_NEAR(2.0f * 11.0f, camera->GetFarPlaneWorldWidth(), 1e-2f);
}

TEST_F(CameraTest, BatchConversionMatchesSinglePointsAndCountsFailures)
{
    Camera* camera = MakeCamera("Main", 0.0f, Vector3f(0, 0, -10));
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    // The second point sits in the camera's plane (w = 0); the batch runs
    // four at a time and then one by one.
    const Vector3f points[6] = {Vector3f(1, 2, 3),    Vector3f(4, 0, -10), Vector3f(-3, 1, 20),
                                Vector3f(0, 0, 0.5f), Vector3f(7, -7, 40), Vector3f(2, 2, -10)};
    Vector3f batch[6];
    // One failing point falls in the group of four (index 1) and one in the tail (index 5). A
    // failure must not shift or spoil its neighbours' results.
    EXPECT_EQ(2u, camera->WorldToScreenPoints(points, batch, 6));
    for (int i = 0; i < 6; ++i)
    {
        bool ok = false;
        const Vector3f single = camera->WorldToScreenPoint(points[i], &ok);
        EXPECT_EQ(i != 1 && i != 5, ok) << i;
        ExpectNear(single, batch[i], 1e-3f);
    }
    EXPECT_EQ(Vector3f(0, 0, 0), batch[1]);
    // The viewport mapping: x = R.x + (clip.x / clip.w + 1) R.w / 2.
    const Matrix4x4f& vp = camera->GetWorldToClipMatrix();
    const float w = vp.Get(3, 0) * 1 + vp.Get(3, 1) * 2 + vp.Get(3, 2) * 3 + vp.Get(3, 3);
    const float x = vp.Get(0, 0) * 1 + vp.Get(0, 1) * 2 + vp.Get(0, 2) * 3 + vp.Get(0, 3);
    // The viewport is 25 to 75 in x with aspect 0.5. For the first point clip x is about 3.464 and
    // w is 13, so x = 25 + 1.2665 * 25, about 56.66. Its z is the depth, 3 - (-10) = 13.
    EXPECT_NEAR(25.0f + (x / w + 1.0f) * 50.0f / 2.0f, batch[0].x, 1e-3f);
    EXPECT_NEAR(13.0f, batch[0].z, 1e-4f);
}

TEST_F(CameraTest, RenderRectangleIsTheWholeIntermediateElseTheScreenViewport)
{
    Camera* camera = MakeCamera("Main");
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(Rectf(50, 0, 50, 100), camera->GetRenderRectangle());
    RenderTexture* intermediate = MakeTexture(64, 32);
    // The current target differs from the camera's own target, so it counts as an intermediate
    // image and the normalized viewport is ignored.
    camera->SetCurrentTargetTexture(intermediate);
    EXPECT_EQ(Rectf(0, 0, 64, 32), camera->GetRenderRectangle());
    // Rendering into its own target texture keeps the viewport.
    camera->SetTargetTexture(intermediate);
    EXPECT_EQ(Rectf(32, 0, 32, 32), camera->GetRenderRectangle());
    camera->SetCurrentTargetTexture(nullptr);
    camera->SetTargetTexture(nullptr);
}

TEST_F(CameraTest, RestoredMatricesAreRecomputedFromTheirImplicitFlags)
{
    Camera* camera = MakeCamera("Main");
    // Copied by value, because the camera's own matrix changes below and a reference would follow
    // it.
    const Matrix4x4f implicitProjection = camera->GetProjectionMatrix();
    const CameraMatricesBackup backup = camera->BackupMatrices();
    Matrix4x4f scripted = Matrix4x4f::identity;
    scripted.Get(0, 0) = 3.0f;
    camera->SetProjectionMatrix(scripted);
    // Reading the combined matrix here fills its cache with the scripted projection, so the checks
    // after the restore would catch a cache that was not invalidated.
    EXPECT_EQ(3.0f, camera->GetWorldToClipMatrix().Get(0, 0));
    camera->RestoreMatrices(backup);
    // Implicit again, and the cached world-to-clip matrix follows.
    camera->SetFieldOfView(90.0f);
    EXPECT_NE(implicitProjection.Get(1, 1), camera->GetProjectionMatrix().Get(1, 1));
    // At 90 degrees the y scale is 1 / tan 45 = 1. A restored matrix still marked as scripted
    // would ignore the new field of view.
    EXPECT_NEAR(1.0f, camera->GetWorldToClipMatrix().Get(1, 1), 1e-5f);
}
