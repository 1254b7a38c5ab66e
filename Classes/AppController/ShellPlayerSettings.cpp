#include "Classes/AppController/ShellPlayerSettings.h"

#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "platform/ios/iPhoneInput.h"

namespace
{
// The back end's API codes in the build settings' list.
int ShellApiFromEngineApi(int engineApi)
{
    switch (engineApi)
    {
    case 16:
        return 4;
    case 11:
        return 3;
    case 8:
        return 2;
    default:
        return 0;
    }
}
} // namespace

void ApplyOrientationSettings(ScreenManager& screen)
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    if (settings == nullptr)
        return;
    screen.ApplyAutorotationSettings();
    // The setting's own numbering: 0 portrait, 1 upside down, 2 landscape
    // right, 3 landscape left, 4 automatic; the shell asks for automatic
    // rotation itself, the engine maps the four fixed ones.
    const int setting = settings->GetDefaultScreenOrientation();
    if (setting == 4)
        screen.SetRequestedOrientation(5);
    else
        screen.SetDefaultOrientation(setting);
}

void ApplyMotionSettings()
{
    if (const PlayerSettings* settings = GetPlayerSettingsPointer())
        iPhoneInput::SetAccelerometerFrequency(settings->GetAccelerometerFrequency());
}

int GetBackgroundBehaviorSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr ? settings->GetIOSAppInBackgroundBehavior() : 0;
}

int ReadRenderingApiCandidates(int capacity, int* candidates)
{
    int written = 0;
    if (const BuildSettings* build = GetBuildSettingsPointer())
    {
        for (SInt32 engineApi : build->GetGraphicsAPIs())
        {
            if (written >= capacity)
                break;
            const int api = ShellApiFromEngineApi(engineApi);
            if (api != 0)
                candidates[written++] = api;
        }
    }
    return written;
}
