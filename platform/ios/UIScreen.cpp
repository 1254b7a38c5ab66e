#include "platform/ios/UIScreen.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
const double kDefaultWidth = 375;
const double kDefaultHeight = 667;
const double kDefaultScale = 2;

double OptionNumber(const char* name, double fallback)
{
    core::string value = GetCommandLineOptionValue(name);
    if (value.empty())
        return fallback;
    char* end = nullptr;
    double number = strtod(value.c_str(), &end);
    return (end != value.c_str() && *end == 0 && number > 0) ? number : fallback;
}

// The surface is made with whole pixels in an int: a size that does not fit
// (or is not finite) cannot be converted.
bool FitsPixels(double points, double scale)
{
    const double pixels = points * scale;
    return std::isfinite(pixels) && pixels <= double(INT_MAX);
}
} // namespace

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

UIScreen::UIScreen() : m_Width(kDefaultWidth), m_Height(kDefaultHeight), m_Scale(kDefaultScale)
{
    readCommandLine();
}

void UIScreen::readCommandLine()
{
    const double width = OptionNumber("screen-width", kDefaultWidth);
    const double height = OptionNumber("screen-height", kDefaultHeight);
    const double scale = OptionNumber("screen-scale", kDefaultScale);
    if (!FitsPixels(width, scale) || !FitsPixels(height, scale))
    {
        const std::string message = "Ignoring screen size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " at scale " + std::to_string(scale) +
                                    " from the command line: its pixel size is out of range";
        ErrorString(message.c_str());
        m_Width = kDefaultWidth;
        m_Height = kDefaultHeight;
        m_Scale = kDefaultScale;
        return;
    }
    m_Width = width;
    m_Height = height;
    m_Scale = scale;
}

CGSize UIScreen::pixelSize() const
{
    CGSize size;
    size.width = m_Width * m_Scale;
    size.height = m_Height * m_Scale;
    return size;
}

void UIScreen::setSize(double widthPoints, double heightPoints, double scale)
{
    if (widthPoints > 0)
        m_Width = widthPoints;
    if (heightPoints > 0)
        m_Height = heightPoints;
    if (scale > 0)
        m_Scale = scale;
}
