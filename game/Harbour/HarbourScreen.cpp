/*
 * Builds the game's interface in code when the component wakes, and reacts to the lamp button.
 * Build checks the configured rectangles before it makes any object, then creates the camera,
 * panel, atlas and font ahead of the widgets that use them. A press runs through ButtonPressed to
 * the counter label, its scale tween, the scripts and the server link, in that order. The link has
 * the notice widgets made after Build through PrepareNotice and switches them with ShowNotice;
 * both return early when the objects they need are absent.
 */
#include "game/Harbour/HarbourScreen.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "game/Harbour/HarbourLink.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIButtonScale.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace harbour_screen
{
// The names MakeAtlas gives its two sprites, and the ones SpriteNamed falls back on when no sprite
// name is configured.
constexpr const char* kButtonSpriteName = "Button";
constexpr const char* kBackingSpriteName = "Backing";
// The system font the labels draw with (found through fontconfig).
constexpr const char* kFontName = "DejaVu Sans";
constexpr int32_t kLabelFontSize = 48;
constexpr int32_t kButtonFontSize = 40;
// The interface camera sits in front of the root, looking along +z.
constexpr float kCameraDistance = 5.0f;
// The label's punch: up to this scale and back within the duration.
constexpr float kPunchScale = 1.35f;
constexpr float kPunchSeconds = 0.3f;
// Margin of the backing sprites around what they carry, in pixels.
constexpr int32_t kBackingMargin = 24;
// The game server's notice: a line across the screen below the counter.
constexpr float kNoticeWidth = 660.0f;
constexpr float kNoticeHeight = 56.0f;
constexpr int32_t kNoticeFontSize = 34;

// Every object made here goes on the interface layer, the only one the interface camera draws. A
// null parent leaves the object at the top of the scene.
GameObject* MakeChild(const char* name, GameObject* parent)
{
    auto* go = ro2ded::New<GameObject>(System::String::New(name));
    go->set_layer(HarbourScreen::kLayer);
    if (parent != nullptr)
        go->get_transform()->TransformSetParent(parent->get_transform());
    // Set after the parent, because a local position counts from the parent: the child starts
    // exactly on it.
    go->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
    return go;
}

// The rectangle's x and y become the local position, z and w the size; fractions of a size are cut
// off. The grow margin is added on both sides, so a width of 400 with a margin of 24 gives 448.
void Place(UIWidget* widget, const Vector4& rect, int32_t grow, int32_t depth)
{
    widget->get_transform()->TransformSetLocalPosition(Vector3{rect.x, rect.y, 0.0f});
    widget->SetDimensions(int32_t(rect.z) + 2 * grow, int32_t(rect.w) + 2 * grow);
    widget->set_depth(depth);
}

UILabel* AddLabel(GameObject* go, DazazEngine::Font* font, int32_t size, const char* text, Color colour)
{
    UILabel* label = go->AddComponent<UILabel>();
    label->set_dynamicFont(font);
    label->set_fontSize(size);
    label->set_overflowMethod(UILabelOverflow::ShrinkContent);
    label->set_color(colour);
    label->set_text(System::String::New(text));
    return label;
}

// A rising and falling curve: the punch goes out to the tween's end value
// and comes back to where it started.
DazazEngine::AnimationCurve* PunchCurve()
{
    // Each key holds time, value, incoming and outgoing tangent. The value rises from 0 to 1 at
    // half time, where the zero tangents flatten the peak, and falls back to 0 at the end.
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(3);
    keys->Data()[0] = DazazEngine::Keyframe{0.0f, 0.0f, 0.0f, 4.0f};
    keys->Data()[1] = DazazEngine::Keyframe{0.5f, 1.0f, 0.0f, 0.0f};
    keys->Data()[2] = DazazEngine::Keyframe{1.0f, 0.0f, -4.0f, 0.0f};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}
} // namespace harbour_screen

// Build and its helpers cast these floats to int32_t, which is undefined for NaN, infinity and
// values out of range, so they are refused here. Positions may be negative, sizes may not; a size
// of 0 passes and is left to stricter checks elsewhere.
bool IsUsableInterfaceRect(const Vector4& rect)
{
    for (float value : {rect.x, rect.y, rect.z, rect.w})
        if (!std::isfinite(value) || std::fabs(value) > kMaxInterfacePixels)
            return false;
    return rect.z >= 0.0f && rect.w >= 0.0f;
}

