/*
 * Does the arithmetic for turning views between screen orientations and builds launch image names.
 * Orientations become rotation matrices, which are combined and inverted to get the turn between
 * two of them; OrientView applies such a turn to a view, and OrientationAfterTransform goes the
 * other way, from a matrix back to an orientation. The launch image functions depend on nothing
 * but their query, and the file name takes its orientation part from LaunchImageOrientationSuffix.
 */
#include "Classes/AppController/OrientationSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/AppController/DazazAppController.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/UIView.h"
#include "platform/ios/UIViewController.h"

extern bool gSystemVersionAtLeast8_0;

namespace
{
CGAffineTransform Rotation(double angle)
{
    CGAffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -std::sin(angle);
    t.d = std::cos(angle);
    return t;
}

// Applies t1 first and then t2, with points as row vectors; swapping the arguments changes the
// result once translations are involved.
CGAffineTransform Concat(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    CGAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

CGAffineTransform Invert(const CGAffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    // A matrix without an inverse comes back unchanged, which avoids dividing by zero.
    if (det == 0)
        return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // Uses the inverted r.a to r.d, so these two lines must stay below them.
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}
} // namespace

CGAffineTransform TransformForOrientation(int orientation)
{
    const double pi = 3.14159265358979323846;
    switch (orientation)
    {
    case 2:
        return Rotation(pi);
    case 3:
        return Rotation(pi / 2);
    case 4:
        return Rotation(-pi / 2);
    default:
        return CGAffineTransform();
    }
}

CGAffineTransform TransformBetweenOrientations(int from, int to)
{
    // Undoes the first turn, then applies the second: from 3 (90 degrees) to 4 (-90 degrees) is
    // -90 - 90, a half turn.
    return Concat(Invert(TransformForOrientation(from)), TransformForOrientation(to));
}

int InterfaceOrientationOfController(const UIViewController& controller)
{
    const int orientation = int(controller.interfaceOrientation());
    return orientation > 4 ? 1 : orientation;
}

void OrientView(const UIViewController& controller, UIView& view, int orientation)
{
    const int current = InterfaceOrientationOfController(controller);
    // From system version 8 on the turn is relative to the controller's current orientation;
    // before that it is the absolute turn of the wanted one.
    const CGAffineTransform wanted = gSystemVersionAtLeast8_0 ? TransformBetweenOrientations(current, orientation)
                                                              : TransformForOrientation(orientation);
    const CGSize size = view.bounds().size;
    // The turn still to be made, from the view's present transform to the wanted one. It has to be
    // computed before setTransform replaces the old transform.
    const CGAffineTransform m = Concat(Invert(view.transform()), wanted);
    view.setTransform(wanted);
    // Passes the size through that turn; the absolute values drop the signs a rotation brings. For
    // 375 x 667 and a quarter turn (a = 0, b = 1, c = -1, d = 0) the bounds become 667 x 375.
    view.setBounds(CGRectMake(0, 0, std::fabs(size.width * m.a + size.height * m.c),
                              std::fabs(size.width * m.b + size.height * m.d)));
}

int OrientationAfterTransform(int orientation, const CGAffineTransform& transform)
{
    // Recovers the angle Rotation was given. An all-zero matrix gives atan2(0, 0), which is 0, and
    // so keeps the orientation.
    const float radians = std::atan2(float(transform.b), float(transform.a));
    // Rounding to whole degrees absorbs the small errors of sine and cosine, so the exact
    // comparisons below work.
    const int rotDeg = int(std::lround(double(radians) * 57.29577951308232));
    if (rotDeg == 0)
        return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        ShellInternalError("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    // Has to come before the tables, since orientation - 1 is their index.
    if (orientation < 1 || orientation > 4)
    {
        PrintToConsole("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    // Indexed by orientation - 1. Repeated quarter turns run 1, 3, 2, 4 and back to 1, in step
    // with the angles of TransformForOrientation; kMinusQuarter is the same cycle backwards.
    static const int kQuarter[4] = {3, 4, 2, 1};
    static const int kHalf[4] = {2, 1, 4, 3};
    static const int kMinusQuarter[4] = {4, 3, 1, 2};
    const int index = orientation - 1;
    if (rotDeg == 90)
        return kQuarter[index];
    if (rotDeg == -90)
        return kMinusQuarter[index];
    // Both 180 and -180 arrive here, as atan2 can give either sign for a half turn.
    return kHalf[index];
}

bool IsSplashOrientable(int idiom, double width, double height)
{
    return idiom != 0 || width == 736 || height == 736 || width == 812 || height == 812;
}

std::string LaunchImageOrientationSuffix(const LaunchImageQuery& q)
{
    if (!q.orientable)
        return "";
    if ((q.orientation == 1 || q.orientation == 2) && q.portraitAllowed)
        return "-Portrait";
    if ((q.orientation == 3 || q.orientation == 4) && q.landscapeAllowed)
        return "-Landscape";
    // Reached when the current orientation is unknown or not allowed: orientation 3 with just
    // portrait allowed gives "-Portrait". Landscape is the last resort, even if neither is
    // allowed.
    return q.portraitAllowed ? "-Portrait" : "-Landscape";
}

std::string LaunchImageCatalogName(const LaunchImageQuery& q)
{
    if (q.idiom == 1)
        return "LaunchImage~iPad";
    if (q.idiom != 0)
        return "LaunchImage";
    // Either side may match, because the bounds can be given in portrait or in landscape.
    const auto is = [&q](double points) { return q.width == points || q.height == points; };
    if (is(568))
        return "LaunchImage~568h";
    if (is(667))
        return "LaunchImage~667h";
    if (is(736))
        return "LaunchImage~736h";
    if (is(812))
        return "LaunchImage~2436h";
    return "LaunchImage";
}

// The default query (375 x 667 at scale 2, not orientable) gives "LaunchImage-800-667h@2x". An
// orientable tablet in portrait with the same scale and system gives
// "LaunchImage-700-Portrait@2x~ipad".
std::string LaunchImageFileName(const LaunchImageQuery& q)
{
    const std::string p7 = q.systemMajor >= 7 ? "-700" : "";
    const std::string orientation = LaunchImageOrientationSuffix(q);
    char name[128];
    if (q.idiom == 1)
    {
        const char* scale = std::min(q.scale, 2.0) > 1 ? "@2x" : "";
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", p7.c_str(), orientation.c_str(), scale);
        return name;
    }
    const double capped = std::min(q.scale, 3.0);
    std::string scale = capped > 2 ? "@3x" : (capped > 1 ? "@2x" : "");
    // The 568 point size keeps the prefix chosen from the system version; the larger sizes below
    // replace it whatever the version.
    std::string prefix = p7, size;
    const auto is = [&q](double points) { return q.width == points || q.height == points; };
    if (is(568))
        size = "-568h";
    else if (is(667))
    {
        size = "-667h";
        prefix = "-800";
        // This size is named with "@2x" even when the screen reports scale 3.
        if (q.scale > 2)
            scale = "@2x";
    }
    else if (is(736))
    {
        size = "-736h";
        prefix = "-800";
    }
    else if (is(812))
    {
        size = "-2436h";
        prefix = "-1100";
        // Below scale 3 the name carries no scale part: "LaunchImage-1100-2436h".
        if (q.scale < 3)
            scale = "";
    }
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", prefix.c_str(), orientation.c_str(), size.c_str(),
                  scale.c_str());
    return name;
}
