/*
 * Forwards screen and cursor settings between scripts and the engine, and describes the types
 * involved to the managed runtime. Screen and Cursor keep no state here: a getter asks the engine
 * anew and a setter hands its value on without checking it, so limits are the engine's concern.
 * The call objects of both classes sit in one namespace and differ in the class name at the front
 * of their text. The two enums are registered through free functions, the classes through static
 * members.
 */
#include "managed/engine/Screen.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ScreenCalls
{
// A shorter alias for the call type; the signature in the angle brackets must agree with the
// parameter types spelled in the text beside it.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define SCREEN_CALL(name) "DazazEngine.Screen::" name
Call<System::ArrayOf<ScreenResolution>*()> resolutions(SCREEN_CALL("get_resolutions()"));
// The resolution is returned by value as a whole struct, so the layout of ScreenResolution has to
// match what the engine returns.
Call<ScreenResolution()> currentResolution(SCREEN_CALL("get_currentResolution()"));
Call<int32_t()> width(SCREEN_CALL("get_width()"));
Call<int32_t()> height(SCREEN_CALL("get_height()"));
Call<float()> dpi(SCREEN_CALL("get_dpi()"));
Call<bool()> getFullScreen(SCREEN_CALL("get_fullScreen()"));
Call<void(bool)> setFullScreen(SCREEN_CALL("set_fullScreen(System.Boolean)"));
// The four autorotation directions have separate getter and setter calls, so changing one sends
// nothing about the other three.
Call<bool()> getPortrait(SCREEN_CALL("get_autorotateToPortrait()"));
Call<void(bool)> setPortrait(SCREEN_CALL("set_autorotateToPortrait(System.Boolean)"));
Call<bool()> getPortraitUpsideDown(SCREEN_CALL("get_autorotateToPortraitUpsideDown()"));
Call<void(bool)> setPortraitUpsideDown(SCREEN_CALL("set_autorotateToPortraitUpsideDown(System.Boolean)"));
Call<bool()> getLandscapeLeft(SCREEN_CALL("get_autorotateToLandscapeLeft()"));
Call<void(bool)> setLandscapeLeft(SCREEN_CALL("set_autorotateToLandscapeLeft(System.Boolean)"));
Call<bool()> getLandscapeRight(SCREEN_CALL("get_autorotateToLandscapeRight()"));
Call<void(bool)> setLandscapeRight(SCREEN_CALL("set_autorotateToLandscapeRight(System.Boolean)"));
Call<ScreenOrientation()> getOrientation(SCREEN_CALL("get_orientation()"));
// The enum parameter is written with its managed type name in the text, not as an integer.
Call<void(ScreenOrientation)> setOrientation(SCREEN_CALL("set_orientation(DazazEngine.ScreenOrientation)"));
Call<int32_t()> getSleepTimeout(SCREEN_CALL("get_sleepTimeout()"));
Call<void(int32_t)> setSleepTimeout(SCREEN_CALL("set_sleepTimeout(System.Int32)"));
Call<void(int32_t, int32_t, bool, int32_t)>
    setResolution(SCREEN_CALL("SetResolution(System.Int32,System.Int32,System.Boolean,System.Int32)"));
#undef SCREEN_CALL
// Same joining of literals as above, but with Cursor as the class; using the Screen macro here
// would name a member of the wrong class.
#define CURSOR_CALL(name) "DazazEngine.Cursor::" name
Call<void(bool)> setCursorVisible(CURSOR_CALL("set_visible(System.Boolean)"));
Call<CursorLockMode()> getLockState(CURSOR_CALL("get_lockState()"));
Call<void(CursorLockMode)> setLockState(CURSOR_CALL("set_lockState(DazazEngine.CursorLockMode)"));
#undef CURSOR_CALL
} // namespace ScreenCalls

