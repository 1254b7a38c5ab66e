/*
 * Turns the camera's viewport rectangle into pixels each frame and writes half that height, scaled
 * by the object, as the orthographic size. Start caches the camera and transform that Update
 * reads, so Update returns early until Start has found them. The integer holder registered at the
 * end has no behaviour here.
 */
#include "plugins/UIToolkit/UIOrthoCamera.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

void UIOrthoCamera::Start()
{
    mCamera = get_gameObject()->GetComponent<DazazEngine::Camera>();
    mTransform = get_transform();
    if (DazazEngine::Object::ObjectToBool(mCamera))
        mCamera->set_orthographic(true);
}

void UIOrthoCamera::Update()
{
    // Without a camera on the object there is nothing to size.
    if (!DazazEngine::Object::ObjectToBool(mCamera) || !DazazEngine::Object::ObjectToBool(mTransform))
        return;
    const DazazEngine::Rect r = mCamera->CameraGetRect();
    const float h = UITools::GetScreenSize().y;
    const float yMin = r.m_YMin;
    const float yMax = r.m_YMin + r.m_Height;
    // A full-height viewport on a 720-pixel screen with a y scale of 0.5 gives (720 - 0) * 0.5 *
    // 0.5 = 180.
    const float size = (yMax * h - yMin * h) * 0.5f * mTransform->TransformGetLossyScale().y;
    const float current = mCamera->get_orthographicSize();
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(current), std::fabs(size)), DazazEngine::Mathf::Epsilon() * 8.0f);
    // The setter is skipped while the size is within tolerance. The negated form also lets a NaN
    // current size through, so it gets replaced.
    if (!(std::fabs(current - size) < tolerance))
        mCamera->set_orthographicSize(size);
}

void UIOrthoCamera::DefineClass(ro2ded::ClassBuilder<UIOrthoCamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIOrthoCamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("mCamera", &UIOrthoCamera::mCamera, ro2ded::kFieldPrivate)
        .Field("mTransform", &UIOrthoCamera::mTransform, ro2ded::kFieldPrivate)
        .Method("Start", &UIOrthoCamera::Start)
        .Method("Update", &UIOrthoCamera::Update);
}

void UIIntTag::DefineClass(ro2ded::ClassBuilder<UIIntTag>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIIntTag")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("intValue", &UIIntTag::intValue);
}
