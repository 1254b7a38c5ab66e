/*
 * Builds a settings panel from engine UI objects and passes the player's changes on to the
 * scripts. Awake runs Build once, which makes the event system, the canvas, the panel and then its
 * rows from top to bottom. The slider's and the toggle's listeners lead to VolumeChanged and
 * SparksChanged, and both end in CallScript, which calls a script handler by name. Starting values
 * are set before the listeners are added, so building the panel calls no script.
 */
#include "game/Harbour/HarbourSettings.h"

#include <cmath>
#include <string>

#include "game/Harbour/HarbourScreen.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/Font.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/Slider.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/Toggle.h"
#include "managed/engine/UI/VerticalLayoutGroup.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::RectTransform;
using DazazEngine::TextAnchor;
using DazazEngine::Vector2;
using DazazEngine::Vector4;

namespace harbour_settings
{
using namespace DazazEngine::UI;
constexpr const char* kFontName = "DejaVu Sans";
// The heights below add up to the default panelRect height: rows of 24 + 26 + 26 + 32 = 108, three
// gaps of 6 and two paddings of 10 make 146. A change to one of them, or a new row, needs a new
// panel height, also where the scene sets its own.
constexpr int32_t kPadding = 10;
constexpr float kSpacing = 6.0f;
constexpr float kTitleHeight = 24.0f;
constexpr float kRowHeight = 26.0f;
constexpr float kToggleHeight = 32.0f;
constexpr float kHandleWidth = 16.0f;
constexpr float kBoxSize = 28.0f;
constexpr int32_t kTitleFontSize = 22;
constexpr int32_t kLabelFontSize = 18;
constexpr int32_t kRenderModeOverlay = 0;
// The panel's colours: the screen's dark blue backing, a lighter track,
// the button's light blue for what the player moves.
const Color kPanel{0.10f, 0.16f, 0.30f, 0.92f};
const Color kTrack{0.22f, 0.30f, 0.48f, 1.0f};
const Color kFill{0.45f, 0.62f, 1.0f, 1.0f};
const Color kHandle{0.85f, 0.95f, 1.0f, 1.0f};
const Color kText{0.85f, 0.95f, 1.0f, 1.0f};

// A child under a rectangle transform, centred on its parent.
RectTransform* MakeRect(const char* name, RectTransform* parent)
{
    auto* go = ro2ded::New<GameObject>(System::String::New(name));
    go->set_layer(HarbourScreen::kLayer);
    auto* rect = go->AddComponent<RectTransform>();
    // False keeps the local values, so the rectangle is placed relative to its parent instead of
    // holding its world position. A null parent leaves it a root, as the canvas needs.
    if (parent != nullptr)
        rect->SetParent(parent, false);
    return rect;
}

// Stretched over the parent, inset by the margins (left, bottom, right,
// top).
void Stretch(RectTransform* rect, const Vector4& inset)
{
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
    // size, and the position shifts the centre by half the difference of opposite margins. A left
    // margin of 38 in a parent 180 wide gives a width of 142 and a shift of 19, so the right edges
    // still meet. This relies on a centred pivot.
    rect->set_sizeDelta(Vector2{-(inset.x + inset.z), -(inset.y + inset.w)});
    rect->set_anchoredPosition(Vector2{(inset.x - inset.z) * 0.5f, (inset.y - inset.w) * 0.5f});
}

Image* AddImage(RectTransform* rect, const Color& colour)
{
    Image* image = rect->get_gameObject()->AddComponent<Image>();
    image->set_color(colour);
    return image;
}

Text* AddText(RectTransform* rect, DazazEngine::Font* font, int32_t size, const char* text, TextAnchor anchor)
{
    Text* label = rect->get_gameObject()->AddComponent<Text>();
    label->set_font(font);
    label->set_fontSize(size);
    label->set_alignment(anchor);
    label->set_color(kText);
    label->set_horizontalOverflow(1); // one line, however long
    // Text takes no touches: they land on the images, so the toggle is pressed at its box and not
    // at its word.
    label->set_raycastTarget(false);
    label->set_text(System::String::New(text));
    return label;
}

void Prefer(RectTransform* rect, float height)
{
    // The panel's layout group reads this height for the row. Each call adds another
    // LayoutElement, so call it once per rectangle.
    rect->get_gameObject()->AddComponent<LayoutElement>()->set_preferredHeight(height);
}

std::string VolumeText(float steps)
{
    // Rounded rather than truncated, so a float error cannot lose a percent: 7 steps read "70%".
    return "Bell volume " + std::to_string(int(std::lround(steps * 100.0f / float(HarbourSettings::kVolumeSteps)))) +
           "%";
}

void CallScript(const char* function, System::Object* argument)
{
    // A change made before the scripts are ready is logged and dropped, not kept for later.
    if (JsEngineHost::IsReady())
        JsRuntime::callContext().CallJsHandlerByName(0, System::String::New(function), argument, "HarbourSettings");
    else
        GameLog::LogError(
            System::String::New(std::string("HarbourSettings: ") + function + " was called before the scripts ran"));
}
} // namespace harbour_settings

