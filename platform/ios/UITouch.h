#pragma once

#include <memory>
#include <vector>

#include "platform/ios/CGGeometry.h"

class UIView;

// One finger (or stylus) on the screen as the system reports it: the object
// keeps its identity for the touch's whole life, so the same object comes
// back with each event of the gesture. Locations are in points of the view
// the touch belongs to, origin at its top-left. Main thread.
class UITouch
{
public:
    enum Phase
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCancelled = 4
    };
    enum Type
    {
        kDirect = 0,
        kIndirect = 1,
        kStylus = 2
    };

    UIView* view = nullptr;
    int phase = kBegan;
    double timestamp = 0.0; // seconds
    CGPoint location{0, 0};
    CGPoint previousLocation{0, 0};
    CGPoint preciseLocation{0, 0};
    CGPoint precisePreviousLocation{0, 0};
    int tapCount = 1;
    int type = kDirect;
    double force = 0.0;
    double maximumPossibleForce = 0.0;
    double majorRadius = 0.0;
    double majorRadiusTolerance = 0.0;
    double altitudeAngle = 0.0;
    double azimuthAngle = 0.0;

    // A location reported in 'in' rather than the touch's own view: the
    // views here have no transforms, so the point moves by the two views'
    // origins in their common window.
    CGPoint locationInView(const UIView* in) const { return Convert(location, in); }
    CGPoint previousLocationInView(const UIView* in) const { return Convert(previousLocation, in); }
    CGPoint preciseLocationInView(const UIView* in) const { return Convert(preciseLocation, in); }
    CGPoint precisePreviousLocationInView(const UIView* in) const { return Convert(precisePreviousLocation, in); }

private:
    CGPoint Convert(CGPoint point, const UIView* in) const;
};

typedef std::shared_ptr<UITouch> UITouchRef;
typedef std::vector<UITouchRef> UITouchSet;
