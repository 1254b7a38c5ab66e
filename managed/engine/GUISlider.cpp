/*
 * Runs a slider for one GUI event and returns the value the control should now have.
 * SliderHandlerRun picks a handler by event type, and the handlers share helpers that convert
 * between values and pixels along the slider's axis. A press makes the control hot and starts
 * either a drag, remembered in the control's SliderState, or paging towards the pointer. Paging
 * continues from repaint events, using the repeat side and time that GUI holds, until the mouse is
 * released or the thumb reaches the pointer.
 */
#include "managed/engine/GUISlider.h"

#include <cmath>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUI.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
// Written by the press and read by drag events that arrive later, hence kept per control id and
// not in the handler.
void SliderState::DefineClass(ro2ded::ClassBuilder<SliderState>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SliderState")
        .Field("dragStartOffset", &SliderState::dragStartOffset, ro2ded::kFieldPublic)
        .Field("dragStartValue", &SliderState::dragStartValue, ro2ded::kFieldPublic)
        .Field("dragging", &SliderState::dragging, ro2ded::kFieldPublic)
        .Constructor<>();
}

float SliderHandler::SliderHandlerClampValue(float v) const
{
    const float low = std::fmin(start, end);
    // The value marks the low end of the thumb's span, so the span is taken off the top: a range
    // of 0 to 100 with a span of 10 allows 0 to 90, in either direction.
    const float high = std::fmax(start, end) - thumbSpan;
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

float SliderHandler::SliderHandlerPointerOffset() const
{
    const Vector2 mouse = gui->MousePosition();
    return horizontal ? mouse.x - area.m_XMin : mouse.y - area.m_YMin;
}

float SliderHandler::SliderHandlerThumbExtent() const
{
    if (horizontal)
        return thumb->fixedWidth != 0.0f ? thumb->fixedWidth : float(thumb->PaddingHorizontal());
    return thumb->fixedHeight != 0.0f ? thumb->fixedHeight : float(thumb->PaddingVertical());
}

float SliderHandler::SliderHandlerPixelsPerValue() const
{
    const float track = horizontal ? area.m_Width - float(slider->PaddingHorizontal())
                                   : area.m_Height - float(slider->PaddingVertical());
    // Negative for a reversed range. A track of 210 with a thumb extent of 10 gives 2 pixels per
    // value for 0 to 100, and -2 for 100 to 0. Equal ends divide by zero, so the event handlers
    // test for an empty range before using the result.
    return (track - SliderHandlerThumbExtent()) / (end - start);
}

Rect SliderHandler::SliderHandlerThumbRect() const
{
    const float p = SliderHandlerPixelsPerValue();
    const float c = SliderHandlerClampedValue();
    const float extent = SliderHandlerThumbExtent();
    const bool forward = start < end;
    // A reversed range puts the high end of the span first. At value 20, span 10 and extent 10, 0
    // to 100 at 2 pixels gives offset 40 and size 30; 100 to 0 at -2 gives offset 140 and size 30.
    const float along = forward ? (c - start) * p : (c + thumbSpan - start) * p;
    const float size = forward ? thumbSpan * p + extent : extent - thumbSpan * p;
    if (horizontal)
    {
        if (forward)
            return {along + area.m_XMin + float(slider->paddingLeft), area.m_YMin + float(slider->paddingTop), size,
                    area.m_Height - float(slider->PaddingVertical())};
        return {along + area.m_XMin + float(slider->paddingLeft), area.m_YMin, size, area.m_Height};
    }
    return {area.m_XMin + float(slider->paddingLeft), along + area.m_YMin + float(slider->paddingTop),
            area.m_Width - float(slider->PaddingHorizontal()), size};
}

Rect SliderHandler::SliderHandlerThumbHitRect() const
{
    Rect r = SliderHandlerThumbRect();
    if (r.m_Width < kMinHitSize)
    {
        // Grown equally on both sides to keep the centre: a thumb 6 pixels short of the minimum
        // starts 3 pixels earlier.
        r.m_XMin -= (kMinHitSize - r.m_Width) * 0.5f;
        r.m_Width = kMinHitSize;
    }
    if (r.m_Height < kMinHitSize)
    {
        r.m_YMin -= (kMinHitSize - r.m_Height) * 0.5f;
        r.m_Height = kMinHitSize;
    }
    return r;
}

int32_t SliderHandler::SliderHandlerTroughSide() const
{
    const Vector2 mouse = gui->MousePosition();
    const Rect r = SliderHandlerThumbRect();
    // Compares with the thumb's leading edge only, so a pointer on the thumb also gives 1. Callers
    // have ruled that case out beforehand.
    return (horizontal ? mouse.x > r.m_XMin : mouse.y > r.m_YMin) ? 1 : -1;
}

float SliderHandler::SliderHandlerPageStep() const
{
    const Rect r = SliderHandlerThumbRect();
    const float bound = horizontal ? r.m_XMin + r.m_Width - area.m_XMin : r.m_YMin + r.m_Height - area.m_YMin;
    const float direction = start > end ? -1.0f : 1.0f;
    const float step = thumbSpan * direction * kPageFraction;
    // For a reversed range the step is negative, so a pointer past the thumb still moves the thumb
    // towards it.
    return SliderHandlerClampValue(SliderHandlerPointerOffset() > bound ? value + step : value - step);
}

float SliderHandler::SliderHandlerValueAtPointer() const
{
    const Rect r = SliderHandlerThumbRect();
    const float thumbSize = horizontal ? r.m_Width : r.m_Height;
    // Not clamped; OnMouseDown needs the raw value as well. With no span, a thumb of 10, 2 pixels
    // per value and start 0, a pointer at 105 gives 50.
    return (SliderHandlerPointerOffset() - thumbSize * 0.5f) / SliderHandlerPixelsPerValue() + start - thumbSpan * 0.5f;
}

void SliderHandler::SliderHandlerBeginDrag(float v)
{
    SliderState& state = *ro2ded::NullCheck(gui->State(controlId));
    state.dragStartOffset = SliderHandlerPointerOffset();
    state.dragStartValue = v;
    state.dragging = true;
}

float SliderHandler::SliderHandlerRun()
{
    // The code below reads both styles unchecked.
    if (slider == nullptr || thumb == nullptr)
        return value;
    switch (gui->EventType(controlId))
    {
    case kMouseDown:
        return OnMouseDown();
    case kMouseDrag:
        return OnMouseDrag();
    case kMouseUp:
        return OnMouseUp();
    case kRepaint:
        return OnRepaint();
    default:
        return value;
    }
}

float SliderHandler::OnMouseDown()
{
    if (!area.RectContains(gui->MousePosition()) || SliderHandlerIsEmptyRange())
        return value;
    // Clears the side left by earlier paging. Otherwise OnRepaint would take a thumb drag for
    // finished paging and release the hot control.
    GUI::GUISetScrollRepeatSide(0);
    gui->SetHotControl(controlId);
    gui->UseEvent();
    if (SliderHandlerThumbHitRect().RectContains(gui->MousePosition()))
    {
        // Starts from the clamped value, where the thumb is drawn. The press alone changes
        // nothing, so SetChanged is not called.
        SliderHandlerBeginDrag(SliderHandlerClampedValue());
        return value;
    }
    gui->SetChanged();
    if (SliderHandlerCanPage())
    {
        // The control is hot while paging too; this makes OnMouseDrag ignore pointer movement
        // meanwhile.
        ro2ded::NullCheck(gui->State(controlId))->dragging = false;
        GUI::GUISetScrollRepeatTime(gui->Now().AddMilliseconds(double(kFirstRepeatDelay)));
        GUI::GUISetScrollRepeatSide(SliderHandlerTroughSide());
        return SliderHandlerPageStep();
    }
    const float v = SliderHandlerValueAtPointer();
    // The drag keeps the unclamped value. If the pointer gives 95 and the limit is 90, 90 is
    // returned, and the pointer must come back 5 units before the thumb follows.
    SliderHandlerBeginDrag(v);
    return SliderHandlerClampValue(v);
}

float SliderHandler::OnMouseDrag()
{
    if (gui->HotControl() != controlId)
        return value;
    SliderState& state = *ro2ded::NullCheck(gui->State(controlId));
    if (!state.dragging)
        return value;
    // A range that collapsed while dragging, or a thumb that fills the whole
    // track, leaves no pixels per value: the division would pass NaN (a drag
    // across the slider) through the clamp into the control's value.
    const float pixelsPerValue = SliderHandlerPixelsPerValue();
    if (SliderHandlerIsEmptyRange() || pixelsPerValue == 0.0f)
        return value;
    gui->SetChanged();
    gui->UseEvent();
    // Measured from the start of the drag, so rounding does not build up over events: from value
    // 20, moving 20 pixels at 2 per value gives 30.
    return SliderHandlerClampValue(state.dragStartValue +
                                   (SliderHandlerPointerOffset() - state.dragStartOffset) / pixelsPerValue);
}

float SliderHandler::OnMouseUp()
{
    // Giving up the hot control ends drag and paging alike; the dragging flag may stay set, as
    // OnMouseDrag checks the hot control first.
    if (gui->HotControl() == controlId)
    {
        gui->UseEvent();
        gui->SetHotControl(0);
    }
    return value;
}

float SliderHandler::OnRepaint()
{
    gui->Draw(slider, area, controlId);
    if (!SliderHandlerIsEmptyRange())
        gui->Draw(thumb, SliderHandlerThumbRect(), controlId);
    if (gui->HotControl() != controlId || !area.RectContains(gui->MousePosition()) || SliderHandlerIsEmptyRange())
        return value;
    if (SliderHandlerThumbRect().RectContains(gui->MousePosition()))
    {
        // A nonzero side means paging has brought the thumb to the pointer, so it stops. During a
        // drag the side is 0 and the control stays hot.
        if (GUI::GUIGetScrollRepeatSide() != 0)
            gui->SetHotControl(0);
        return value;
    }
    // Asked for before the time check, so that repaints keep coming while the mouse is held still.
    gui->RequestRepaint();
    const System::DateTime now = gui->Now();
    if (System::DateTime::op_LessThan(now, GUI::GUIGetScrollRepeatTime()))
        return value;
    // Keeps a page that jumped past the pointer from bouncing back. A drag never pages here, since
    // its side is 0 and the trough side is 1 or -1.
    if (SliderHandlerTroughSide() != GUI::GUIGetScrollRepeatSide())
        return value;
    // Counted from now, not from the time that was due, so a late repaint causes one step and no
    // burst.
    GUI::GUISetScrollRepeatTime(now.AddMilliseconds(double(kRepeatInterval)));
    if (SliderHandlerCanPage())
    {
        ro2ded::NullCheck(gui->State(controlId))->dragging = false;
        gui->SetChanged();
        return SliderHandlerPageStep();
    }
    return SliderHandlerClampedValue();
}
} // namespace DazazEngine
