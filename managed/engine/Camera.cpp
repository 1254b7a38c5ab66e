#include "managed/engine/Camera.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace CameraCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define CAMERA_CALL(name) "DazazEngine.Camera::" name
Call<int32_t()> allCamerasCount(CAMERA_CALL("get_allCamerasCount()"));
Call<int32_t(System::ArrayOf<Camera*>*)> getAllCameras(CAMERA_CALL("GetAllCameras(DazazEngine.Camera[])"));
Call<Object*(Camera*)> targetTexture(CAMERA_CALL("get_targetTexture()"));
Call<int32_t(Camera*)> targetDisplay(CAMERA_CALL("get_targetDisplay()"));
Call<int32_t(Camera*)> eventMask(CAMERA_CALL("get_eventMask()"));
Call<int32_t(Camera*)> cullingMask(CAMERA_CALL("get_cullingMask()"));
Call<float(Camera*)> nearClipPlane(CAMERA_CALL("get_nearClipPlane()"));
Call<float(Camera*)> farClipPlane(CAMERA_CALL("get_farClipPlane()"));
Call<int32_t(Camera*)> clearFlags(CAMERA_CALL("get_clearFlags()"));
Call<void(Camera*, Rect*)> pixelRect(CAMERA_CALL("INTERNAL_get_pixelRect(DazazEngine.Rect&)"));
Call<void(Camera*, Vector3*, Ray*)> screenPointToRay(
    CAMERA_CALL("INTERNAL_CALL_ScreenPointToRay(DazazEngine.Camera,DazazEngine.Vector3&,DazazEngine.Ray&)"));
Call<GameObject*(Camera*, Ray*, float, int32_t)>
    raycastTry(CAMERA_CALL("INTERNAL_CALL_RaycastTry(DazazEngine.Camera,DazazEngine.Ray&,System.Single,System.Int32)"));
Call<GameObject*(Camera*, Ray*, float, int32_t)> raycastTry2D(
    CAMERA_CALL("INTERNAL_CALL_RaycastTry2D(DazazEngine.Camera,DazazEngine.Ray&,System.Single,System.Int32)"));
Call<Camera*()> mainCamera(CAMERA_CALL("get_main()"));
Call<bool(Camera*)> orthographic(CAMERA_CALL("get_orthographic()"));
Call<float(Camera*)> orthographicSize(CAMERA_CALL("get_orthographicSize()"));
Call<void(Camera*, Rect*)> rect(CAMERA_CALL("INTERNAL_get_rect(DazazEngine.Rect&)"));
Call<void(Camera*, Vector3*, Vector3*)> viewportToWorldPoint(
    CAMERA_CALL("INTERNAL_CALL_ViewportToWorldPoint(DazazEngine.Camera,DazazEngine.Vector3&,DazazEngine.Vector3&)"));
#undef CAMERA_CALL
Call<GUIElement*(GUILayer*, Vector3*)>
    hitTest("DazazEngine.GUILayer::INTERNAL_CALL_HitTest(DazazEngine.GUILayer,DazazEngine.Vector3&)");
} // namespace CameraCalls

