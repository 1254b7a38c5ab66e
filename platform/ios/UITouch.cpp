#include "platform/ios/UITouch.h"

#include "platform/ios/UIView.h"

namespace
{
// The view's origin in the coordinates of the top of its superview chain.
CGPoint OriginInRoot(const UIView* view)
{
    CGPoint origin{0, 0};
    for (const UIView* v = view; v != nullptr; v = v->superview())
    {
        origin.x += v->frame().origin.x;
        origin.y += v->frame().origin.y;
    }
    return origin;
}
} // namespace

CGPoint UITouch::Convert(CGPoint point, const UIView* in) const
{
    if (in == view || in == nullptr || view == nullptr)
        return point;
    const CGPoint from = OriginInRoot(view), to = OriginInRoot(in);
    return CGPoint{point.x + from.x - to.x, point.y + from.y - to.y};
}