// Returns the first problem found as text for the log, or an empty string when the values can be
// used. The finite and range checks come first, so the later comparisons work on ordinary numbers.
std::string UnusableInterfaceValue(const HarbourInterfaceValues& values, int32_t atlasWidth, int32_t atlasHeight)
{
    auto text = [](const char* field, const Vector4& v, const char* what)
    {
        // Text that does not fit the buffer is cut off, not written past its end.
        char line[256];
        std::snprintf(line, sizeof(line), "%s (%g, %g, %g, %g) %s", field, double(v.x), double(v.y), double(v.z),
                      double(v.w), what);
        return std::string(line);
    };
    // The order matters: the loops below pick entries by index, 0 and 2 as the atlas cells, 3 and
    // 4 as the rectangles on the screen.
    const std::pair<const char*, const Vector4*> fields[] = {{"buttonSprite", &values.buttonSprite},
                                                             {"buttonBorder", &values.buttonBorder},
                                                             {"backingSprite", &values.backingSprite},
                                                             {"labelRect", &values.labelRect},
                                                             {"buttonRect", &values.buttonRect}};
    for (const auto& [field, rect] : fields)
        if (!IsUsableInterfaceRect(*rect))
            return text(field, *rect, "is not whole interface pixels within 1073741760 of 0 with a size not negative");
    for (const auto& [field, cell] : {fields[0], fields[2]})
    {
        // An atlas size of 0 means that the size is unknown and skips this check. In a texture 256
        // wide, a cell at x 200 may be at most 56 wide.
        if (atlasWidth > 0 && atlasHeight > 0 &&
            (cell->x < 0.0f || cell->y < 0.0f || cell->x + cell->z > float(atlasWidth) ||
             cell->y + cell->w > float(atlasHeight)))
            return text(field, *cell,
                        ("lies outside the atlas texture (" + std::to_string(atlasWidth) + " x " +
                         std::to_string(atlasHeight) + ")")
                            .c_str());
        // Both sprites share this border, so it must fit each cell. x and z are taken from the
        // width, y and w from the height: a cell 32 wide can carry 12 + 12 but not 20 + 20.
        // Negative z and w were already refused by the first loop.
        const Vector4& border = values.buttonBorder;
        if (border.x < 0.0f || border.y < 0.0f || border.x + border.z > cell->z || border.y + border.w > cell->w)
            return text("buttonBorder", border, (std::string("is wider than the cell of ") + field).c_str());
    }
    // These two become widgets, so they need at least one pixel each way; the first loop let a
    // size of 0 through.
    for (const auto& [field, rect] : {fields[3], fields[4]})
        if (rect->z < 1.0f || rect->w < 1.0f)
            return text(field, *rect, "is smaller than a pixel");
    return std::string();
}

void HarbourScreen::Awake()
{
    // Built on waking, so that the first frame already shows the screen.
    if (!built)
    {
        // Build must come first, because the link has the notice widgets made on the panel that
        // Build creates. Starting the link can hold up waking while it waits for the server.
        Build();
        HarbourLink::StartIfAsked(this);
    }
}

void HarbourScreen::OnDestroy()
{
    // With these cleared, a late press or notice finds null and returns instead of touching
    // widgets that are going away.
    lampsLabel = nullptr;
    button = nullptr;
    noticeLabel = nullptr;
    noticeBacking = nullptr;
}

// Cuts two named sprites out of the one atlas material. Build calls it after the values have been
// checked, which is what keeps the integer casts here in range.
UIAtlas* HarbourScreen::MakeAtlas()
{
    UIAtlas* atlas = harbour_screen::MakeChild("HarbourAtlas", get_gameObject())->AddComponent<UIAtlas>();
    atlas->set_atlasMaterial(atlasMaterial);
    // Returns the new sprite so that the caller can set its border in the same statement.
    auto add = [atlas](const char* name, const Vector4& rect)
    {
        auto* sprite = ro2ded::New<UISpriteData>();
        sprite->name = System::String::New(name);
        sprite->SetRect(int32_t(rect.x), int32_t(rect.y), int32_t(rect.z), int32_t(rect.w));
        atlas->sprites->Add(sprite);
        return sprite;
    };
    add(harbour_screen::kButtonSpriteName, buttonSprite)
        ->SetBorder(int32_t(buttonBorder.x), int32_t(buttonBorder.y), int32_t(buttonBorder.z), int32_t(buttonBorder.w));
    add(harbour_screen::kBackingSpriteName, backingSprite)
        ->SetBorder(int32_t(buttonBorder.x), int32_t(buttonBorder.y), int32_t(buttonBorder.z), int32_t(buttonBorder.w));
    return atlas;
}

