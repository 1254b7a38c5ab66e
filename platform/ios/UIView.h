#pragma once

#include <vector>

#include "platform/ios/CGGeometry.h"
#include "platform/ios/UITouch.h"

class UIWindow;

// A rectangle in its superview, with subviews (not owned). Subclasses
// override layoutSubviews; layoutIfNeeded calls it once after setNeedsLayout
// or a size change, for the view and then for each subview down its tree.
class UIView
{
public:
    explicit UIView(const CGRect& frame = CGRect());
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    const CGRect& frame() const { return m_Frame; }
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return CGRectMake(0, 0, m_Frame.size.width, m_Frame.size.height); }
    // A new bounds size keeps the view's centre.
    void setBounds(const CGRect& bounds);
    const CGAffineTransform& transform() const { return m_Transform; }
    void setTransform(const CGAffineTransform& transform) { m_Transform = transform; }

    double contentScaleFactor() const { return m_ContentScale; }
    void setContentScaleFactor(double scale) { m_ContentScale = scale > 0 ? scale : 1.0; }

    bool isHidden() const { return m_Hidden; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    bool isMultipleTouchEnabled() const { return m_MultipleTouch; }
    void setMultipleTouchEnabled(bool enabled) { m_MultipleTouch = enabled; }
    void setExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }

    UIView* superview() const { return m_Superview; }
    const std::vector<UIView*>& subviews() const { return m_Subviews; }
    // Moves view under this one, on top of the others.
    void addSubview(UIView* view);
    // Ends editing in this view and its subviews (the keyboard closes).
    virtual void endEditing();
    void removeFromSuperview();
    // The window at the top of the superview chain, or null.
    UIWindow* window();

    // Whether view changes animate (process-wide).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // The touch entry points: 'touches' changed state, 'allTouches' are all
    // of the event's. Nothing by default.
    virtual void touchesBegan(const UITouchSet& touches, const UITouchSet& allTouches) {}
    virtual void touchesMoved(const UITouchSet& touches, const UITouchSet& allTouches) {}
    virtual void touchesEnded(const UITouchSet& touches, const UITouchSet& allTouches) {}
    virtual void touchesCancelled(const UITouchSet& touches, const UITouchSet& allTouches) {}

    void setNeedsLayout() { m_NeedsLayout = true; }
    bool needsLayout() const { return m_NeedsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

protected:
    virtual UIWindow* AsWindow() { return nullptr; }

private:
    CGRect m_Frame;
    CGAffineTransform m_Transform;
    double m_ContentScale;
    bool m_Hidden;
    bool m_MultipleTouch;
    bool m_ExclusiveTouch;
    bool m_NeedsLayout;
    UIView* m_Superview;
    std::vector<UIView*> m_Subviews;
};
