#include "platform/ios/UIScreen.h"

#include <cstdlib>

#include "Runtime/core/utilities/CommandLine.h"

namespace
{
double OptionNumber(const char* name, double fallback)
{
    core::string value = GetCommandLineOptionValue(name);
    if (value.empty())
        return fallback;
    char* end = nullptr;
    double number = strtod(value.c_str(), &end);
    return (end != value.c_str() && *end == 0 && number > 0) ? number : fallback;
}
} // namespace

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

UIScreen::UIScreen()
    : m_Width(OptionNumber("screen-width", 375)), m_Height(OptionNumber("screen-height", 667)),
      m_Scale(OptionNumber("screen-scale", 2))
{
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