// Picks the configured name, or the atlas's own name when none is given. A name the atlas lacks is
// logged, but still returned, so the rest of the screen is built. The atlas must be set before
// this is called.
System::String* HarbourScreen::SpriteNamed(System::String* given, const char* atlasName, const char* field)
{
    System::String* name = System::String::IsNullOrEmpty(given) ? System::String::New(atlasName) : given;
    if (atlas->GetSprite(name) == nullptr)
        GameLog::LogErrorWithContext(System::String::New("HarbourScreen on '" +
                                                         ro2ded::ToUtf8(get_gameObject()->get_name()) +
                                                         "': the atlas has no sprite '" + ro2ded::ToUtf8(name) + "' (" +
                                                         field + "); that widget is not drawn"),
                                     this);
    return name;
}

void HarbourScreen::Build()
{
    // Set before the checks, so that a build that gives up is not tried again on another waking.
    built = true;
    // The material is tested before its texture is asked for. A button cell smaller than a pixel
    // counts as no sprite at all.
    if (!DazazEngine::Object::ObjectToBool(atlasMaterial) || buttonSprite.z < 1.0f || buttonSprite.w < 1.0f)
    {
        GameLog::LogError(System::String::New("HarbourScreen: no atlas material or button sprite; the screen "
                                              "shows no interface"));
        return;
    }
    DazazEngine::Texture* texture = atlasMaterial->MaterialGetMainTexture();
    const bool sized = DazazEngine::Object::ObjectToBool(texture);
    // Without a texture the size is passed as 0 by 0, which turns off the check against the
    // atlas's edges but keeps the others.
    const std::string unusable =
        UnusableInterfaceValue(HarbourInterfaceValues{buttonSprite, buttonBorder, backingSprite, labelRect, buttonRect},
                               sized ? texture->get_width() : 0, sized ? texture->get_height() : 0);
    if (!unusable.empty())
    {
        GameLog::LogErrorWithContext(System::String::New("HarbourScreen on '" +
                                                         ro2ded::ToUtf8(get_gameObject()->get_name()) +
                                                         "': " + unusable + "; the screen shows no interface"),
                                     this);
        return;
    }
    GameObject* root = get_gameObject();
    root->set_layer(kLayer);
    root->AddComponent<UIRoot>();

    // The camera sees the interface layer alone and draws over the scene's.
    GameObject* eye = harbour_screen::MakeChild("InterfaceCamera", nullptr);
    // The camera stands 5 units in front of the root and sees from 0.1 to 10, so the interface's
    // plane lies about midway between the clip planes.
    eye->get_transform()->TransformSetPosition(root->get_transform()->TransformGetPosition() +
                                               Vector3{0.0f, 0.0f, -harbour_screen::kCameraDistance});
    auto* camera = eye->AddComponent<DazazEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(2.0f * harbour_screen::kCameraDistance);
    // Keeping the colours leaves the scene visible behind the interface, while clearing depth
    // stops the scene's geometry from hiding it.
    camera->set_clearFlags(3); // depth only
    camera->set_cullingMask(1 << kLayer);
    camera->set_depth(10.0f);
    eye->AddComponent<UICamera>();

    panelObject = harbour_screen::MakeChild("Panel", root);
    panelObject->AddComponent<UIPanel>();
    // The atlas has to be in place before SpriteNamed looks names up in it; PrepareNotice uses
    // both atlas and font again later.
    atlas = MakeAtlas();
    font = DazazEngine::Font::FontCreateFromSystemFont(System::String::New(harbour_screen::kFontName), 48);

    System::String* backingName =
        SpriteNamed(backingSpriteName, harbour_screen::kBackingSpriteName, "backingSpriteName");
    System::String* buttonName = SpriteNamed(buttonSpriteName, harbour_screen::kButtonSpriteName, "buttonSpriteName");
    // The notice's backing, made later, draws the same sprite.
    backingSpriteName = backingName;
    const Color backingColour{0.10f, 0.16f, 0.30f, 1.0f};
    // The counter and the button each get a backing of the same look, larger than the rectangle by
    // the margin on every side.
    for (const Vector4* rect : {&labelRect, &buttonRect})
    {
        UISprite* backing = harbour_screen::MakeChild("Backing", panelObject)->AddComponent<UISprite>();
        backing->set_atlas(atlas);
        backing->set_spriteName(backingName);
        backing->set_drawMode(UISpriteBase::DrawMode::Sliced);
        backing->set_color(backingColour);
        // Depths stack the widgets: backings 0, button 1, counter 2, caption 3; PrepareNotice puts
        // the notice above them at 4 and 5.
        harbour_screen::Place(backing, *rect, harbour_screen::kBackingMargin, 0);
    }

    GameObject* labelObject = harbour_screen::MakeChild("LampsLabel", panelObject);
    lampsLabel = harbour_screen::AddLabel(labelObject, font, harbour_screen::kLabelFontSize, "Lamps 0",
                                          Color{0.85f, 0.95f, 1.0f, 1.0f});
    harbour_screen::Place(lampsLabel, labelRect, 0, 2);

    GameObject* buttonObject = harbour_screen::MakeChild("LampButton", panelObject);
    button = buttonObject->AddComponent<UISprite>();
    button->set_atlas(atlas);
    button->set_spriteName(buttonName);
    button->set_drawMode(UISpriteBase::DrawMode::Sliced);
    harbour_screen::Place(button, buttonRect, 0, 1);
    // The collider has the button's own size, without the backing's margin.
    buttonObject->AddComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(
        Vector3{buttonRect.z, buttonRect.w, 1.0f});
    // The toolkit's effects: the pressed colour and scale tween in and out.
    UIButton* effects = buttonObject->AddComponent<UIButton>();
    effects->colourTarget = buttonObject;
    effects->pressedColour = Color{0.45f, 0.62f, 1.0f, 1.0f};
    buttonObject->AddComponent<UIButtonScale>()->pressedValue = Vector3{1.08f, 1.08f, 1.0f};
    // The callback holds a plain pointer to this screen and passes on presses and releases alike;
    // ButtonPressed sorts them out.
    UIEventListener::Get(buttonObject)->onPress =
        UIEventListener::BoolDelegate::FromLambda([this](GameObject*, bool pressed) { ButtonPressed(pressed); });

    UILabel* caption =
        harbour_screen::AddLabel(harbour_screen::MakeChild("Caption", buttonObject), font,
                                 harbour_screen::kButtonFontSize, "Light the lamp", Color{0.04f, 0.08f, 0.16f, 1.0f});
    // The left border's width is taken off twice to keep the text clear of the button's edges: a
    // button 300 wide with a border of 16 leaves 268.
    caption->SetDimensions(int32_t(buttonRect.z) - 2 * int32_t(buttonBorder.x), int32_t(buttonRect.w));
    caption->set_depth(3);
}

