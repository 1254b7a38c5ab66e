#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
namespace UI
{
struct Slider;
struct Text;
struct Toggle;
} // namespace UI
} // namespace DazazEngine

// The game's settings panel "Settings": a screen-overlay canvas of the
// engine's UI with its own event system, holding a vertical layout group of
// a title, the slider "Bell volume" (tenths, starting full) with a label that
// reads its value, and the toggle "Sparks" (on). The slider hands the
// script's "settingsBellVolume(volume)" the volume from 0 to 1, the toggle
// "settingsSparks(on)".
struct HarbourSettings : DazazEngine::MonoBehaviour
{
    static constexpr const char* kVolumeFunction = "settingsBellVolume";
    static constexpr const char* kSparksFunction = "settingsSparks";
    static constexpr int32_t kVolumeSteps = 10;

    // Centre and size in screen pixels from the screen's centre, y up.
    DazazEngine::Vector4 panelRect{0.0f, 0.0f, 200.0f, 146.0f};
    bool built = false;
    DazazEngine::UI::Slider* volume = nullptr;
    DazazEngine::UI::Text* volumeLabel = nullptr;
    DazazEngine::UI::Toggle* sparks = nullptr;

    void Awake();
    void OnDestroy();
    void VolumeChanged(float steps);
    void SparksChanged(bool on);

    static void DefineClass(ro2ded::ClassBuilder<HarbourSettings>& c);

private:
    void Build();
};
