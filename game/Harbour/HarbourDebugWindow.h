#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct Transform;
}

// The game's debug window: an immediate-mode GUI window in a corner of the
// screen, drawn with the built-in skin, that shows the frame number and
// whether the harbour keeper ("Keeper") walks or stands, from how he moved
// since the frame before.
struct HarbourDebugWindow : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kWindowId = 0x4842;
    static constexpr const char* kKeeperName = "Keeper";
    static constexpr float kTitleHeight = 20.0f;

    // Centre and size in GUI pixels from the screen's top-left corner.
    DazazEngine::Vector4 windowRect{120.0f, 60.0f, 220.0f, 100.0f};
    int32_t frame = 0;
    bool walking = false;
    bool placed = false;
    bool saidNoSkin = false;
    DazazEngine::Vector3 lastPosition{};
    DazazEngine::Transform* keeper = nullptr;

    void Update();
    void OnGUI();
    // The window's contents.
    void DrawContents(int32_t id);

    static void DefineClass(ro2ded::ClassBuilder<HarbourDebugWindow>& c);
};
