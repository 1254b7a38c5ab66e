/*
 * Counts frames over quarter-second windows and draws the average rate as a coloured label. Update
 * reads the display mode each frame and lets the finger hold or mode 3 switch the counter on
 * before it measures; OnGUI draws the last finished figure. The hold is a coroutine object that
 * calls back into its owner once its deadline has passed, and the owner then toggles the shared
 * instance.
 */
#include "game/Utilities/FpsOverlay.h"

#include <string>

#include "game/Core/EnumeratorClass.h"
#include "game/Platform/GameConfig.h"
#include "game/Utilities/GuiLabelSeam.h"
#include "managed/engine/Input.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace fps_overlay
{
const FpsOverlay::Readings kEngineReadings = {
    [] { return DazazEngine::Time::get_realtimeSinceStartup(); },
    [] { return DazazEngine::Time::get_deltaTime(); },
    [] { return DazazEngine::Input::get_anyKey(); },
    [] { return DazazEngine::Input::get_touchCount(); },
};

float Now()
{
    return FpsOverlay::CurrentReadings().realtimeSinceStartup();
}
} // namespace fps_overlay

const FpsOverlay::Readings& FpsOverlay::CurrentReadings()
{
    return readings != nullptr ? *readings : fps_overlay::kEngineReadings;
}

int32_t FpsOverlay::DisplayMode()
{
    return GameConfig::get_debugOverlayMode();
}

FpsOverlay* FpsOverlay::get_Instance()
{
    // Holder and component are tested separately, so a holder that is still alive is reused and
    // only the part that is gone gets made again.
    if (!DazazEngine::Object::ObjectToBool(s_Instance))
    {
        if (!DazazEngine::Object::ObjectToBool(s_HolderObject))
            s_HolderObject = ro2ded::New<DazazEngine::GameObject>(System::String::New(kHolderName));
        s_Instance = s_HolderObject->GetComponent<FpsOverlay>();
        if (!DazazEngine::Object::ObjectToBool(s_Instance))
            s_Instance = s_HolderObject->AddComponent<FpsOverlay>();
    }
    return s_Instance;
}

void FpsOverlay::Start()
{
    // Mode 2 stays hidden here until a hold toggles it, and mode 3 is switched on by Update.
    if (DisplayMode() == 1)
        Show();
}

void FpsOverlay::Show()
{
    shown = true;
    // Opens a new window, so frames counted before the last Hide don't enter the next average. The
    // old framesPerSecond stays on screen until this window closes.
    frameCount = 0;
    elapsed = 0.0f;
    nextUpdateTime = fps_overlay::Now() + kUpdateInterval;
}

void FpsOverlay::OnEnable()
{
    // elapsed is -1 in a new component, so a window has to be opened before Update adds to it and
    // divides by it.
    frameCount = 0;
    elapsed = 0.0f;
    nextUpdateTime = fps_overlay::Now() + kUpdateInterval;
}

void FpsOverlay::OnDisable()
{
    // A pending hold must not toggle the counter after the component is disabled. holdLatched is
    // left as it is, so fingers that stay down don't begin a new hold on their own.
    StopHold();
}

void FpsOverlay::StopHold()
{
    if (holdRoutine != nullptr)
        MonoBehaviourStopCoroutineHandle(holdRoutine);
    holdRoutine = nullptr;
}

void FpsOverlay::Update()
{
    const int32_t mode = DisplayMode();
    if (mode == 1 || mode == 2)
        CheckHold();
    else if (mode == 3)
    {
        // Mode 3 ignores the fingers and switches a hidden counter on again at the next Update.
        if (!shown)
            get_Instance()->Show();
    }
    else
        return;

    if (!shown)
        return;
    elapsed += CurrentReadings().deltaTime();
    frameCount += 1;
    const float now = fps_overlay::Now();
    // The window ends by the real-time clock but is averaged over the summed frame times. With
    // frames of 16 ms, the sixteenth is the first past 0.25 s, and 16 / 0.256 gives 62.5.
    if (now > nextUpdateTime)
    {
        framesPerSecond = static_cast<float>(frameCount) / elapsed;
        frameCount = 0;
        elapsed = 0.0f;
        // Counted from now and not from the old limit, so one long stall gives one long window
        // instead of a run of very short ones.
        nextUpdateTime = now + kUpdateInterval;
    }
}

