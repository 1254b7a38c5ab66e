#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace DazazEngine
{
struct Coroutine;
struct GameObject;
} // namespace DazazEngine

// The on-screen frame-rate counter. The game setting's display mode decides
// whether it shows at start, can be toggled by holding ten fingers down, or
// is forced on.
struct FpsOverlay : DazazEngine::MonoBehaviour
{
    float nextUpdateTime = 0.0f;
    float framesPerSecond = 0.0f;
    int32_t frameCount = 0;
    float elapsed = -1.0f;
    bool shown = false;
    bool holdLatched = false;
    DazazEngine::Coroutine* holdRoutine = nullptr;

    static inline DazazEngine::GameObject* s_HolderObject = nullptr;
    static inline FpsOverlay* s_Instance = nullptr;
    static inline float s_HoldSeconds = 5.0f;

    static constexpr const char* kHolderName = "FpsOverlay";
    static constexpr float kUpdateInterval = 0.25f;
    static constexpr int32_t kHoldFingers = 10;
    static constexpr int32_t kFontSize = 30;

    // The clocks and the input the counter reads; the engine's Time and
    // Input unless a test installs its own.
    struct Readings
    {
        float (*realtimeSinceStartup)();
        float (*deltaTime)();
        bool (*anyKey)();
        int32_t (*touchCount)();
    };
    static inline const Readings* readings = nullptr;
    static const Readings& CurrentReadings();

    // The frame-rate display mode of the game settings, read at every use.
    static int32_t DisplayMode();

    static FpsOverlay* get_Instance();
    void Start();
    void Show();
    void Hide() { shown = false; }
    void OnEnable();
    void OnDisable();
    void Update();
    void OnGUI();
    // The end of the hold: toggles the instance.
    void HoldElapsed();

    static void DefineClass(ro2ded::ClassBuilder<FpsOverlay>& c);

private:
    void CheckHold();
    void StopHold();
};

// Waits the hold time on the real-time clock, then toggles the counter.
struct FpsOverlayHold : System::Object
{
    FpsOverlay* owner = nullptr;
    float deadline = 0.0f;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<FpsOverlayHold>& c);
};