// An enum cannot have member functions, so its registration is a free function. The parameter type
// ClassBuilder<ScreenOrientation> sets it apart from the overload for CursorLockMode.
void DefineClass(ro2ded::ClassBuilder<ScreenOrientation>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ScreenOrientation")
        .Value("Unknown", ScreenOrientation::Unknown)
        .Value("Portrait", ScreenOrientation::Portrait)
        .Value("PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown)
        .Value("LandscapeLeft", ScreenOrientation::LandscapeLeft)
        .Value("LandscapeRight", ScreenOrientation::LandscapeRight)
        .Value("AutoRotation", ScreenOrientation::AutoRotation);
}

void DefineClass(ro2ded::ClassBuilder<CursorLockMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CursorLockMode")
        .Value("None", CursorLockMode::None)
        .Value("Locked", CursorLockMode::Locked)
        .Value("Confined", CursorLockMode::Confined);
}

// The fields are registered as private and scripts reach them through the get and set pairs. These
// act on the struct's own copy: setting a width on a value from get_currentResolution changes that
// value, not the screen.
void ScreenResolution::DefineClass(ro2ded::ClassBuilder<ScreenResolution>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ScreenResolution")
        .Field("m_Width", &ScreenResolution::m_Width, ro2ded::kFieldPrivate)
        .Field("m_Height", &ScreenResolution::m_Height, ro2ded::kFieldPrivate)
        .Field("m_RefreshRate", &ScreenResolution::m_RefreshRate, ro2ded::kFieldPrivate)
        .Method("get_width", &ScreenResolution::get_width)
        .Method("set_width", &ScreenResolution::set_width)
        .Method("get_height", &ScreenResolution::get_height)
        .Method("set_height", &ScreenResolution::set_height)
        .Method("get_refreshRate", &ScreenResolution::get_refreshRate)
        .Method("set_refreshRate", &ScreenResolution::set_refreshRate);
}

System::ArrayOf<ScreenResolution>* Screen::get_resolutions()
{
    // The array comes from the engine's call as it is; nothing is cached here, so a second call
    // asks again.
    return ScreenCalls::resolutions();
}
ScreenResolution Screen::get_currentResolution()
{
    return ScreenCalls::currentResolution();
}
int32_t Screen::get_width()
{
    return ScreenCalls::width();
}
int32_t Screen::get_height()
{
    return ScreenCalls::height();
}
float Screen::get_dpi()
{
    return ScreenCalls::dpi();
}
bool Screen::get_fullScreen()
{
    return ScreenCalls::getFullScreen();
}
void Screen::set_fullScreen(bool value)
{
    // Changes the full-screen state alone; SetResolution sets it together with the size.
    ScreenCalls::setFullScreen(value);
}
bool Screen::get_autorotateToPortrait()
{
    return ScreenCalls::getPortrait();
}
void Screen::set_autorotateToPortrait(bool value)
{
    ScreenCalls::setPortrait(value);
}
bool Screen::get_autorotateToPortraitUpsideDown()
{
    return ScreenCalls::getPortraitUpsideDown();
}
void Screen::set_autorotateToPortraitUpsideDown(bool value)
{
    ScreenCalls::setPortraitUpsideDown(value);
}
bool Screen::get_autorotateToLandscapeLeft()
{
    return ScreenCalls::getLandscapeLeft();
}
void Screen::set_autorotateToLandscapeLeft(bool value)
{
    ScreenCalls::setLandscapeLeft(value);
}
bool Screen::get_autorotateToLandscapeRight()
{
    return ScreenCalls::getLandscapeRight();
}
void Screen::set_autorotateToLandscapeRight(bool value)
{
    ScreenCalls::setLandscapeRight(value);
}
ScreenOrientation Screen::get_orientation()
{
    return ScreenCalls::getOrientation();
}
void Screen::set_orientation(ScreenOrientation value)
{
    // The value is passed on as given, including Unknown and AutoRotation, with no filtering at
    // this level.
    ScreenCalls::setOrientation(value);
}
int32_t Screen::get_sleepTimeout()
{
    return ScreenCalls::getSleepTimeout();
}
void Screen::set_sleepTimeout(int32_t value)
{
    // Any integer goes through, negative ones included; its meaning is settled in the engine.
    ScreenCalls::setSleepTimeout(value);
}
// Size, full-screen state and refresh rate go to the engine in a single call, so a change of
// several of them needs no separate setters.
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    ScreenCalls::setResolution(width, height, fullscreen, preferredRefreshRate);
}
// Form without a refresh rate: it calls the full form with 0 in that place, so (1280, 720, true)
// becomes (1280, 720, true, 0).
void Screen::ScreenSetResolution(int32_t width, int32_t height, bool fullscreen)
{
    SetResolution(width, height, fullscreen, 0);
}

void Screen::DefineClass(ro2ded::ClassBuilder<Screen>& c)
{
    // Both resolution setters are published as SetResolution and told apart by their three or four
    // parameters. All methods are static, though a constructor is registered as well.
    c.Name(kEngineAssembly, kEngineNamespace, "Screen")
        .Sealed()
        .Constructor<>()
        .Method("get_resolutions", &Screen::get_resolutions)
        .Method("get_currentResolution", &Screen::get_currentResolution)
        .Method("get_width", &Screen::get_width)
        .Method("get_height", &Screen::get_height)
        .Method("get_dpi", &Screen::get_dpi)
        .Method("get_fullScreen", &Screen::get_fullScreen)
        .Method("set_fullScreen", &Screen::set_fullScreen)
        .Method("get_autorotateToPortrait", &Screen::get_autorotateToPortrait)
        .Method("set_autorotateToPortrait", &Screen::set_autorotateToPortrait)
        .Method("get_autorotateToPortraitUpsideDown", &Screen::get_autorotateToPortraitUpsideDown)
        .Method("set_autorotateToPortraitUpsideDown", &Screen::set_autorotateToPortraitUpsideDown)
        .Method("get_autorotateToLandscapeLeft", &Screen::get_autorotateToLandscapeLeft)
        .Method("set_autorotateToLandscapeLeft", &Screen::set_autorotateToLandscapeLeft)
        .Method("get_autorotateToLandscapeRight", &Screen::get_autorotateToLandscapeRight)
        .Method("set_autorotateToLandscapeRight", &Screen::set_autorotateToLandscapeRight)
        .Method("get_orientation", &Screen::get_orientation)
        .Method("set_orientation", &Screen::set_orientation)
        .Method("get_sleepTimeout", &Screen::get_sleepTimeout)
        .Method("set_sleepTimeout", &Screen::set_sleepTimeout)
        .Method("SetResolution", &Screen::SetResolution)
        .Method("SetResolution", &Screen::ScreenSetResolution);
}

void Cursor::set_visible(bool value)
{
    // Visibility can be set but not read back through this class, as no matching getter is
    // declared in the calls above.
    ScreenCalls::setCursorVisible(value);
}
CursorLockMode Cursor::get_lockState()
{
    return ScreenCalls::getLockState();
}
void Cursor::set_lockState(CursorLockMode value)
{
    // Locking and visibility are separate engine calls; this one sends only the lock mode and does
    // not touch the visible flag itself.
    ScreenCalls::setLockState(value);
}

void Cursor::DefineClass(ro2ded::ClassBuilder<Cursor>& c)
{
    // Unlike Screen, no constructor is registered; the three static methods are the whole managed
    // surface of the class.
    c.Name(kEngineAssembly, kEngineNamespace, "Cursor")
        .Sealed()
        .Method("set_visible", &Cursor::set_visible)
        .Method("get_lockState", &Cursor::get_lockState)
        .Method("set_lockState", &Cursor::set_lockState);
}
} // namespace DazazEngine