void FpsOverlay::CheckHold()
{
    const Readings& input = CurrentReadings();
    if (input.anyKey() && input.touchCount() >= kHoldFingers)
    {
        // One press counts once. Without the latch each frame would start a new hold with a later
        // deadline, and no hold would ever run out.
        if (holdLatched)
            return;
        holdLatched = true;
        StopHold();
        auto* hold = ro2ded::New<FpsOverlayHold>();
        hold->owner = this;
        // Fixed when the hold begins: at time 100 with the default 5 seconds, the toggle comes on
        // the first step at or after 105.
        hold->deadline = fps_overlay::Now() + s_HoldSeconds;
        holdRoutine = MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(hold));
        return;
    }
    // Fewer than ten fingers cancels a hold that hasn't run out and allows the next one.
    holdLatched = false;
    StopHold();
}

void FpsOverlay::HoldElapsed()
{
    FpsOverlay* instance = get_Instance();
    if (shown)
        instance->Hide();
    else
        instance->Show();
}

void FpsOverlay::OnGUI()
{
    // Setting mode 0 hides the label at once without clearing shown, so the counter reappears if
    // the mode returns to 1.
    if (DisplayMode() == 0 || !shown)
        return;
    // An entry of the seam may be null, and its step is then left out.
    const GuiLabelSeam& gui = GuiLabelSeam::Current();
    if (gui.GUILayoutBeginVertical != nullptr)
        gui.GUILayoutBeginVertical();
    if (gui.SetLabelFontSize != nullptr)
        gui.SetLabelFontSize(kFontSize);
    // Red holds up to and including 15, yellow above that up to and including 25, green beyond.
    // The label drops the fraction, so 25.4 reads 25 in green while exactly 25 is yellow.
    DazazEngine::Color colour{1.0f, 0.0f, 0.0f, 1.0f};
    if (framesPerSecond > 25.0f)
        colour = {0.0f, 1.0f, 0.0f, 1.0f};
    else if (framesPerSecond > 15.0f)
        colour = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    if (gui.GUISetColor != nullptr)
        gui.GUISetColor(colour);
    if (gui.GUILayoutLabel != nullptr)
        gui.GUILayoutLabel(System::String::New(std::to_string(static_cast<int32_t>(framesPerSecond))));
    if (gui.GUILayoutEndVertical != nullptr)
        gui.GUILayoutEndVertical();
}

bool FpsOverlayHold::MoveNextImpl()
{
    if (state != 0)
        return false;
    // Returning true with a null current makes the engine step the routine again on the next
    // frame.
    if (fps_overlay::Now() < deadline)
        return true;
    // Set before the callback, so a further step can't toggle again even if the callback throws.
    state = 1;
    owner->HoldElapsed();
    return false;
}

void FpsOverlay::DefineClass(ro2ded::ClassBuilder<FpsOverlay>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FpsOverlay")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("nextUpdateTime", &FpsOverlay::nextUpdateTime, ro2ded::kFieldPrivate)
        .Field("framesPerSecond", &FpsOverlay::framesPerSecond, ro2ded::kFieldPrivate)
        .Field("frameCount", &FpsOverlay::frameCount, ro2ded::kFieldPrivate)
        .Field("elapsed", &FpsOverlay::elapsed, ro2ded::kFieldPrivate)
        .Field("shown", &FpsOverlay::shown, ro2ded::kFieldPrivate)
        .Field("holdLatched", &FpsOverlay::holdLatched, ro2ded::kFieldPrivate)
        .StaticField("s_HoldSeconds", &FpsOverlay::s_HoldSeconds)
        .Method("get_Instance", &FpsOverlay::get_Instance)
        .Method("Start", &FpsOverlay::Start)
        .Method("Show", &FpsOverlay::Show)
        .Method("Hide", &FpsOverlay::Hide)
        .Method("OnEnable", &FpsOverlay::OnEnable)
        .Method("OnDisable", &FpsOverlay::OnDisable)
        .Method("Update", &FpsOverlay::Update)
        .Method("OnGUI", &FpsOverlay::OnGUI);
}

void FpsOverlayHold::DefineClass(ro2ded::ClassBuilder<FpsOverlayHold>& c)
{
    DefineEnumeratorClass(c, "FpsOverlayHold");
}
