/*
 * Turns the command line's screen options into a size and scale, and keeps the list of screens
 * attached to the process. readCommandLine parses each option, then checks the resulting pixels
 * against the int range and after that against the driver's limit, so setMaximumPixelSize has to
 * be called before it. Accepted values are stored together, and pixelSize derives the pixels from
 * them. External screens sit in a separate list of pointers, and joining or leaving that list
 * posts a notification.
 */
#include "platform/ios/UIScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/NSNotificationCenter.h"

namespace
{
const double kDefaultWidth = 375;
const double kDefaultHeight = 667;
const double kDefaultScale = 2;

// A screen option's value: a positive, finite number. Anything else is
// refused with a message naming the option, and the fallback is kept.
bool OptionNumber(const char* name, double fallback, double& value)
{
    value = fallback;
    const core::string text = GetCommandLineOptionValue(name);
    // An option that is absent and one without a value both give empty text; the first is fine and
    // keeps the fallback, the second is an error.
    if (text.empty())
    {
        // Given without a value (a negative number reads as the next option).
        if (!HasCommandLineOption(name))
            return true;
        const std::string message = std::string("Refusing -") + name + ": expected a positive number after it";
        ErrorString(message.c_str());
        return false;
    }
    char* end = nullptr;
    const double number = strtod(text.c_str(), &end);
    // The whole text has to be a number: "375pt" stops strtod at the 'p' and is refused, and so is
    // "1e999", which overflows to infinity.
    if (end == text.c_str() || *end != 0 || !std::isfinite(number) || !(number > 0))
    {
        const std::string message =
            std::string("Refusing -") + name + " '" + text.c_str() + "': expected a positive number";
        ErrorString(message.c_str());
        return false;
    }
    value = number;
    return true;
}

// The surface is made with whole pixels in an int: a size that does not fit
// (or is not finite) cannot be converted.
bool FitsPixels(double points, double scale)
{
    // Two finite factors can still multiply to infinity: 1e300 points at scale 1e300 fails the
    // finite test.
    const double pixels = points * scale;
    return std::isfinite(pixels) && pixels <= double(INT_MAX);
}
} // namespace

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

UIScreen::UIScreen() : m_Width(kDefaultWidth), m_Height(kDefaultHeight), m_Scale(kDefaultScale) {}

void UIScreen::setMaximumPixelSize(int width, int height)
{
    m_MaxPixelWidth = width;
    m_MaxPixelHeight = height;
}

bool UIScreen::readCommandLine()
{
    double width = kDefaultWidth;
    double height = kDefaultHeight;
    double scale = kDefaultScale;
    // Every option is looked at, so that each bad one is named.
    bool ok = OptionNumber("screen-width", kDefaultWidth, width);
    // OptionNumber stands left of && so that it runs even when an earlier option has failed.
    ok = OptionNumber("screen-height", kDefaultHeight, height) && ok;
    ok = OptionNumber("screen-scale", kDefaultScale, scale) && ok;
    // This has to come before the message below converts the pixel counts to long, since
    // converting an out-of-range double is undefined.
    if (!FitsPixels(width, scale) || !FitsPixels(height, scale))
    {
        const std::string message = "Refusing screen size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " at scale " + std::to_string(scale) +
                                    " from the command line (-screen-width, -screen-height, -screen-scale): its "
                                    "pixel size is out of range";
        ErrorString(message.c_str());
        m_Width = kDefaultWidth;
        m_Height = kDefaultHeight;
        m_Scale = kDefaultScale;
        return false;
    }
    // What the graphics driver can allocate for the display surface.
    const double pixelWidth = std::ceil(width * scale);
    // Part of a pixel counts as a whole one: 375.3 points at scale 2 is 750.6, so 751 is compared,
    // and a limit of 750 refuses it.
    const double pixelHeight = std::ceil(height * scale);
    if ((m_MaxPixelWidth > 0 && pixelWidth > m_MaxPixelWidth) ||
        (m_MaxPixelHeight > 0 && pixelHeight > m_MaxPixelHeight))
    {
        const std::string message = "Refusing screen size " + std::to_string(long(pixelWidth)) + " x " +
                                    std::to_string(long(pixelHeight)) +
                                    " pixels from the command line (-screen-width, -screen-height, -screen-scale): "
                                    "the graphics driver allows at most " +
                                    std::to_string(m_MaxPixelWidth) + " x " + std::to_string(m_MaxPixelHeight);
        ErrorString(message.c_str());
        m_Width = kDefaultWidth;
        m_Height = kDefaultHeight;
        m_Scale = kDefaultScale;
        return false;
    }
    // A refused option has left its default here, so the good ones still apply: a bad width with
    // height 800 gives 375 x 800 and returns false.
    m_Width = width;
    m_Height = height;
    m_Scale = scale;
    return ok;
}

CGSize UIScreen::pixelSize() const
{
    CGSize size;
    // The product is not rounded, unlike in the limit check; the defaults give 750 x 1334.
    size.width = m_Width * m_Scale;
    size.height = m_Height * m_Scale;
    return size;
}

void UIScreen::setSize(double widthPoints, double heightPoints, double scale)
{
    // Each value is judged by itself, so passing 0 leaves that one unchanged. NaN fails the
    // comparison too.
    if (widthPoints > 0)
        m_Width = widthPoints;
    if (heightPoints > 0)
        m_Height = heightPoints;
    if (scale > 0)
        m_Scale = scale;
    // The screen's one mode follows its new size.
    m_HasCurrentMode = false;
}

namespace
{
// The main screen is never in this list. It holds bare pointers, and destroying a UIScreen does
// not take it out, so disconnectScreen has to run first.
std::vector<UIScreen*>& ExternalScreens()
{
    static std::vector<UIScreen*> screens;
    return screens;
}
} // namespace

UIScreen::UIScreen(double widthPoints, double heightPoints, double scale)
    : m_Width(widthPoints), m_Height(heightPoints), m_Scale(scale)
{
}

std::vector<UIScreen*> UIScreen::screens()
{
    std::vector<UIScreen*> all{&mainScreen()};
    all.insert(all.end(), ExternalScreens().begin(), ExternalScreens().end());
    return all;
}

void UIScreen::connectScreen(UIScreen* screen)
{
    // Null, the main screen and a screen already listed are ignored, with no second notification.
    // The screen is added before the post, so an observer calling screens() finds it.
    std::vector<UIScreen*>& external = ExternalScreens();
    if (screen == nullptr || screen == &mainScreen() ||
        std::find(external.begin(), external.end(), screen) != external.end())
        return;
    external.push_back(screen);
    NSNotificationCenter::defaultCenter().postNotification(kDidConnectNotification, screen);
}

void UIScreen::disconnectScreen(UIScreen* screen)
{
    std::vector<UIScreen*>& external = ExternalScreens();
    const auto found = std::find(external.begin(), external.end(), screen);
    if (found == external.end())
        return;
    // Erased before the post: observers receive the pointer, but screens() no longer returns it.
    external.erase(found);
    NSNotificationCenter::defaultCenter().postNotification(kDidDisconnectNotification, screen);
}
