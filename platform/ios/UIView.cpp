/*
 * Keeps a tree of views linked both ways by plain pointers, and runs layout down it. addSubview
 * and removeFromSuperview change both ends of a link together, and the destructor unlinks a view
 * from its parent and its children without deleting them. A size change or a new subview marks the
 * view, and layoutIfNeeded later clears the mark.
 */
#include "platform/ios/UIView.h"

#include <algorithm>

UIView::UIView(const CGRect& frame)
    : m_Frame(frame), m_ContentScale(1.0), m_Hidden(false), m_MultipleTouch(false), m_ExclusiveTouch(false),
      m_NeedsLayout(true), m_Superview(nullptr)
{
}

UIView::~UIView()
{
    removeFromSuperview();
    for (UIView* child : m_Subviews)
        child->m_Superview = nullptr;
}

void UIView::setFrame(const CGRect& frame)
{
    if (frame.size.width != m_Frame.size.width || frame.size.height != m_Frame.size.height)
        m_NeedsLayout = true;
    m_Frame = frame;
}

namespace
{
bool gAnimationsEnabled = true;
}

void UIView::setAnimationsEnabled(bool enabled)
{
    gAnimationsEnabled = enabled;
}

bool UIView::areAnimationsEnabled()
{
    return gAnimationsEnabled;
}

void UIView::setBounds(const CGRect& bounds)
{
    CGRect frame = m_Frame;
    // Half the size difference moves the origin: a 100-wide view at x 10 shrunk to 60 goes to x
    // 30, its centre still at 60.
    frame.origin.x += (m_Frame.size.width - bounds.size.width) / 2;
    frame.origin.y += (m_Frame.size.height - bounds.size.height) / 2;
    frame.size = bounds.size;
    setFrame(frame);
}

void UIView::endEditing()
{
    for (UIView* child : m_Subviews)
        child->endEditing();
}

void UIView::addSubview(UIView* view)
{
    if (view == nullptr || view == this)
        return;
    // Leaving the old parent first keeps a view in one list; adding it again to the same parent
    // moves it to the end.
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
    m_NeedsLayout = true;
}

void UIView::removeFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    auto& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

UIWindow* UIView::window()
{
    UIView* view = this;
    while (view->m_Superview != nullptr)
        view = view->m_Superview;
    return view->AsWindow();
}

void UIView::layoutIfNeeded()
{
    // The pass covers the view's tree: a subview whose size changed (or that
    // asked for it) is laid out too, after its superview.
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a setNeedsLayout made inside layoutSubviews survives for the
        // next pass.
        m_NeedsLayout = false;
        layoutSubviews();
    }
    // Iterates over a copy, because a child's layout may change m_Subviews.
    for (UIView* child : std::vector<UIView*>(m_Subviews))
        child->layoutIfNeeded();
}
