#pragma once

#include <vector>

#include "platform/ios/CGGeometry.h"

// The one screen. Its size in points and its scale come from the command
// line ("-screen-width", "-screen-height" in points, "-screen-scale"; read by
// UIApplicationMain), else 375 x 667 points at scale 2; tests may set them.
class UIScreen
{
public:
    static UIScreen& mainScreen();
    // An external screen of the size in points; it is listed once connected.
    UIScreen(double widthPoints, double heightPoints, double scale);

    // The connected screens, the main screen first.
    static std::vector<UIScreen*> screens();
    // An external screen appears or goes: posts the notification below with
    // the screen as its object.
    static void connectScreen(UIScreen* screen);
    static void disconnectScreen(UIScreen* screen);
    static constexpr const char* kDidConnectNotification = "UIScreenDidConnectNotification";
    static constexpr const char* kDidDisconnectNotification = "UIScreenDidDisconnectNotification";

    CGRect bounds() const { return CGRectMake(0, 0, m_Width, m_Height); }
    double scale() const { return m_Scale; }
    double nativeScale() const { return m_Scale; }
    // The size in pixels: points times scale.
    CGSize pixelSize() const;

    // A screen mode: its size in pixels. The one mode of a screen is its
    // pixel size; the current mode is the preferred one unless set.
    struct Mode
    {
        CGSize size;
    };
    Mode preferredMode() const { return Mode{pixelSize()}; }
    Mode currentMode() const { return m_HasCurrentMode ? m_CurrentMode : preferredMode(); }
    void setCurrentMode(const Mode& mode)
    {
        m_CurrentMode = mode;
        m_HasCurrentMode = true;
    }
    // 0 scale, 1 insets, 2 none.
    int overscanCompensation() const { return m_Overscan; }
    void setOverscanCompensation(int mode) { m_Overscan = mode; }

    // The screen's brightness, 0 to 1 (clamped).
    double brightness() const { return m_Brightness; }
    void setBrightness(double value) { m_Brightness = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value; }

    // Values that are not positive are ignored.
    void setSize(double widthPoints, double heightPoints, double scale);
    // Sets the size from the command line. A value that is not a positive,
    // finite number is refused with an error naming its option (its default
    // is kept); a size whose pixels do not fit an int, or exceed the maximum
    // pixel size, is refused and the defaults are kept. False when anything
    // was refused.
    bool readCommandLine();
    // The largest display surface the graphics driver allows, in pixels
    // (0: no limit); the program sets it before the command line is read.
    void setMaximumPixelSize(int width, int height);

private:
    UIScreen();

    double m_Width;
    double m_Height;
    double m_Scale;
    double m_Brightness = 1.0;
    Mode m_CurrentMode;
    bool m_HasCurrentMode = false;
    int m_Overscan = 0;
    int m_MaxPixelWidth = 0;
    int m_MaxPixelHeight = 0;
};
