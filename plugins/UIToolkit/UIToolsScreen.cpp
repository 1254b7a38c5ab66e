/*
 * Computes the edge mid-points or corners of a camera's view at a given depth, and moves UI
 * content so that it stays on screen. The GetCamera functions all go through ViewPoints and differ
 * only in sides or corners, in the depth, and in world or local space. They return one shared
 * array, so the next call overwrites the points and a caller that needs them longer must copy
 * them. KeepOnScreenBounds works independently of that array.
 */
#include <algorithm>

#include "managed/engine/Bounds.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Camera;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_tools_screen
{
float HalfwayDepth(Camera* camera)
{
    // Halfway between the clip planes: planes at 1 and 101 give a depth of 51.
    return DazazEngine::Mathf::MathfLerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
}

// The four view points into the shared array: sides (the edge mid-points
// left, top, right, bottom) or corners (bottom left, top left, top right,
// bottom right).
System::ArrayOf<Vector3>* ViewPoints(Camera* camera, float depth, Transform* relativeTo, bool corners)
{
    // Has to come before the first use of the static viewPoints array on the next line.
    UITools::EnsureInitialized();
    Vector3* points = UITools::viewPoints->Data();
    ro2ded::NullCheck(camera);
    if (!camera->get_orthographic())
    {
        static const Vector2 kSides[4] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
        static const Vector2 kCorners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        const Vector2* viewport = corners ? kCorners : kSides;
        for (int32_t i = 0; i < 4; ++i)
            points[i] = camera->CameraViewportToWorldPoint(Vector3{viewport[i].x, viewport[i].y, depth});
    }
    else
    {
        // The orthographic size is half the height of the view, so s and x below are distances
        // from the centre, not full extents.
        const float s = camera->get_orthographicSize();
        const DazazEngine::Rect r = camera->CameraGetRect();
        const Vector2 screen = UITools::GetScreenSize();
        // The camera's own viewport rectangle changes the shape: a 1000 x 500 screen with a
        // rectangle half as wide and full height gives 2 * 0.5 = 1, a square view.
        const float aspect = (screen.x / screen.y) * (r.m_Width / r.m_Height);
        Transform* t = camera->get_transform();
        const DazazEngine::Quaternion q = t->TransformGetRotation();
        Vector3 p = t->TransformGetPosition();
        const float x = s * aspect;
        if (corners)
        {
            // Only rotation and position are applied, so a scale on the camera's transform does
            // not stretch the points.
            points[0] = q * Vector3{-x, -s, depth} + p;
            points[1] = q * Vector3{-x, s, depth} + p;
            points[2] = q * Vector3{x, s, depth} + p;
            points[3] = q * Vector3{x, -s, depth} + p;
        }
        else
        {
            // Odd screen sizes put the centre between two pixels.
            if ((DazazEngine::Mathf::MathfRoundToInt(screen.x) & 1) != 0)
                p.x -= 1.0f / screen.x;
            // Only the sides are nudged, never the corners, and each axis on its own. At a height
            // of 501 the centre rises by 1/501 of a world unit.
            if ((DazazEngine::Mathf::MathfRoundToInt(screen.y) & 1) != 0)
                p.y += 1.0f / screen.y;
            points[0] = q * Vector3{-x, 0.0f, depth} + p;
            points[1] = q * Vector3{0.0f, s, depth} + p;
            points[2] = q * Vector3{x, 0.0f, depth} + p;
            points[3] = q * Vector3{0.0f, -s, depth} + p;
        }
    }
    // Without a reference transform the points stay in world space; otherwise they are converted
    // in place in the shared array.
    if (DazazEngine::Object::ObjectToBool(relativeTo))
    {
        for (int32_t i = 0; i < 4; ++i)
            points[i] = relativeTo->TransformInverseTransformPoint(points[i]);
    }
    return UITools::viewPoints;
}
} // namespace ui_tools_screen

System::ArrayOf<Vector3>* UITools::GetCameraSides(Camera* camera)
{
    // The camera is checked here because HalfwayDepth reads its clip planes before ViewPoints
    // makes its own check.
    return ui_tools_screen::ViewPoints(camera, ui_tools_screen::HalfwayDepth(ro2ded::NullCheck(camera)), nullptr,
                                       false);
}

