#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Renderer;
}

// Flashes its object: every renderer below it found at start is switched
// off and on each Interval seconds, after InitialDelay, until StopBlinking.
struct RendererBlinker : DazazEngine::MonoBehaviour
{
    System::ArrayOf<DazazEngine::Renderer*>* renderers = nullptr;
    float InitialDelay = 0.0f;
    float Interval = 1.0f;

    void Start();
    // Enables every renderer that still exists and forgets them; a running
    // sequence then toggles nothing.
    void StopBlinking();
    // Inverts the enabled flag of each renderer that still exists.
    void ToggleRenderers();

    static void DefineClass(ro2ded::ClassBuilder<RendererBlinker>& c);
};

// The blink sequence as an engine coroutine: one wait for the delay, then a
// toggle and a wait for the interval, for ever.
struct BlinkSequenceIterator : System::Object
{
    RendererBlinker* owner = nullptr;
    System::Object* current = nullptr;
    bool disposed = false;
    // 0 start, 1 after the first wait, 2 looping, -1 finished.
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    // Not supported: raises NotSupportedException.
    void ResetImpl();
    void DisposeImpl();

    static void DefineClass(ro2ded::ClassBuilder<BlinkSequenceIterator>& c);
};

// Values that depend on the game's quality level: at level 4 each operation
// answers a fixed value (no limit, full value or off), at other levels the
// value it is given.
struct QualityOverride : System::Object
{
    static constexpr int32_t kFixedLevel = 4;

    static int32_t Level();
    static bool AllowsReduction();
    // Sets the engine's global maximum shader LOD.
    static void ApplyShaderLod(int32_t lod);
    static float PickFloatOrMax(float x);
    static bool PickFlag(bool b);
    static float PickFloatOrOne(float x);
    static int32_t PickIntOrZero(int32_t n);

    static void DefineClass(ro2ded::ClassBuilder<QualityOverride>& c);
};
