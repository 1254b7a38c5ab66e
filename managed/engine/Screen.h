/*
 * Static-only classes that keep no data of their own, with the two enums and the one struct that
 * their signatures exchange with the engine. Each type has a DefineClass that describes it to the
 * runtime's class builder: the structs carry it as a static member, the enums as a free function
 * beside them. The enum numbers and the struct layout are shared with the engine, so they must not
 * be renumbered or reordered on this side alone.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// The screen and the mouse cursor as scripts see them: static members that
// forward to the engine's screen manager through internal calls.
namespace DazazEngine
{
// Orientations in the screen manager's numbering.
enum class ScreenOrientation : int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};
// An enum cannot have member functions, so its hook is a free overload, told apart from the other
// by the builder's type argument.
void DefineClass(ro2ded::ClassBuilder<ScreenOrientation>& c);

enum class CursorLockMode : int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};
void DefineClass(ro2ded::ClassBuilder<CursorLockMode>& c);

// Width and height in pixels, refresh rate in Hz.
struct ScreenResolution
{
    // Three 4-byte fields without padding give the 12 bytes asserted at the end. get_resolutions
    // hands out an array of these, so a different size would misplace each element after the
    // first.
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;

    int32_t get_width() const { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() const { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }

    static void DefineClass(ro2ded::ClassBuilder<ScreenResolution>& c);
};

struct Screen : System::Object
{
    static System::ArrayOf<ScreenResolution>* get_resolutions();
    static ScreenResolution get_currentResolution();
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    static void set_fullScreen(bool value);
    static bool get_autorotateToPortrait();
    static void set_autorotateToPortrait(bool value);
    static bool get_autorotateToPortraitUpsideDown();
    static void set_autorotateToPortraitUpsideDown(bool value);
    static bool get_autorotateToLandscapeLeft();
    static void set_autorotateToLandscapeLeft(bool value);
    static bool get_autorotateToLandscapeRight();
    static void set_autorotateToLandscapeRight(bool value);
    static ScreenOrientation get_orientation();
    static void set_orientation(ScreenOrientation value);
    static int32_t get_sleepTimeout();
    static void set_sleepTimeout(int32_t value);
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    // No refresh-rate preference.
    static void ScreenSetResolution(int32_t width, int32_t height, bool fullscreen);

    static void DefineClass(ro2ded::ClassBuilder<Screen>& c);
};

struct Cursor : System::Object
{
    static void set_visible(bool value);
    static CursorLockMode get_lockState();
    static void set_lockState(CursorLockMode value);

    static void DefineClass(ro2ded::ClassBuilder<Cursor>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::ScreenResolution) == 12, "width, height, refresh rate");