System::ArrayOf<Vector3>* UITools::GetCameraSidesAt(Camera* camera, float depth)
{
    return ui_tools_screen::ViewPoints(camera, depth, nullptr, false);
}

System::ArrayOf<Vector3>* UITools::GetCameraSidesIn(Camera* camera, Transform* relativeTo)
{
    return ui_tools_screen::ViewPoints(camera, ui_tools_screen::HalfwayDepth(ro2ded::NullCheck(camera)), relativeTo,
                                       false);
}

System::ArrayOf<Vector3>* UITools::GetCameraSidesAtIn(Camera* camera, float depth, Transform* relativeTo)
{
    return ui_tools_screen::ViewPoints(camera, depth, relativeTo, false);
}

System::ArrayOf<Vector3>* UITools::GetCameraCorners(Camera* camera)
{
    return ui_tools_screen::ViewPoints(camera, ui_tools_screen::HalfwayDepth(ro2ded::NullCheck(camera)), nullptr, true);
}

System::ArrayOf<Vector3>* UITools::GetCameraCornersAt(Camera* camera, float depth)
{
    return ui_tools_screen::ViewPoints(camera, depth, nullptr, true);
}

System::ArrayOf<Vector3>* UITools::GetCameraCornersIn(Camera* camera, Transform* relativeTo)
{
    return ui_tools_screen::ViewPoints(camera, ui_tools_screen::HalfwayDepth(ro2ded::NullCheck(camera)), relativeTo,
                                       true);
}

System::ArrayOf<Vector3>* UITools::GetCameraCornersAtIn(Camera* camera, float depth, Transform* relativeTo)
{
    return ui_tools_screen::ViewPoints(camera, depth, relativeTo, true);
}

void UITools::KeepOnScreenBounds(Camera* camera, Transform* target, Transform* content, Vector3 position,
                                 DazazEngine::Bounds& bounds)
{
    ro2ded::NullCheck(target);
    // The caller's bounds are overwritten, so they serve as output only. Inactive content is not
    // asked for.
    bounds = UIMath::RelativeWidgetBounds(target, content, false, true);
    // These are the distances from the target's origin to the content's right and bottom edges.
    // With min (0, -80) and size (120, 80), max.y is 0, so right is 120 and below is 80.
    const float right = bounds.get_min().x + bounds.get_size().x;
    const float below = bounds.get_size().y - bounds.get_max().y;
    const Vector2 screen = GetScreenSize();
    Vector3 local;
    if (DazazEngine::Object::ObjectToBool(camera))
    {
        float vx = std::clamp(position.x / screen.x, 0.0f, 1.0f);
        float vy = std::clamp(position.y / screen.y, 0.0f, 1.0f);
        Transform* parent = ro2ded::NullCheck(target->TransformGetParent());
        // Screen pixels per local unit of the parent. With a height of 1000, an orthographic size
        // of 1 and a parent scale of 0.002 this is 500 / 500 = 1.
        const float ratio = (screen.y * 0.5f) / (camera->get_orthographicSize() / parent->TransformGetLossyScale().y);
        const float mx = ratio * right / screen.x;
        const float my = ratio * below / screen.y;
        // Content reaching 120 pixels right on an 800 pixel screen has mx 0.15, so vx stops at
        // 0.85, or pixel 680. Only the right and bottom edges take the content's size into
        // account; left and top have just the clamp above.
        vx = std::min(vx, 1.0f - mx);
        vy = std::max(vy, my);
        target->TransformSetPosition(camera->CameraViewportToWorldPoint(Vector3{vx, vy, position.z}));
        // The world position is set first so that the engine works out the local one, whose x and
        // y are then rounded to whole units.
        local = target->TransformGetLocalPosition();
        local.x = DazazEngine::Mathf::MathfRound(local.x);
        local.y = DazazEngine::Mathf::MathfRound(local.y);
    }
    else
    {
        if (position.x + right > screen.x)
            position.x = screen.x - right;
        if (position.y - below < 0.0f)
            position.y = below;
        // Screen positions count from the bottom left corner, local ones from the centre. On an
        // 800 x 600 screen, (680, 300) becomes (280, 0).
        local = Vector3{position.x - screen.x * 0.5f, position.y - screen.y * 0.5f, position.z};
    }
    target->TransformSetLocalPosition(local);
}
