#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
namespace Text
{
struct StringBuilder;
}
} // namespace System

namespace DazazEngine
{
struct Camera;
struct Font;
struct GUIStyle;
} // namespace DazazEngine

namespace Pathfinding
{
// One frame of the graphs: its frame rate (0 for a frame shorter than the
// float epsilon) and the managed bytes in use.
struct GraphSample
{
    float frameRate = 0.0f;
    float memory = 0.0f;

    static void DefineClass(ro2ded::ClassBuilder<GraphSample>& c);
};

struct PoolCountCallback : ro2ded::DelegateType<PoolCountCallback, int32_t()>
{
    static void DefineClass(ro2ded::ClassBuilder<PoolCountCallback>& c);
};

// The pool counters of one path type, as a line of the overlay.
struct PoolStatsLine : System::Object
{
    System::String* name = nullptr;
    PoolCountCallback* pooledCount = nullptr;
    PoolCountCallback* createdCount = nullptr;

    PoolStatsLine(System::String* name, PoolCountCallback* pooledCount, PoolCountCallback* createdCount);
    // Nothing for a type of which no path was made.
    void Print(System::Text::StringBuilder* text);

    static void DefineClass(ro2ded::ClassBuilder<PoolStatsLine>& c);
};

// Run-time statistics in a text box of the immediate-mode GUI (memory and
// collections, frame rate, path pool counters), and optional line graphs of
// memory and frame rate just in front of the camera.
struct PathfindingDebugger : DazazEngine::MonoBehaviour
{
    int32_t screenTop = 5;
    bool visible = true;
    bool visibleWhenNotPlaying = false;
    bool showFrameRate = false;
    bool showPathPools = false;
    bool showMemory = false;
    bool showGraphs = false;
    int32_t sampleCount = 200;
    DazazEngine::Font* textFont = nullptr;
    int32_t textSize = 12;
    System::Text::StringBuilder* text = nullptr;
    System::String* cachedText = nullptr;
    float lastTextTime = -999.0f;
    System::ArrayOf<GraphSample>* samples = nullptr;
    float sampledDeltaTime = 1.0f;
    float lastCollectTime = 0.0f;
    float lastCollectCount = 0.0f;
    float collectInterval = 0.0f;
    float deltaTimeAtCollect = 0.0f;
    int32_t allocRate = 0;
    int32_t lastSampleAlloc = 0;
    float lastSampleTime = -9999.0f;
    int32_t allocated = 0;
    int32_t allocatedBeforeCollect = 0;
    int32_t peakAllocated = 0;
    int32_t frameRateWindow = 200;
    System::ArrayOf<float>* frameRates = nullptr;
    DazazEngine::Rect boxRect{};
    DazazEngine::GUIStyle* style = nullptr;
    DazazEngine::Camera* camera = nullptr;
    float graphWidth = 100.0f;
    float graphHeight = 100.0f;
    float graphOffset = 50.0f;
    System::ArrayOf<PoolStatsLine*>* poolLines = nullptr;

    PathfindingDebugger();

    void Start();
    void Update();
    void OnGUI();
    void DrawGraphLine(DazazEngine::Matrix4x4 m, float x1, float x2, float y1, float y2, DazazEngine::Color colour);
    void Cross(DazazEngine::Vector3 point);

    // Assembles the text box's content into cachedText.
    void RebuildText(float now);

    static void DefineClass(ro2ded::ClassBuilder<PathfindingDebugger>& c);

private:
    bool Showing();
};
} // namespace Pathfinding
