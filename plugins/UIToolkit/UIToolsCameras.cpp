/*
 * Finds a camera that draws a given layer by testing culling masks in three stages: event cameras,
 * the main camera, then the enabled cameras. The first match ends the search, so list order
 * decides between several candidates.
 */
#include "managed/engine/Camera.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UITools.h"

DazazEngine::Camera* UITools::CameraForLayer(int32_t layer)
{
    // The layer becomes one mask bit: layer 5 gives 32. Masking with 31 keeps the shift defined
    // for any input, so 33 acts as layer 1 and -1 as layer 31.
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    GrowableList<UICamera*>* events = UICamera::List();
    for (int32_t i = 0; i < events->size; ++i)
    {
        UICamera* ev = events->Get(i);
        if (!DazazEngine::Object::ObjectToBool(ev))
            continue;
        DazazEngine::Camera* cam = ev->get_cachedCamera();
        if (DazazEngine::Object::ObjectToBool(cam) && (cam->get_cullingMask() & mask) != 0)
            return cam;
    }
    DazazEngine::Camera* main = DazazEngine::Camera::get_main();
    if (DazazEngine::Object::ObjectToBool(main) && (main->get_cullingMask() & mask) != 0)
        return main;
    const int32_t count = DazazEngine::Camera::get_allCamerasCount();
    if (count <= 0)
        return nullptr;
    System::ArrayOf<DazazEngine::Camera*>* cameras = System::ArrayOf<DazazEngine::Camera*>::New(count);
    DazazEngine::Camera::GetAllCameras(cameras);
    for (DazazEngine::Camera* cam : *cameras)
    {
        if (DazazEngine::Object::ObjectToBool(cam) && cam->get_enabled() && (cam->get_cullingMask() & mask) != 0)
            return cam;
    }
    return nullptr;
}
