#pragma once

#include "platform/ios/CGGeometry.h"

// The one screen. Its size in points and its scale come from the command
// line ("-screen-width", "-screen-height" in points, "-screen-scale"), else
// 375 x 667 points at scale 2; tests may set them.
class UIScreen
{
public:
    static UIScreen& mainScreen();

    CGRect bounds() const { return CGRectMake(0, 0, m_Width, m_Height); }
    double scale() const { return m_Scale; }
    double nativeScale() const { return m_Scale; }
    // The size in pixels: points times scale.
    CGSize pixelSize() const;

    // Values that are not positive are ignored.
    void setSize(double widthPoints, double heightPoints, double scale);
    // Sets the size from the command line; a size whose pixels do not fit an
    // int is refused with an error and the defaults are kept.
    void readCommandLine();

private:
    UIScreen();

    double m_Width;
    double m_Height;
    double m_Scale;
};