void HarbourScreen::ButtonPressed(bool pressed)
{
    // A release is ignored, so one push counts once. The label is null when the build gave up or
    // the screen has been destroyed.
    if (!pressed || !DazazEngine::Object::ObjectToBool(lampsLabel))
        return;
    ++lamps;
    lampsLabel->set_text(System::String::New("Lamps " + std::to_string(lamps)));
    GameObject* labelObject = lampsLabel->get_gameObject();
    // A press within the 0.3 seconds of the last punch finds the label still enlarged; this puts
    // it back to rest first.
    labelObject->get_transform()->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    TweenScale* punch = TweenScale::Begin(labelObject, harbour_screen::kPunchSeconds,
                                          Vector3{harbour_screen::kPunchScale, harbour_screen::kPunchScale, 1.0f});
    if (punch != nullptr)
    {
        // The start is fixed at 1, so the curve carries the label out to 1.35 at about 0.15
        // seconds and back to exactly 1, however quickly presses follow each other.
        punch->from = Vector3{1.0f, 1.0f, 1.0f};
        punch->animationCurve = harbour_screen::PunchCurve();
    }
    // If the scripts are not ready, the press still counts on the label and still goes to the
    // server; only the scripts miss it.
    if (JsEngineHost::IsReady())
        JsRuntime::callContext().CallJsHandlerByName(0, System::String::New(kPressedFunction), ro2ded::Box(lamps),
                                                     "HarbourScreen");
    else
        GameLog::LogError(System::String::New("HarbourScreen: the lamp button was pressed before the scripts ran"));
    HarbourLink::LampPressed(lamps);
}