int32_t Camera::get_allCamerasCount()
{
    return CameraCalls::allCamerasCount();
}
int32_t Camera::GetAllCameras(System::ArrayOf<Camera*>* cameras)
{
    return CameraCalls::getAllCameras(cameras);
}
Object* Camera::get_targetTexture()
{
    return CameraCalls::targetTexture(this);
}
int32_t Camera::get_targetDisplay()
{
    return CameraCalls::targetDisplay(this);
}
int32_t Camera::get_eventMask()
{
    return CameraCalls::eventMask(this);
}
int32_t Camera::get_cullingMask()
{
    return CameraCalls::cullingMask(this);
}
float Camera::get_nearClipPlane()
{
    return CameraCalls::nearClipPlane(this);
}
float Camera::get_farClipPlane()
{
    return CameraCalls::farClipPlane(this);
}
int32_t Camera::get_clearFlags()
{
    return CameraCalls::clearFlags(this);
}
Camera* Camera::get_main()
{
    return CameraCalls::mainCamera();
}
bool Camera::get_orthographic()
{
    return CameraCalls::orthographic(this);
}
float Camera::get_orthographicSize()
{
    return CameraCalls::orthographicSize(this);
}
Rect Camera::CameraGetRect()
{
    Rect value{};
    CameraCalls::rect(this, &value);
    return value;
}
Vector3 Camera::CameraViewportToWorldPoint(Vector3 position)
{
    Vector3 world{};
    CameraCalls::viewportToWorldPoint(this, &position, &world);
    return world;
}
Rect Camera::CameraGetPixelRect()
{
    Rect rect{};
    CameraCalls::pixelRect(this, &rect);
    return rect;
}
Ray Camera::CameraScreenPointToRay(Vector3 position)
{
    Ray ray{};
    CameraCalls::screenPointToRay(this, &position, &ray);
    return ray;
}
GameObject* Camera::CameraRaycastTry(Ray ray, float distance, int32_t layerMask)
{
    return CameraCalls::raycastTry(this, &ray, distance, layerMask);
}
GameObject* Camera::CameraRaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return CameraCalls::raycastTry2D(this, &ray, distance, layerMask);
}

GUIElement* GUILayer::GUILayerHitTest(Vector3 screenPosition)
{
    return CameraCalls::hitTest(this, &screenPosition);
}

void Camera::FireOnPreCull(Camera* camera)
{
    if (CameraRenderCallback* handler = preCullCallback)
        handler->Invoke(camera);
}
void Camera::FireOnPreRender(Camera* camera)
{
    if (CameraRenderCallback* handler = preRenderCallback)
        handler->Invoke(camera);
}
void Camera::FireOnPostRender(Camera* camera)
{
    if (CameraRenderCallback* handler = postRenderCallback)
        handler->Invoke(camera);
}

void CameraRenderCallback::DefineClass(ro2ded::ClassBuilder<CameraRenderCallback>& c)
{
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "CameraRenderCallback");
}

void Camera::DefineClass(ro2ded::ClassBuilder<Camera>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Camera")
        .Parent<Behaviour>()
        .Constructor<>()
        .StaticField("preCullCallback", &Camera::preCullCallback)
        .StaticField("preRenderCallback", &Camera::preRenderCallback)
        .StaticField("postRenderCallback", &Camera::postRenderCallback)
        .Method("FireOnPreCull", &Camera::FireOnPreCull)
        .Method("FireOnPreRender", &Camera::FireOnPreRender)
        .Method("FireOnPostRender", &Camera::FireOnPostRender)
        .Method("get_allCamerasCount", &Camera::get_allCamerasCount)
        .Method("GetAllCameras", &Camera::GetAllCameras)
        .Method("get_targetTexture", &Camera::get_targetTexture)
        .Method("get_targetDisplay", &Camera::get_targetDisplay)
        .Method("get_eventMask", &Camera::get_eventMask)
        .Method("get_cullingMask", &Camera::get_cullingMask)
        .Method("get_nearClipPlane", &Camera::get_nearClipPlane)
        .Method("get_farClipPlane", &Camera::get_farClipPlane)
        .Method("get_clearFlags", &Camera::get_clearFlags)
        .Method("get_pixelRect", &Camera::CameraGetPixelRect)
        .Method("get_main", &Camera::get_main)
        .Method("get_orthographic", &Camera::get_orthographic)
        .Method("get_orthographicSize", &Camera::get_orthographicSize)
        .Method("get_rect", &Camera::CameraGetRect)
        .Method("ViewportToWorldPoint", &Camera::CameraViewportToWorldPoint)
        .Method("ScreenPointToRay", &Camera::CameraScreenPointToRay)
        .Method("RaycastTry", &Camera::CameraRaycastTry)
        .Method("RaycastTry2D", &Camera::CameraRaycastTry2D);
}
void GUIElement::DefineClass(ro2ded::ClassBuilder<GUIElement>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIElement").Parent<Behaviour>().Abstract();
}
void GUILayer::DefineClass(ro2ded::ClassBuilder<GUILayer>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayer")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("HitTest", &GUILayer::GUILayerHitTest);
}
} // namespace DazazEngine
