#pragma once

// A colour in device RGB with alpha, each 0 to 1.
struct UIColor
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;

    static UIColor whiteColor() { return UIColor{1.0, 1.0, 1.0, 1.0}; }
    static UIColor greenColor() { return UIColor{0.0, 1.0, 0.0, 1.0}; }
    static UIColor clearColor() { return UIColor{}; }
    bool operator==(const UIColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
};
