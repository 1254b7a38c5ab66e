/*
 * Runs the start-up splash as a timed state machine and draws its current picture.
 * UpdateSplashScreen goes through the listed logos, then a short fade-out, then the finished
 * state, taking at most one timed step per call. The shared state sits in gState, and
 * IsSplashScreenFinished and DrawSplashScreen advance it besides reading it, so calling them has
 * an effect. Drawing puts the background down first and the logos over it; colour, cropping,
 * fading and logo placement are worked out by functions that depend on their arguments alone.
 */
#include "Runtime/2D/SplashScreen.h"

#include <algorithm>
#include <cmath>

#include "Runtime/2D/Sprite.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace SplashScreen_cpp
{
// In seconds. The shortest logo, 2.0, leaves room for a fade-in and a fade-out of 0.8 each with
// 0.4 at full strength between them.
constexpr float kMinLogoDuration = 2.0f;
constexpr float kFadeOutDuration = 0.5f;
constexpr float kLogoFade = 0.8f;
const ColorRGBA kDarkLogoColor(0.13333334f, 0.17254902f, 0.21176471f, 1.0f);
const char* const kEngineLogoName = "DazazSplash-cube.png";

struct CurrentLogo
{
    // Null means that there is nothing to draw; DrawLogo then skips the logo while its time still
    // runs.
    Texture2D* texture = nullptr;
    Rectf uvs = Rectf(0, 0, 1, 1);
    float aspect = 1.0f;
    ColorRGBA tint = ColorRGBA(1, 1, 1, 1);
    float duration = 0.0f;
};

// stateStart restarts with each logo as well as with each state, while splashStart stays at the
// beginning of the whole splash. The default values are the state before the splash has begun.
struct State
{
    int state = kSplashNotStarted;
    double splashStart = 0.0;
    double stateStart = 0.0;
    bool paused = false;
    double pauseStart = 0.0;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
    float totalDuration = 0.0f;
    CurrentLogo current;
    int logoIndex = 0;
    bool showsEngineLogo = false;
    Sprite* engineLogo = nullptr;
    float engineLogoAspect = 1.0f;
    bool engineLogoUnder = false;
    bool engineLogoShown = false;
    InstanceID material = kInstanceIDNone;
};
State gState;

double Now()
{
    return GetTimeSinceStartup();
}

const PlayerSettingsSplashScreen* Settings()
{
    PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? &settings->GetSplashScreen() : nullptr;
}

float LogoDuration(float duration)
{
    return std::max(duration, kMinLogoDuration);
}

// The rectangle a sprite covers in its texture, in texture coordinates.
void SetLogoFromSprite(CurrentLogo& logo, Sprite* sprite)
{
    // Cleared first, so that a sprite without a texture does not leave the previous logo on
    // screen.
    logo.texture = nullptr;
    if (sprite == nullptr)
        return;
    Texture2D* texture = sprite->GetRenderData().texture;
    if (texture == nullptr)
        return;
    const Rectf& tr = sprite->GetRenderData().textureRect;
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
    logo.texture = texture;
    // Pixels become fractions of the texture: (128, 0, 128, 64) in a 256 x 256 texture gives (0.5,
    // 0, 0.5, 0.25).
    logo.uvs = Rectf(tr.x / w, tr.y / h, tr.width / w, tr.height / h);
    const Rectf& rect = sprite->GetRect();
    // The shape comes from the sprite's own rectangle, not from the part stored in the texture. A
    // zero height counts as square.
    logo.aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
}

void SelectEngineLogo(float duration)
{
    CurrentLogo& logo = gState.current;
    SetLogoFromSprite(logo, gState.engineLogo);
    const PlayerSettingsSplashScreen* settings = Settings();
    const bool darkLogo = settings != nullptr && settings->m_SplashScreenLogoStyle == kSplashScreenLogoStyleAlternate;
    // The alternate style tints the logo dark; the others leave its colours as they are.
    logo.tint = darkLogo ? kDarkLogoColor : ColorRGBA(1, 1, 1, 1);
    logo.duration = LogoDuration(duration);
    gState.showsEngineLogo = true;
}

bool SelectLogo(int index)
{
    const PlayerSettingsSplashScreen* settings = Settings();
    // Stored even when the index is past the end. A false result is how UpdateSplashScreen learns
    // that the list is used up.
    gState.logoIndex = index;
    gState.showsEngineLogo = false;
    if (settings == nullptr || index < 0 || size_t(index) >= settings->m_SplashScreenLogos.size())
    {
        gState.current.texture = nullptr;
        return false;
    }
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[size_t(index)];
    PPtr<Sprite> pointer;
    pointer.SetInstanceID(entry.logo.instanceID);
    Sprite* sprite = pointer;
    // The engine's logo may also stand in the project's list; it then gets the style's tint, with
    // the duration of its entry.
    if (sprite != nullptr && sprite == gState.engineLogo)
    {
        SelectEngineLogo(entry.duration);
        return true;
    }
    // An entry without a sprite still returns true and takes up its time, with just the background
    // showing.
    SetLogoFromSprite(gState.current, sprite);
    gState.current.tint = ColorRGBA(1, 1, 1, 1);
    gState.current.duration = LogoDuration(entry.duration);
    return true;
}

float Smooth(float x)
{
    // Eases in and out between 0 and 1: 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives 1. The
    // input must already be within 0 to 1.
    return x * x * (3.0f - 2.0f * x);
}

// The background image that applies on a width x height screen, or null.
Texture2D* BackgroundImage(const PlayerSettingsSplashScreen& settings, float width, float height, Rectf& uvs,
                           float& aspect)
{
    PPtr<Texture2D> landscape, portrait;
    landscape.SetInstanceID(settings.GetBackgroundLandscape());
    portrait.SetInstanceID(settings.GetBackgroundPortrait());
    Texture2D* image = landscape;
    // The landscape image decides whether there is a picture at all; without it the portrait one
    // is not considered and uvs and aspect stay untouched.
    if (image == nullptr)
        return nullptr;
    const SplashScreenRect* stored = &settings.GetBackgroundLandscapeUvs();
    aspect = settings.GetBackgroundLandscapeAspect();
    Texture2D* portraitImage = portrait;
    // The portrait image replaces it only on a screen taller than wide, so a square screen keeps
    // the landscape one.
    if (portraitImage != nullptr && width < height)
    {
        image = portraitImage;
        stored = &settings.GetBackgroundPortraitUvs();
        aspect = settings.GetBackgroundPortraitAspect();
    }
    uvs = Rectf(stored->x, stored->y, stored->width, stored->height);
    return image;
}

Material* QuadMaterial()
{
    return GetOrCreateBuiltinEffectMaterial(gState.material, "Hidden/Internal-GUITexture");
}

void DrawQuad(const Rectf& rect, Texture* texture, const ColorRGBA& color, const Rectf& uv)
{
    Material* material = QuadMaterial();
    if (material == nullptr || texture == nullptr)
        return;
    static FastPropertyName mainTex("_MainTex");
    // Set before SetPass, which applies the material's values for drawing.
    material->SetTexture(mainTex, texture);
    if (material->SetPass(0, ShaderPassContext::GetGlobal()) < 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const int channels = (1 << kShaderChannelVertex) | (1 << kShaderChannelColor) | (1 << kShaderChannelTexCoord0);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    // The colour is handed over at half strength: opaque white goes in as 0.5 in all four
    // channels.
    device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
    // Each row is u, v, x, y. The corners go round the rectangle, as a quad needs; a crosswise
    // order would fold it.
    const float corners[4][4] = {{uv.x, uv.y, rect.x, rect.y},
                                 {uv.x, uv.y + uv.height, rect.x, rect.y + rect.height},
                                 {uv.x + uv.width, uv.y + uv.height, rect.x + rect.width, rect.y + rect.height},
                                 {uv.x + uv.width, uv.y, rect.x + rect.width, rect.y}};
    for (const float* c : corners)
    {
        // The texture coordinate comes before its vertex, because the vertex takes the values
        // current at that moment.
        device.ImmediateTexCoordAll(c[0], c[1], 0.0f);
        device.ImmediateVertex(c[2], c[3], 0.0f);
    }
    device.ImmediateEnd();
}

void DrawLogo(const Rectf& box, const CurrentLogo& logo, float now, float start, float end, bool zoom, float scale,
              const ColorRGBA& tint, float aspect)
{
    const float alpha = GetSplashLogoAlpha(now, start, end);
    if (alpha <= 0.0f || logo.texture == nullptr)
        return;
    const Rectf rect = GetSplashLogoRect(box, now, end, zoom, gState.logoZoom, scale, aspect);
    DrawQuad(rect, logo.texture, ColorRGBA(tint.r, tint.g, tint.b, tint.a * alpha), logo.uvs);
}
} // namespace SplashScreen_cpp

bool IsSplashScreenEnabled()
{
    const PlayerSettingsSplashScreen* settings = SplashScreen_cpp::Settings();
    return settings != nullptr && settings->m_ShowDazazSplashScreen;
}

void ResetSplashScreen()
{
    // Unlike BeginSplashScreen this also forgets the quad material's ID.
    SplashScreen_cpp::gState = SplashScreen_cpp::State();
}

void BeginSplashScreen()
{
    using namespace SplashScreen_cpp;
    // Carried over the reset, so a restarted splash goes on using the same material.
    const InstanceID material = gState.material;
    gState = State();
    gState.material = material;
    gState.state = kSplashShowingLogos;
    gState.splashStart = gState.stateStart = Now();
    const PlayerSettingsSplashScreen* settings = Settings();
    if (settings == nullptr)
        return;
    gState.backgroundZoom = settings->GetBackgroundAnimationZoom();
    gState.logoZoom = settings->GetLogoAnimationZoom();
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (!resources.AreResourcesEnabled() ||
        resources.FindEntry(Sprite::GetClassTypeRecord(), kEngineLogoName) == kInstanceIDNone)
        return;
    gState.engineLogo = static_cast<Sprite*>(resources.GetResource(Sprite::GetClassTypeRecord(), kEngineLogoName));
    if (gState.engineLogo == nullptr)
        return;
    const Rectf& rect = gState.engineLogo->GetRect();
    gState.engineLogoAspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    gState.totalDuration = settings->GetTotalDuration();
    bool listed = false;
    // Compared by instance ID, so the listed sprites need not be loaded for this.
    for (const SplashScreenLogo& logo : settings->m_SplashScreenLogos)
        listed |= logo.logo.instanceID == gState.engineLogo->GetInstanceID();
    gState.engineLogoShown = settings->m_ShowDazazSplashLogo;
    // The engine's logo gets its own band under the others only when it is wanted and not already
    // in the list.
    gState.engineLogoUnder = gState.engineLogoShown && !listed;
    // With an empty list the engine's logo becomes the main one, and its duration of 0 is raised
    // to 2 seconds. If it is not wanted either, the duration stays 0 and the next update goes
    // straight to the fade-out.
    if (!SelectLogo(0) && gState.engineLogoShown)
    {
        gState.engineLogoUnder = false;
        SelectEngineLogo(0.0f);
    }
}

void UpdateSplashScreen()
{
    using namespace SplashScreen_cpp;
    if (gState.paused)
        return;
    if (gState.state == kSplashNotStarted)
        BeginSplashScreen();
    if (gState.state == kSplashFinished)
        return;
    const double now = Now();
    // A logo listed with 1 second was raised to 2 when selected, so it is this raised time that
    // has to pass.
    if (now - gState.stateStart < double(gState.current.duration))
        return;
    if (gState.state == kSplashShowingLogos)
    {
        if (!SelectLogo(gState.logoIndex + 1))
        {
            gState.state = kSplashFadingOut;
            gState.current.duration = kFadeOutDuration;
        }
    }
    else
        gState.state = kSplashFinished;
    // Counted from the moment of the change, not from when it was due: after a slow frame the next
    // logo still gets its full time.
    gState.stateStart = now;
}

bool IsSplashScreenFinished()
{
    using namespace SplashScreen_cpp;
    if (gState.state != kSplashNotStarted)
    {
        // Moves the splash on first, so code that merely polls for the end still reaches it
        // without any drawing.
        UpdateSplashScreen();
        return gState.state == kSplashFinished;
    }
    // A splash that has not begun counts as finished only when it is switched off in the settings.
    return !IsSplashScreenEnabled();
}

bool IsSplashScreenFadingOut()
{
    return SplashScreen_cpp::gState.state > kSplashShowingLogos;
}

void BeginSplashScreenFadeOut()
{
    using namespace SplashScreen_cpp;
    // Cuts the remaining logos short, whatever the current state; the fade then runs its usual
    // half second from now.
    gState.state = kSplashFadingOut;
    gState.current.duration = kFadeOutDuration;
    gState.stateStart = Now();
}

void PauseSplashScreen(bool pause)
{
    using namespace SplashScreen_cpp;
    if (pause)
    {
        // Pausing again must not move the start of the pause, or the time before the second call
        // would count as shown.
        if (!gState.paused)
            gState.pauseStart = Now();
        gState.paused = true;
    }
    else if (gState.paused)
    {
        // Moves the start forward by the length of the pause. A logo begun at 10, paused at 11 and
        // resumed at 15 now starts at 14 and has still been shown for 1 second.
        gState.stateStart += Now() - gState.pauseStart;
        gState.paused = false;
    }
}

SplashScreenStatus GetSplashScreenStatus()
{
    using namespace SplashScreen_cpp;
    return SplashScreenStatus{gState.state,           gState.logoIndex,        gState.showsEngineLogo,
                              gState.engineLogoUnder, gState.current.duration, gState.totalDuration,
                              gState.paused};
}

ColorRGBA GetSplashBackgroundColor(const PlayerSettingsSplashScreen& settings, bool hasBackgroundImage)
{
    // White leaves the picture's own colours unchanged when it is multiplied in.
    if (hasBackgroundImage)
        return ColorRGBA(1, 1, 1, 1);
    const ColorRGBA c = settings.m_SplashScreenBackgroundColor;
    const float k = std::max(0.0f, settings.m_SplashScreenOverlayOpacity);
    float t = 0.0f;
    ColorRGBA target;
    if (settings.m_SplashScreenLogoStyle == kSplashScreenLogoStyleDefault)
    {
        const float m = std::max(c.r, std::max(c.g, c.b));
        // Written as a negation so that NaN also returns the colour unchanged. Past this point m
        // is above 0.5, so the division below cannot be by zero.
        if (!(m > 0.5f))
            return c;
        // At full opacity this brings the brightest channel down to 0.5: (1, 0.8, 0.6) has t = 0.5
        // and becomes (0.5, 0.4, 0.3). An opacity of 0 changes nothing.
        t = (1.0f - 0.5f / m) * k;
        target = ColorRGBA(0, 0, 0, 1);
    }
    else if (settings.m_SplashScreenLogoStyle == kSplashScreenLogoStyleAlternate)
    {
        const float m = std::min(c.r, std::min(c.g, c.b));
        if (!(m < 0.5f))
            return c;
        // The mirror case, which lifts the darkest channel to 0.5: black at full opacity has t =
        // 0.5 and becomes mid grey.
        t = (1.0f - 0.5f / (1.0f - m)) * k;
        target = ColorRGBA(1, 1, 1, 1);
    }
    else
        return c;
    return ColorRGBA(c.r + (target.r - c.r) * t, c.g + (target.g - c.g) * t, c.b + (target.b - c.b) * t,
                     c.a + (target.a - c.a) * t);
}

Rectf CropSplashBackgroundUVs(const Rectf& uvs, float aspect, float width, float height)
{
    Rectf out = uvs;
    // The screen is wider than the picture, so its top and bottom are cut. Aspect 1 on 200 x 100
    // keeps half the height: (0, 0, 1, 1) becomes (0, 0.25, 1, 0.5).
    if (width > aspect * height)
    {
        const float scale = aspect * height / width;
        out.height = uvs.height * scale;
        out.y = uvs.y + (uvs.height - out.height) * 0.5f;
    }
    else if (aspect * height > 0.0f)
    {
        // Otherwise the sides are cut: aspect 2 on 100 x 100 keeps half the width, starting at
        // 0.25. The condition above guards this division, and a zero size leaves the coordinates
        // uncropped.
        const float scale = width / (aspect * height);
        out.width = uvs.width * scale;
        out.x = uvs.x + (uvs.width - out.width) * 0.5f;
    }
    return out;
}

float GetSplashLogoAlpha(float now, float start, float end)
{
    // The nearer end of the interval decides. From 0 to 2, time 0.4 gives 0.5, time 1 is clamped
    // to 1 and time 1.8 gives 0.25; outside the interval the result is 0.
    return std::clamp(std::min(end - now, now - start) / SplashScreen_cpp::kLogoFade, 0.0f, 1.0f);
}

Rectf GetSplashLogoRect(const Rectf& box, float now, float end, bool zoom, float logoZoom, float scale, float aspect)
{
    // The logo grows towards its full scale as its time runs out. With logoZoom 1 and 2 seconds
    // left the factor is 1 / 1.1, about 0.91, and at the end it is 1.
    const float f = scale * (zoom ? 1.0f / ((end - now) * logoZoom * 0.05f + 1.0f) : 1.0f);
    float w = f * box.width, h = f * box.height;
    // Shrinks one side to keep the aspect. A 400 x 200 box at factor 1 gives 200 x 200 for aspect
    // 1 and 400 x 100 for aspect 4, centred in the box either way.
    if (h * aspect < w)
        w = h * aspect;
    else if (aspect != 0.0f)
        h = w / aspect;
    return Rectf(box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h);
}

void DrawSplashOverlay()
{
    // The query may itself move the state on, so the state is read after it. The target is cleared
    // while logos show but not during the fade-out, where the background thins over what is
    // already drawn.
    if (!IsSplashScreenFinished())
        DrawSplashScreen(SplashScreen_cpp::gState.state < kSplashFadingOut);
}

void DrawSplashScreen(bool clear)
{
    using namespace SplashScreen_cpp;
    // No VR device presents a splash of its own here.
    UpdateSplashScreen();
    // The update above runs even without a device, so the splash still ends on time.
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsValidFrameState())
    {
        device.HandleInvalidState();
        return;
    }
    // Only a frame begun here is ended here; inside a caller's frame both steps are left to the
    // caller.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const PlayerSettingsSplashScreen* settings = Settings();
    ScreenManager* screen = GetScreenManager();
    const float width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    if (clear && settings != nullptr)
    {
        const ColorRGBA& c = settings->m_SplashScreenBackgroundColor;
        const float color[4] = {c.r, c.g, c.b, c.a};
        ClearCurrentTarget(7, color, 1.0f, 0);
    }
    PushDeviceMatrices();
    // One unit is one pixel from here on, so the rectangles below are in screen pixels.
    LoadPixelMatrix(0.0f, width, 0.0f, height);
    if (gState.state != kSplashFinished && settings != nullptr)
    {
        const float now = float(Now());
        Rectf imageUVs;
        float imageAspect = 1.0f;
        Texture2D* image = BackgroundImage(*settings, width, height, imageUVs, imageAspect);
        ColorRGBA background = GetSplashBackgroundColor(*settings, image != nullptr);
        if (gState.state == kSplashFadingOut && !gState.paused)
        {
            // Maps the half second of the fade to 0 to 1, so the factor 2 belongs with
            // kFadeOutDuration. After 0.25 seconds x is 0.5 and the background is half
            // transparent.
            const float x = std::max(0.0f, std::min(1.0f, 2.0f * std::min(now - float(gState.stateStart), 0.5f)));
            background.a = 1.0f - Smooth(x);
        }
        const Rectf screenRect(0, 0, width, height);
        if (image != nullptr)
        {
            // Cropped to the screen's shape first; the zoom then works on what is left.
            Rectf uvs = CropSplashBackgroundUVs(imageUVs, imageAspect, width, height);
            const float b = gState.backgroundZoom * 0.05f, total = gState.totalDuration;
            // Falls from 1 at the start to 1 / (b * total + 1) at the end of the total time. With
            // a zoom of 1 and 10 seconds it ends at about 0.67; showing less of the picture about
            // its centre makes it seem to grow.
            const float z = (b * (total - (now - float(gState.splashStart))) + 1.0f) / (b * total + 1.0f);
            const float cx = uvs.x + uvs.width * 0.5f, cy = uvs.y + uvs.height * 0.5f;
            uvs = Rectf(cx - uvs.width * z * 0.5f, cy - uvs.height * z * 0.5f, uvs.width * z, uvs.height * z);
            DrawQuad(screenRect, image, background, uvs);
        }
        else
            DrawQuad(screenRect, GetWhiteTexture(), background, Rectf(0, 0, 1, 1));
        if (gState.state == kSplashShowingLogos)
        {
            const float m = std::min(width, height);
            // Centred, with a size halfway between the screen and its largest square: 1920 x 1080
            // gives x 210, y 0, width 1500 and height 1080.
            Rectf box((width - m) / 4.0f, (height - m) / 4.0f, (width + m) / 2.0f, (height + m) / 2.0f);
            const float stateStart = float(gState.stateStart);
            if (gState.engineLogoUnder)
            {
                // Divides the box for two logos. With a height of 1080 the engine's band covers
                // 162 to 270 and the main logo gets 270 to 1080, so they do not overlap.
                Rectf upper(box.x, box.y + box.height * 0.25f, box.width, box.height * 0.75f);
                const Rectf band(box.x, box.y + box.height * 0.15f, box.width, box.height * 0.1f);
                CurrentLogo engine;
                SetLogoFromSprite(engine, gState.engineLogo);
                const bool darkLogo = settings->m_SplashScreenLogoStyle == kSplashScreenLogoStyleAlternate;
                // Timed over the whole splash and not per logo, so the engine's logo stays steady
                // while the ones above it change.
                DrawLogo(band, engine, now, float(gState.splashStart), float(gState.splashStart) + gState.totalDuration,
                         false, 1.0f, darkLogo ? kDarkLogoColor : ColorRGBA(1, 1, 1, 1), gState.engineLogoAspect);
                box = upper;
            }
            // Fills at most 80% of the box, a size it reaches just as its time ends.
            DrawLogo(box, gState.current, now, stateStart, stateStart + gState.current.duration, true, 0.8f,
                     gState.current.tint, gState.current.aspect);
        }
    }
    if (beganFrame)
        device.EndFrame();
    PopDeviceMatrices();
}
