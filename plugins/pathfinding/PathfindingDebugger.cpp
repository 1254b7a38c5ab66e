/*
 * Shows memory, frame rate and path pool figures in a text box and draws two graphs of recent
 * frames. Start allocates two rings, Update fills them by frame number and draws the graph lines,
 * and OnGUI draws the text and the graph's scale labels. Update and OnGUI share the counters and
 * the sample ring, and both scale through RangeOf and Fraction, so labels and lines agree. In play
 * mode Start must come before Update, which raises an error on a missing ring; OnGUI copes without
 * one.
 */
#include "plugins/pathfinding/PathfindingDebugger.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointToPointPath.h"

namespace Pathfinding
{
namespace debugger_overlay
{
// Used both for the box and for measuring the text height; the two must agree or wrapped text
// would not fit its box.
constexpr float kBoxWidth = 310.0f;
constexpr int32_t kLabelWidth = 25;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// The slot of a ring for a frame; an empty ring (a length of 0 set before
// start) has none and fails the frame with an index error.
int32_t RingSlot(int32_t frame, int32_t length)
{
    // Has to precede the remainder below, since dividing by zero is undefined in C++.
    if (length <= 0)
        ro2ded::RaiseIndexOutOfRangeException("The debugger's rings need at least one entry.");
    // With 200 entries, frame 605 lands in slot 5, overwriting what frame 405 left there.
    return frame % length;
}

std::string Format(const char* format, double value)
{
    // snprintf cuts longer output to 63 characters and the terminator. An infinite value prints as
    // "inf".
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// label padded on the right with spaces to the label column.
void Padded(System::Text::StringBuilder* text, const std::string& label)
{
    // "Peak allocated" has 14 characters and gets 11 spaces. The length is counted in UTF-8 bytes,
    // so a label with other than ASCII characters would get too few. A label of 25 bytes or more
    // is neither cut nor padded.
    std::string padded = label;
    if (padded.size() < static_cast<size_t>(kLabelWidth))
        padded.append(static_cast<size_t>(kLabelWidth) - padded.size(), ' ');
    text->Append(S(padded));
}

float Fraction(float value, float low, float high)
{
    // A value of 75 between 50 and 100 gives 0.5. The test below is written as a negation so that
    // NaN, which fails every comparison, also ends at 0.
    const float f = (value - low) / (high - low);
    // Equal samples give 0 / 0: drawn at the bottom.
    if (!(f >= 0.0f))
        return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

// Minima start at infinity so that the first sample replaces them. For an empty ring they stay
// infinite with maxima of 0, and Fraction then turns the resulting NaN into 0.
struct Range
{
    float memoryMin = std::numeric_limits<float>::infinity(), memoryMax = 0.0f;
    float rateMin = std::numeric_limits<float>::infinity(), rateMax = 0.0f;
};

// Reads the whole ring, including slots that no frame has written yet.
Range RangeOf(System::ArrayOf<GraphSample>* samples)
{
    Range r;
    for (int32_t i = 0; i < samples->get_Length(); ++i)
    {
        const GraphSample& s = samples->At(i);
        r.memoryMin = std::fmin(r.memoryMin, s.memory);
        r.memoryMax = std::fmax(r.memoryMax, s.memory);
        r.rateMin = std::fmin(r.rateMin, s.frameRate);
        r.rateMax = std::fmax(r.rateMax, s.frameRate);
    }
    return r;
}

// Plain functions without arguments, because the delegates made in the PathfindingDebugger
// constructor wrap a function pointer.
int32_t PointPathsPooled()
{
    return PathPool::PooledCount(ro2ded::ClassOf<PointToPointPath>());
}
int32_t PointPathsCreated()
{
    return PathPool::CreatedCount(ro2ded::ClassOf<PointToPointPath>());
}
} // namespace debugger_overlay

void GraphSample::DefineClass(ro2ded::ClassBuilder<GraphSample>& c)
{
    // The slash gives the managed name of a nested type, although the C++ struct is not nested.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathfindingDebugger/GraphSample")
        .Field("frameRate", &GraphSample::frameRate)
        .Field("memory", &GraphSample::memory);
}

void PoolCountCallback::DefineClass(ro2ded::ClassBuilder<PoolCountCallback>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "PoolCountCallback");
}

// Print invokes both delegates unchecked, so neither may be null.
PoolStatsLine::PoolStatsLine(System::String* name, PoolCountCallback* pooledCount, PoolCountCallback* createdCount)
    : name(name), pooledCount(pooledCount), createdCount(createdCount)
{
}

void PoolStatsLine::Print(System::Text::StringBuilder* text)
{
    // A type of which no path was ever made gets no line at all, not "0/0". Otherwise the line
    // begins with its own line break and ends like "3/10", pooled before created.
    const int32_t created = createdCount->Invoke();
    if (created <= 0)
        return;
    text->Append(debugger_overlay::S("\n"));
    debugger_overlay::Padded(text, "  Pooled " + ro2ded::ToUtf8(name));
    // Each count takes the pool's lock separately, so with other threads at work the two numbers
    // can belong to slightly different moments.
    text->Append(pooledCount->Invoke());
    text->Append(debugger_overlay::S("/"));
    text->Append(created);
}

void PoolStatsLine::DefineClass(ro2ded::ClassBuilder<PoolStatsLine>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathfindingDebugger/PoolStatsLine")
        .Field("name", &PoolStatsLine::name)
        .Field("pooledCount", &PoolStatsLine::pooledCount)
        .Field("createdCount", &PoolStatsLine::createdCount)
        .Method("Print", &PoolStatsLine::Print);
}

PathfindingDebugger::PathfindingDebugger() : text(ro2ded::New<System::Text::StringBuilder>())
{
    // Made once per process and shared by every overlay.
    static PoolCountCallback* pooled = PoolCountCallback::ForNativeFunction(&debugger_overlay::PointPathsPooled);
    static PoolCountCallback* created = PoolCountCallback::ForNativeFunction(&debugger_overlay::PointPathsCreated);
    // Showing another path type takes a larger array here and a pair of count functions like the
    // two for PointToPointPath.
    poolLines = System::ArrayOf<PoolStatsLine*>::New(1);
    poolLines->At(0) = ro2ded::New<PoolStatsLine>(debugger_overlay::S("point path"), pooled, created);
}

bool PathfindingDebugger::Showing()
{
    // visibleWhenNotPlaying only extends the overlay to edit mode; with visible off nothing shows
    // in either mode.
    return visible && (DazazEngine::Application::get_isPlaying() || visibleWhenNotPlaying);
}

void PathfindingDebugger::Start()
{
    // OnGUI places everything by explicit rectangles, so the layout pass isn't needed.
    set_useGUILayout(false);
    // The ring lengths are read only in Start; changing frameRateWindow or sampleCount later has
    // no effect on existing rings.
    frameRates = System::ArrayOf<float>::New(frameRateWindow);
    // A camera on the same object wins over the main camera. If neither exists, Update still
    // samples but draws no graph.
    camera = GetComponent<DazazEngine::Camera>();
    if (!DazazEngine::Object::ObjectToBool(camera))
        camera = DazazEngine::Camera::get_main();
    samples = System::ArrayOf<GraphSample>::New(sampleCount);
    // Fills the window with the current rate, so slots not yet written don't distort the lowest
    // figure: a first frame of 0.02 s puts 50 everywhere.
    const float rate = 1.0f / DazazEngine::Time::get_deltaTime();
    for (int32_t i = 0; i < frameRates->get_Length(); ++i)
        frameRates->At(i) = rate;
}

void PathfindingDebugger::Update()
{
    if (!Showing())
        return;
    const bool playing = DazazEngine::Application::get_isPlaying();
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    const float frameTime = DazazEngine::Time::get_deltaTime();

    const float collections = static_cast<float>(System::GC::CollectionCount(0));
    if (collections != lastCollectCount)
    {
        lastCollectCount = collections;
        // Must be worked out before lastCollectTime is overwritten: collections at 12.0 s and 20.5
        // s give 8.5.
        collectInterval = now - lastCollectTime;
        lastCollectTime = now;
        deltaTimeAtCollect = frameTime;
        // allocated still holds the figure from the previous update here, that is, from before the
        // collection. Refreshing it above this block would record the lower amount left
        // afterwards.
        allocatedBeforeCollect = allocated;
    }
    // The false argument asks for the current figure without forcing a collection.
    allocated = static_cast<int32_t>(System::GC::GetTotalMemory(false));
    if (allocated > peakAllocated)
        peakAllocated = allocated;

    // Samples about three times a second in play mode, and on every call outside it.
    if (now - lastSampleTime > 0.3f || !playing)
    {
        // Growth in bytes between two samples, not scaled to a second: going from 40,000,000 to
        // 43,000,000 is shown as 3.0 MB.
        const int32_t grown = allocated - lastSampleAlloc;
        lastSampleAlloc = allocated;
        lastSampleTime = now;
        sampledDeltaTime = frameTime;
        // A drop at a collection keeps the last rate.
        if (grown >= 0)
            allocRate = grown;
    }

    if (!playing)
        return;
    const int32_t frame = DazazEngine::Time::get_frameCount();
    // A ring that Start could not make (a negative length) fails the frame
    // with a managed error rather than a native fault.
    ro2ded::NullCheck(frameRates);
    ro2ded::NullCheck(samples);
    // A zero frame time is stored as infinity, which the search for the lowest rate passes over.
    frameRates->At(debugger_overlay::RingSlot(frame, frameRates->get_Length())) =
        frameTime == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / frameTime;
    GraphSample& sample = samples->At(debugger_overlay::RingSlot(frame, samples->get_Length()));
    // Here a vanishing frame time becomes 0 instead, since an infinite maximum would press the
    // whole rate graph flat.
    sample.frameRate = frameTime < DazazEngine::Mathf::Epsilon() ? 0.0f : 1.0f / frameTime;
    sample.memory = static_cast<float>(allocated);

    // Tested only after the rings are written, so history keeps growing while the graphs are
    // hidden.
    if (!DazazEngine::Object::ObjectToBool(camera) || !showGraphs)
        return;
    const float pixelWidth = static_cast<float>(camera->get_pixelWidth());
    // Replaces graphWidth on each drawn frame, so a value set from outside doesn't last.
    graphWidth = pixelWidth * 0.8f;
    const debugger_overlay::Range range = debugger_overlay::RangeOf(samples);
    // Maps the unit square to screen pixels, scaling first and moving second. On a 1000 pixel wide
    // camera the graph is 800 wide, and x = 0.5 becomes 0.5 * 800 + 100 = 500. The z of 1 puts the
    // points one unit in front of the camera.
    DazazEngine::Matrix4x4 m = DazazEngine::Matrix4x4::Matrix4x4Multiply(
        DazazEngine::Matrix4x4::Matrix4x4Translate({(pixelWidth - graphWidth) * 0.5f, graphOffset, 1.0f}),
        DazazEngine::Matrix4x4::Matrix4x4Scale({graphWidth, graphHeight, 1.0f}));
    // Can't be 0 here: RingSlot has already raised for an empty ring.
    const int32_t count = samples->get_Length();
    const int32_t newest = frame % count;
    // Slots keep a fixed place, so the picture doesn't scroll; the gap after the newest sample
    // travels to the right and starts again at the left.
    for (int32_t j = 0; j < count - 1; ++j)
    {
        // The newest sample is not joined to the oldest.
        if (j == newest)
            continue;
        const float x1 = static_cast<float>(j) / static_cast<float>(count);
        const float x2 = static_cast<float>(j + 1) / static_cast<float>(count);
        const GraphSample& a = samples->At(j);
        const GraphSample& b = samples->At(j + 1);
        DrawGraphLine(m, x1, x2, debugger_overlay::Fraction(a.memory, range.memoryMin, range.memoryMax),
                      debugger_overlay::Fraction(b.memory, range.memoryMin, range.memoryMax),
                      DazazEngine::Color::blue());
        DrawGraphLine(m, x1, x2, debugger_overlay::Fraction(a.frameRate, range.rateMin, range.rateMax),
                      debugger_overlay::Fraction(b.frameRate, range.rateMin, range.rateMax),
                      DazazEngine::Color::green());
    }
}

void PathfindingDebugger::DrawGraphLine(DazazEngine::Matrix4x4 m, float x1, float x2, float y1, float y2,
                                        DazazEngine::Color colour)
{
    // Checked here as well as in Update because the method is also registered by name and can be
    // called on its own.
    ro2ded::NullCheck(camera);
    const DazazEngine::Vector3 p1 = camera->CameraScreenToWorldPoint(m.Matrix4x4MultiplyPoint3x4({x1, y1, 0.0f}));
    const DazazEngine::Vector3 p2 = camera->CameraScreenToWorldPoint(m.Matrix4x4MultiplyPoint3x4({x2, y2, 0.0f}));
    DazazEngine::Debug::DebugDrawLine(p1, p2, colour);
}

void PathfindingDebugger::Cross(DazazEngine::Vector3 point)
{
    ro2ded::NullCheck(camera);
    // Takes the point from camera space to world space; the arms then run 0.2 to each side along
    // the world's x and y axes.
    const DazazEngine::Vector3 p = camera->CameraGetCameraToWorldMatrix().Matrix4x4MultiplyPoint3x4(point);
    const DazazEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    DazazEngine::Debug::DebugDrawLine({p.x, p.y - 0.2f, p.z}, {p.x, p.y + 0.2f, p.z}, red);
    DazazEngine::Debug::DebugDrawLine({p.x - 0.2f, p.y, p.z}, {p.x + 0.2f, p.y, p.z}, red);
}

void PathfindingDebugger::RebuildText(float now)
{
    using debugger_overlay::Format;
    using debugger_overlay::Padded;
    using debugger_overlay::S;
    lastTextTime = now;
    // The height of 0 is filled in by OnGUI once the text can be measured. A changed screenTop
    // shows at the next rebuild.
    boxRect = DazazEngine::Rect::RectConstruct(5.0f, static_cast<float>(screenTop), debugger_overlay::kBoxWidth, 0.0f);
    text->Clear();
    const GraphFileVersion version = AstarPath::Version();
    text->Append(S("Pathfinding debugger\nVersion " + std::to_string(version.major) + "." +
                   std::to_string(version.minor) + "." + std::to_string(version.build)));
    // Figures are in millions of bytes, so 52,428,800 bytes reads 52.4 MB.
    if (showMemory)
    {
        text->Append(S("\n\n"));
        Padded(text, "Currently allocated");
        text->Append(S(Format("%.1f MB\n", allocated / 1000000.0)));
        Padded(text, "Peak allocated");
        text->Append(S(Format("%.1f MB\n", peakAllocated / 1000000.0)));
        Padded(text, "Last collect peak");
        text->Append(S(Format("%.1f MB\n", allocatedBeforeCollect / 1000000.0)));
        Padded(text, "Allocation rate");
        text->Append(S(Format("%.1f MB\n", allocRate / 1000000.0)));
        Padded(text, "Collection frequency");
        text->Append(S(Format("%.2f", collectInterval) + " s\n"));
        Padded(text, "Last collect fps");
        text->Append(S(Format("%.1f", 1.0 / deltaTimeAtCollect) + " (" + Format("%.3f", deltaTimeAtCollect) + " s)"));
    }
    if (showFrameRate)
    {
        text->Append(S("\n\n"));
        Padded(text, "FPS");
        // Uses the frame time kept by the periodic sample in Update, not that of the current
        // frame, which steadies the number.
        text->Append(S(Format("%.1f", 1.0 / sampledDeltaTime) + "\n"));
        float lowest = std::numeric_limits<float>::infinity();
        // The ring is missing until Start has run, for instance in edit mode; the text then shows
        // "inf" over the last 0 frames.
        for (int32_t i = 0; frameRates != nullptr && i < frameRates->get_Length(); ++i)
            lowest = std::fmin(lowest, frameRates->At(i));
        Padded(text, "Lowest fps (last " + std::to_string(frameRates != nullptr ? frameRates->get_Length() : 0) + ")");
        text->Append(S(Format("%.0f", lowest)));
    }
    if (showPathPools)
    {
        text->Append(S("\n"));
        if (!DazazEngine::Object::ObjectToBool(AstarPath::active))
            text->Append(S("\nNo pathfinding manager is active"));
        else
        {
            text->Append(S("\nPool sizes (pooled/created)"));
            for (int32_t i = 0; i < poolLines->get_Length(); ++i)
                poolLines->At(i)->Print(text);
        }
    }
    // OnGUI draws this string until the next rebuild.
    cachedText = text->ToString();
}

void PathfindingDebugger::OnGUI()
{
    if (!Showing())
        return;
    const bool playing = DazazEngine::Application::get_isPlaying();
    if (style == nullptr)
    {
        style = ro2ded::New<DazazEngine::GUIStyle>();
        style->get_normal()->set_textColor({1.0f, 1.0f, 1.0f, 1.0f});
        style->set_padding(DazazEngine::RectOffset::RectOffsetConstruct(5, 5, 5, 5));
    }
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    // Rebuilds on the first draw, every half second in play mode, and on each call outside it.
    if (now - lastTextTime > 0.5f || cachedText == nullptr || !playing)
        RebuildText(now);
    // textSize takes effect only together with a font. Both must be set before the height is
    // measured below.
    if (DazazEngine::Object::ObjectToBool(textFont))
    {
        style->set_font(textFont);
        style->set_fontSize(textSize);
    }
    boxRect.m_Height = style->CalcHeight(DazazEngine::GUIContent::Temp(cachedText), debugger_overlay::kBoxWidth);
    DazazEngine::GUI::Box(boxRect, debugger_overlay::S(""));
    DazazEngine::GUI::Label(boxRect, cachedText, style);
    // samples is null until Start has run, so the scale labels are left out until then.
    if (!showGraphs || samples == nullptr)
        return;

    const debugger_overlay::Range range = debugger_overlay::RangeOf(samples);
    const float screenHeight = static_cast<float>(DazazEngine::Screen::get_height());
    auto label = [&](float x, float value, float low, float high, const std::string& caption)
    {
        // The graph is measured from the bottom of the screen and the GUI from the top, so the
        // height is flipped. With a screen of 1080, an offset of 50 and a height of 100, the top
        // value has level 150; its label starts at 920 and, being 20 tall, is centred on 930.
        const float level = graphOffset + graphHeight * debugger_overlay::Fraction(value, low, high);
        DazazEngine::GUI::Label(DazazEngine::Rect::RectConstruct(x, screenHeight - level - 10.0f, 100.0f, 20.0f),
                                debugger_overlay::S(caption));
    };
    // Tints the labels to match the memory line. It follows the box and text because the colour
    // applies to later GUI calls.
    DazazEngine::GUI::set_color(DazazEngine::Color::blue());
    for (float memory : {range.memoryMax, range.memoryMin})
    {
        // Rounds to tenths of a megabyte: 52,449,999 bytes becomes 524 steps, shown as 52.4 MB.
        // The label is placed at the rounded value, and Fraction clamps it if rounding steps
        // outside the range.
        const float steps = std::nearbyint(memory / 100000.0f);
        label(5.0f, steps * 100000.0f, range.memoryMin, range.memoryMax,
              debugger_overlay::Format("%.1f MB", steps / 10.0));
    }
    DazazEngine::GUI::set_color(DazazEngine::Color::green());
    for (float rate : {range.rateMax, range.rateMin})
    {
        // A maximum of 59.6 is captioned 60 fps and held at the graph's top edge.
        const float whole = std::nearbyint(rate);
        label(55.0f, whole, range.rateMin, range.rateMax, debugger_overlay::Format("%.0f fps", whole));
    }
}

void PathfindingDebugger::DefineClass(ro2ded::ClassBuilder<PathfindingDebugger>& c)
{
    // The registered names are separate strings, so renaming a C++ member leaves them as they are.
    // The attribute is given as a function that creates it on request.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathfindingDebugger")
        .Parent<DazazEngine::MonoBehaviour>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<DazazEngine::ComponentMenuAttribute>(System::String::New("Pathfinding/Debugger")); })
        .Constructor<>()
        .Field("screenTop", &PathfindingDebugger::screenTop)
        .Field("visible", &PathfindingDebugger::visible)
        .Field("visibleWhenNotPlaying", &PathfindingDebugger::visibleWhenNotPlaying)
        .Field("showFrameRate", &PathfindingDebugger::showFrameRate)
        .Field("showPathPools", &PathfindingDebugger::showPathPools)
        .Field("showMemory", &PathfindingDebugger::showMemory)
        .Field("showGraphs", &PathfindingDebugger::showGraphs)
        .Field("sampleCount", &PathfindingDebugger::sampleCount)
        .Field("textFont", &PathfindingDebugger::textFont)
        .Field("textSize", &PathfindingDebugger::textSize)
        .Field("graphWidth", &PathfindingDebugger::graphWidth)
        .Field("graphHeight", &PathfindingDebugger::graphHeight)
        .Field("graphOffset", &PathfindingDebugger::graphOffset)
        .Method("Start", &PathfindingDebugger::Start)
        .Method("Update", &PathfindingDebugger::Update)
        .Method("OnGUI", &PathfindingDebugger::OnGUI)
        .Method("DrawGraphLine", &PathfindingDebugger::DrawGraphLine)
        .Method("Cross", &PathfindingDebugger::Cross);
}
} // namespace Pathfinding