void HarbourSettings::Awake()
{
    // Built on waking, so that the first frame already shows the panel.
    if (!built)
        Build();
}

void HarbourSettings::OnDestroy()
{
    // Only the references are dropped, and built stays true. VolumeChanged tests its label before
    // using it for this reason.
    volume = nullptr;
    volumeLabel = nullptr;
    sparks = nullptr;
}

void HarbourSettings::Build()
{
    namespace hs = harbour_settings;
    using namespace DazazEngine::UI;
    // Set before the check below, so a refused panelRect is reported once and not tried again.
    built = true;
    // Both tests are needed: the first lets a size of 0 through, and a NaN would pass the second,
    // since comparing it with 1 is false.
    if (!IsUsableInterfaceRect(panelRect) || panelRect.z < 1.0f || panelRect.w < 1.0f)
    {
        GameLog::LogError(System::String::New("HarbourSettings: panelRect is not a usable rectangle; the screen "
                                              "shows no settings"));
        return;
    }
    // The event system that hands the screen's touches to the panel's
    // controls.
    GameObject* events = ro2ded::New<GameObject>(System::String::New("SettingsEvents"));
    events->AddComponent<DazazEngine::EventSystems::EventSystem>();
    events->AddComponent<DazazEngine::EventSystems::StandaloneInputModule>();

    RectTransform* canvasRect = hs::MakeRect("SettingsCanvas", nullptr);
    GameObject* canvasObject = canvasRect->get_gameObject();
    canvasObject->AddComponent<DazazEngine::Canvas>()->set_renderMode(hs::kRenderModeOverlay);
    // The raycaster finds which graphic of this canvas a touch hits; without it the event system
    // would have no control to hand the touch to.
    canvasObject->AddComponent<GraphicRaycaster>();
    // One font serves all the texts; AddText gives each its own size.
    DazazEngine::Font* font =
        DazazEngine::Font::FontCreateFromSystemFont(System::String::New(hs::kFontName), hs::kTitleFontSize);

    RectTransform* panel = hs::MakeRect("Settings", canvasRect);
    panel->set_anchoredPosition(Vector2{panelRect.x, panelRect.y});
    panel->set_sizeDelta(Vector2{panelRect.z, panelRect.w});
    hs::AddImage(panel, hs::kPanel);
    auto* group = panel->get_gameObject()->AddComponent<VerticalLayoutGroup>();
    auto* padding = ro2ded::New<DazazEngine::RectOffset>();
    padding->set_left(hs::kPadding);
    padding->set_right(hs::kPadding);
    padding->set_top(hs::kPadding);
    padding->set_bottom(hs::kPadding);
    group->set_padding(padding);
    group->set_spacing(hs::kSpacing);
    // The group sets the rows' sizes: the full width inside the padding (200 - 20 = 180 by
    // default) and each row's preferred height. Without forced expansion in height, spare room
    // stays empty instead of stretching the rows.
    group->set_childControlWidth(true);
    group->set_childControlHeight(true);
    group->set_childForceExpandWidth(true);
    group->set_childForceExpandHeight(false);

    // The layout group stacks children in the order they are parented, so the order of these
    // blocks is the order on screen.
    RectTransform* title = hs::MakeRect("Title", panel);
    hs::AddText(title, font, hs::kTitleFontSize, "Settings", TextAnchor::MiddleCenter);
    hs::Prefer(title, hs::kTitleHeight);

    RectTransform* label = hs::MakeRect("Bell volume label", panel);
    // Written by hand for the starting value, because the slider gets that value before it has a
    // listener to update the label.
    volumeLabel = hs::AddText(label, font, hs::kLabelFontSize, hs::VolumeText(float(kVolumeSteps)).c_str(),
                              TextAnchor::MiddleLeft);
    hs::Prefer(label, hs::kRowHeight);

    // The slider: a track, the fill up to the value and a handle, the
    // handle's slide area as wide as the track so that a touch on it sets
    // the value under the finger.
    RectTransform* sliderRect = hs::MakeRect("Bell volume", panel);
    hs::Prefer(sliderRect, hs::kRowHeight);
    volume = sliderRect->get_gameObject()->AddComponent<Slider>();
    // Later siblings draw over earlier ones: track first, then fill, then handle.
    RectTransform* track = hs::MakeRect("Background", sliderRect);
    // The margins leave a bar 26 - 8 - 8 = 10 pixels high. The fill area takes the same margins so
    // that the fill covers the track exactly.
    hs::Stretch(track, Vector4{0.0f, 8.0f, 0.0f, 8.0f});
    hs::AddImage(track, hs::kTrack);
    RectTransform* fillArea = hs::MakeRect("Fill Area", sliderRect);
    hs::Stretch(fillArea, Vector4{0.0f, 8.0f, 0.0f, 8.0f});
    RectTransform* fill = hs::MakeRect("Fill", fillArea);
    hs::Stretch(fill, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    hs::AddImage(fill, hs::kFill);
    RectTransform* handleArea = hs::MakeRect("Handle Slide Area", sliderRect);
    hs::Stretch(handleArea, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    RectTransform* handle = hs::MakeRect("Handle", handleArea);
    // The slider moves the handle's anchors along the track and stretches them over its height, so
    // a height of 0 here means as high as the slide area.
    handle->set_sizeDelta(Vector2{hs::kHandleWidth, 0.0f});
    volume->set_targetGraphic(hs::AddImage(handle, hs::kHandle));
    volume->set_fillRect(fill);
    volume->set_handleRect(handle);
    volume->set_minValue(0.0f);
    volume->set_maxValue(float(kVolumeSteps));
    volume->set_wholeNumbers(true);
    // The value comes after the range because the slider clamps it: with the default maximum of 1,
    // a value of 10 would be cut to 1.
    volume->set_value(float(kVolumeSteps));
    // Added last, so that setting the starting value does not reach a script that may not be
    // running yet.
    volume->get_onValueChanged()->AddListener(
        DazazEngine::Events::EventActionOf<float>::FromLambda([this](float steps) { VolumeChanged(steps); }));

    // The toggle: a box with its check mark, and its name beside it.
    RectTransform* toggleRect = hs::MakeRect("Sparks", panel);
    hs::Prefer(toggleRect, hs::kToggleHeight);
    sparks = toggleRect->get_gameObject()->AddComponent<Toggle>();
    RectTransform* box = hs::MakeRect("Background", toggleRect);
    box->set_anchorMin(Vector2{0.0f, 0.5f});
    box->set_anchorMax(Vector2{0.0f, 0.5f});
    // Half the box's size puts its left edge on the row's left edge, as the box is anchored at the
    // middle of that side.
    box->set_anchoredPosition(Vector2{hs::kBoxSize * 0.5f, 0.0f});
    box->set_sizeDelta(Vector2{hs::kBoxSize, hs::kBoxSize});
    sparks->set_targetGraphic(hs::AddImage(box, hs::kTrack));
    RectTransform* check = hs::MakeRect("Checkmark", box);
    hs::Stretch(check, Vector4{6.0f, 6.0f, 6.0f, 6.0f});
    // The graphic the toggle shows when on and hides when off. It is assigned before set_isOn so
    // that the mark matches the starting state.
    sparks->graphic = hs::AddImage(check, hs::kFill);
    RectTransform* name = hs::MakeRect("Label", toggleRect);
    // The name starts 10 pixels to the right of the box, at 28 + 10 = 38.
    hs::Stretch(name, Vector4{hs::kBoxSize + 10.0f, 0.0f, 0.0f, 0.0f});
    hs::AddText(name, font, hs::kLabelFontSize, "Sparks", TextAnchor::MiddleLeft);
    sparks->set_isOn(true);
    sparks->onValueChanged->AddListener(
        DazazEngine::Events::EventActionOf<bool>::FromLambda([this](bool on) { SparksChanged(on); }));
}

void HarbourSettings::VolumeChanged(float steps)
{
    // The engine's own test for a usable object; the script is told of the change even when the
    // label is gone.
    if (DazazEngine::Object::ObjectToBool(volumeLabel))
        volumeLabel->set_text(System::String::New(harbour_settings::VolumeText(steps)));
    // Whole steps become a fraction: 7 of 10 is sent as 0.7.
    harbour_settings::CallScript(kVolumeFunction, ro2ded::Box(steps / float(kVolumeSteps)));
}

void HarbourSettings::SparksChanged(bool on)
{
    harbour_settings::CallScript(kSparksFunction, ro2ded::Box(on));
}

void HarbourSettings::DefineClass(ro2ded::ClassBuilder<HarbourSettings>& c)
{
    // VolumeChanged and SparksChanged are not registered, as the lambdas in Build call them
    // directly.
    c.Name(uitoolkit::kAssembly, "", "HarbourSettings")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("panelRect", &HarbourSettings::panelRect)
        .Field("built", &HarbourSettings::built, ro2ded::kFieldPrivate)
        .Field("volume", &HarbourSettings::volume, ro2ded::kFieldPrivate)
        .Field("volumeLabel", &HarbourSettings::volumeLabel, ro2ded::kFieldPrivate)
        .Field("sparks", &HarbourSettings::sparks, ro2ded::kFieldPrivate)
        .Method("Awake", &HarbourSettings::Awake)
        .Method("OnDestroy", &HarbourSettings::OnDestroy);
}
