/*
 * Forwards camera settings from three sources: the active tier settings, the GraphicsSettings
 * object and function pointers in the camera host services. Nothing is kept here between calls.
 * The GraphicsSettings object and the function pointers may be null, and the readers then return a
 * default.
 */
#include "Runtime/Camera/CameraSettingsReads.h"

#include <algorithm>

#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/object/Object.h"

int GetTierRenderingPath()
{
    return GetActiveTierSettings().renderingPath;
}

bool GetTierAllowsHDR()
{
    return GetActiveTierSettings().useHDR;
}

int GetTierHDRMode()
{
    return GetActiveTierSettings().hdrMode;
}

int GetGraphicsSettingsTransparencySortMode()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr ? settings->m_TransparencySortMode : 0;
}

Vector3f GetGraphicsSettingsTransparencySortAxis()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr ? settings->m_TransparencySortAxis : Vector3f(0.0f, 0.0f, 1.0f);
}

bool IsCustomRenderPipelineActive()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    // A stored asset not yet in memory is loaded: it is the pipeline all the same.
    if (settings == nullptr || FindObjectFromInstanceID(settings->GetCustomRenderPipeline()) == nullptr)
        return false;
    bool (*scripting)() = GetCameraHostServices().isScriptingRunning;
    return scripting != nullptr && scripting();
}

int GetQualityMultisampleCount()
{
    if (!GetGraphicsCaps().supportsMultisample)
        return 1;
    int (*qualityAntiAliasing)() = GetCameraHostServices().qualityAntiAliasing;
    // A missing callback or a quality value of 0 gives 1 sample, 4 stays 4, and 16 would come out
    // as 8.
    return std::clamp(qualityAntiAliasing != nullptr ? qualityAntiAliasing() : 0, 1, 8);
}
