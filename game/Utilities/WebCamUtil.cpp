/*
 * Reads the camera list once and answers from it whether a camera exists and which one to open.
 * HasCamera and Open both go through GetDevices, so they see the same list.
 */
#include "game/Utilities/WebCamUtil.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/WebCamTexture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

// Swaps a null list for an empty one, so callers can use the length directly and the engine is not
// asked again. A camera connected after the first call does not show up.
System::ArrayOf<DazazEngine::WebCamDevice>* WebCamUtil::GetDevices()
{
    if (devices == nullptr)
    {
        devices = DazazEngine::WebCamTexture::get_devices();
        if (devices == nullptr)
            devices = System::ArrayOf<DazazEngine::WebCamDevice>::New(0);
    }
    return devices;
}

bool WebCamUtil::HasCamera()
{
    return GetDevices()->get_Length() > 0;
}

DazazEngine::WebCamTexture* WebCamUtil::Open(int32_t width, int32_t height, bool rearCamera, int32_t fps)
{
    System::ArrayOf<DazazEngine::WebCamDevice>* list = GetDevices();
    const DazazEngine::WebCamDevice* chosen = nullptr;
    // Takes the first match. Without rearCamera that is simply the first device, whichever way it
    // faces.
    for (int32_t i = 0; i < list->get_Length() && chosen == nullptr; ++i)
        if (!rearCamera || !list->Data()[i].WebCamDeviceIsFrontFacing())
            chosen = &list->Data()[i];
    if (chosen == nullptr)
        return nullptr;
    DazazEngine::WebCamTexture* texture = nullptr;
    try
    {
        // If this raises, texture is still null and Open returns null. A later failure returns the
        // texture with the settings made up to then.
        texture = ro2ded::New<DazazEngine::WebCamTexture>(chosen->WebCamDeviceGetName());
        if (width > 0)
            texture->set_requestedWidth(width);
        if (height > 0)
            texture->set_requestedHeight(height);
        texture->set_requestedFPS(static_cast<float>(fps > 0 ? fps : 30));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
    }
    return texture;
}

void WebCamUtil::DefineClass(ro2ded::ClassBuilder<WebCamUtil>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WebCamUtil")
        .Method("GetDevices", &WebCamUtil::GetDevices)
        .Method("HasCamera", &WebCamUtil::HasCamera)
        .Method("Open", &WebCamUtil::Open);
}
