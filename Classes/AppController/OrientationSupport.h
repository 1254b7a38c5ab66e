#pragma once

#include <string>

#include "platform/ios/CGGeometry.h"

// Orientation arithmetic the views, controllers and splash share. Screen
// orientations: 0 none, 1 portrait, 2 portrait upside down, 3 landscape
// left, 4 landscape right (equal to the platform's interface orientations).

CGAffineTransform TransformForOrientation(int orientation);
CGAffineTransform TransformBetweenOrientations(int from, int to);
// The orientation a quarter-turn transform leads to; an all-zero transform
// keeps it. An orientation outside 1..4 is printed and kept; an angle that
// is no quarter turn is an internal error.
int OrientationAfterTransform(int orientation, const CGAffineTransform& transform);

class UIView;
class UIViewController;

// The controller's interface orientation, values above 4 as portrait.
int InterfaceOrientationOfController(const UIViewController& controller);
// Turns the view from the controller's orientation to 'orientation' and
// sizes its bounds so it still covers the screen after the turn.
void OrientView(const UIViewController& controller, UIView& view, int orientation);

// What the launch image's file name depends on.
struct LaunchImageQuery
{
    int idiom = 0;      // 0 phone, 1 tablet
    double width = 375; // main screen bounds in points
    double height = 667;
    double scale = 2;
    int orientation = 1;
    int systemMajor = 12;
    bool orientable = false;
    bool portraitAllowed = true; // portrait or upside down
    bool landscapeAllowed = false;
};
// "-Portrait", "-Landscape" or empty.
std::string LaunchImageOrientationSuffix(const LaunchImageQuery& query);
// The launch image's file name in the bundle (type "png").
std::string LaunchImageFileName(const LaunchImageQuery& query);
// The asset catalog's name for the device's launch image.
std::string LaunchImageCatalogName(const LaunchImageQuery& query);
// Whether the splash turns with the device: a tablet, or a 736 or 812 point phone.
bool IsSplashOrientable(int idiom, double width, double height);
