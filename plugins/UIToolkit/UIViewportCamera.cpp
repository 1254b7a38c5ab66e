/*
 * Fits a camera's viewport to the area between two marker transforms. Start finds the cameras
 * once; LateUpdate then projects the markers through the source camera each frame, turns them into
 * a normalised rectangle and writes it to the own camera. Running in LateUpdate lets it see marker
 * moves made in Update.
 */
#include "plugins/UIToolkit/UIViewportCamera.h"

#include "managed/engine/Screen.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;
using DazazEngine::Rect;
using DazazEngine::Vector3;

void UIViewportCamera::Start()
{
    ownCamera = GetComponent<DazazEngine::Camera>();
    // The main camera is only a fallback, looked up once here, so a later change of main camera is
    // not followed.
    if (!Object::ObjectToBool(sourceCamera))
        sourceCamera = DazazEngine::Camera::get_main();
}

void UIViewportCamera::LateUpdate()
{
    if (!Object::ObjectToBool(topLeft) || !Object::ObjectToBool(bottomRight))
        return;
    // Without its own camera there is nothing to confine, and without a
    // source camera (no main camera in the scene) the markers have no place.
    if (!Object::ObjectToBool(ownCamera) || !Object::ObjectToBool(sourceCamera))
        return;
    if (!topLeft->get_gameObject()->get_activeInHierarchy())
    {
        ownCamera->set_enabled(false);
        return;
    }
    const Vector3 tl = sourceCamera->CameraWorldToScreenPoint(topLeft->TransformGetPosition());
    const Vector3 br = sourceCamera->CameraWorldToScreenPoint(bottomRight->TransformGetPosition());
    const float sw = static_cast<float>(DazazEngine::Screen::get_width());
    const float sh = static_cast<float>(DazazEngine::Screen::get_height());
    // Viewport y grows upwards, so the lower marker gives the origin. On a 1000x500 screen,
    // markers at (250, 400) and (750, 100) give x 0.25, y 0.2, width 0.5, height 0.6.
    const Rect r{tl.x / sw, br.y / sh, (br.x - tl.x) / sw, (tl.y - br.y) / sh};
    // Crossed markers span nothing; a camera given a negative viewport
    // draws garbage, so the last good rectangle stays.
    if (!(r.m_Width > 0.0f) || !(r.m_Height > 0.0f))
        return;
    const Rect current = ownCamera->CameraGetRect();
    if (r.m_XMin != current.m_XMin || r.m_YMin != current.m_YMin || r.m_Width != current.m_Width ||
        r.m_Height != current.m_Height)
        ownCamera->CameraSetRect(r);
    // fullSize is the orthographic size for a full-height viewport; scaling it by the height keeps
    // the drawn scale constant, so 0.6 of the screen shows 0.6 of the size.
    const float size = fullSize * r.m_Height;
    if (size != ownCamera->get_orthographicSize())
        ownCamera->set_orthographicSize(size);
    // Turns the camera back on after the inactive-marker branch, but only once a valid rectangle
    // is set.
    ownCamera->set_enabled(true);
}

void UIViewportCamera::DefineClass(ro2ded::ClassBuilder<UIViewportCamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIViewportCamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("sourceCamera", &UIViewportCamera::sourceCamera)
        .Field("topLeft", &UIViewportCamera::topLeft)
        .Field("bottomRight", &UIViewportCamera::bottomRight)
        .Field("fullSize", &UIViewportCamera::fullSize)
        .Field("ownCamera", &UIViewportCamera::ownCamera, ro2ded::kFieldPrivate)
        .Method("Start", &UIViewportCamera::Start)
        .Method("LateUpdate", &UIViewportCamera::LateUpdate);
}
