/*
 * Changes single settings of a camera passed in by the caller and keeps no state of its own.
 */
#include "game/Motion/CameraTweaks.h"

#include "managed/engine/Camera.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

void CameraTweaks::SetLayerVisible(DazazEngine::Camera* camera, int32_t layer, bool visible)
{
    // Only the low five bits of layer count, so 33 acts as 1. Layer 3 gives bit 8: a mask of 5
    // becomes 13 when shown and 5 again when hidden.
    const int32_t bit = static_cast<int32_t>(1u << (layer & 31));
    ro2ded::NullCheck(camera);
    const int32_t mask = camera->get_cullingMask();
    camera->set_cullingMask(visible ? (mask | bit) : (mask & ~bit));
}

void CameraTweaks::SetFieldOfView(DazazEngine::Camera* camera, float degrees)
{
    // A missing or destroyed camera is ignored here, whereas SetLayerVisible raises on null.
    if (!DazazEngine::Object::ObjectToBool(camera))
        return;
    camera->set_fieldOfView(degrees);
}

void CameraTweaks::DefineClass(ro2ded::ClassBuilder<CameraTweaks>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraTweaks")
        .Method("SetLayerVisible", &CameraTweaks::SetLayerVisible)
        .Method("SetFieldOfView", &CameraTweaks::SetFieldOfView);
}