// Needs what Build made: the panel, the atlas, the font and the resolved backing name.
void HarbourScreen::PrepareNotice()
{
    // No panel means that the build gave up. An existing label means that the notice is already
    // there, so a second call makes no duplicate.
    if (!DazazEngine::Object::ObjectToBool(panelObject) || DazazEngine::Object::ObjectToBool(noticeLabel))
        return;
    // Below the lamp counter, across the screen, over a backing of its own;
    // transparent until a notice comes.
    const Vector4 rect{labelRect.x, labelRect.y - labelRect.w - 2.0f * harbour_screen::kBackingMargin - 16.0f,
                       harbour_screen::kNoticeWidth, harbour_screen::kNoticeHeight};
    // The notice's height follows from the counter's: with the label at y 200 and 80 high, y
    // becomes 200 - 80 - 48 - 16 = 56.
    GameObject* holder = harbour_screen::MakeChild("Notice", panelObject);
    noticeBacking = harbour_screen::MakeChild("NoticeBacking", holder)->AddComponent<UISprite>();
    noticeBacking->set_atlas(atlas);
    noticeBacking->set_spriteName(backingSpriteName);
    noticeBacking->set_drawMode(UISpriteBase::DrawMode::Sliced);
    noticeBacking->set_color(Color{0.30f, 0.20f, 0.06f, 0.0f});
    // Half the usual margin: 12 pixels on each side make this backing 684 by 80.
    harbour_screen::Place(noticeBacking, rect, harbour_screen::kBackingMargin / 2, 4);
    noticeLabel = harbour_screen::AddLabel(harbour_screen::MakeChild("NoticeLabel", holder), font,
                                           harbour_screen::kNoticeFontSize, "", Color{1.0f, 0.92f, 0.6f, 0.0f});
    harbour_screen::Place(noticeLabel, rect, 0, 5);
}

// Null hides the notice. The widgets are kept and only made transparent, so the next notice needs
// no new objects.
void HarbourScreen::ShowNotice(System::String* text)
{
    if (!DazazEngine::Object::ObjectToBool(noticeLabel) || !DazazEngine::Object::ObjectToBool(noticeBacking))
        return;
    const float alpha = text != nullptr ? 1.0f : 0.0f;
    // When hiding, the old text stays in the label, unseen at alpha 0.
    if (text != nullptr)
        noticeLabel->set_text(text);
    noticeLabel->WidgetSetAlpha(alpha);
    noticeBacking->WidgetSetAlpha(alpha);
}

// Describes the class to the runtime under fixed names, which do not follow when a C++ member is
// renamed. The rectangles, the material and the sprite names are left public; what Build and the
// presses fill in is marked private.
void HarbourScreen::DefineClass(ro2ded::ClassBuilder<HarbourScreen>& c)
{
    c.Name(uitoolkit::kAssembly, "", "HarbourScreen")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("atlasMaterial", &HarbourScreen::atlasMaterial)
        .Field("buttonSprite", &HarbourScreen::buttonSprite)
        .Field("buttonBorder", &HarbourScreen::buttonBorder)
        .Field("buttonSpriteName", &HarbourScreen::buttonSpriteName)
        .Field("backingSpriteName", &HarbourScreen::backingSpriteName)
        .Field("backingSprite", &HarbourScreen::backingSprite)
        .Field("labelRect", &HarbourScreen::labelRect)
        .Field("buttonRect", &HarbourScreen::buttonRect)
        .Field("lamps", &HarbourScreen::lamps, ro2ded::kFieldPrivate)
        .Field("built", &HarbourScreen::built, ro2ded::kFieldPrivate)
        .Field("lampsLabel", &HarbourScreen::lampsLabel, ro2ded::kFieldPrivate)
        .Field("button", &HarbourScreen::button, ro2ded::kFieldPrivate)
        .Field("noticeLabel", &HarbourScreen::noticeLabel, ro2ded::kFieldPrivate)
        .Field("noticeBacking", &HarbourScreen::noticeBacking, ro2ded::kFieldPrivate)
        .Field("panelObject", &HarbourScreen::panelObject, ro2ded::kFieldPrivate)
        .Field("atlas", &HarbourScreen::atlas, ro2ded::kFieldPrivate)
        .Field("font", &HarbourScreen::font, ro2ded::kFieldPrivate)
        .Method("Awake", &HarbourScreen::Awake)
        .Method("OnDestroy", &HarbourScreen::OnDestroy)
        .Method("ButtonPressed", &HarbourScreen::ButtonPressed);
}
