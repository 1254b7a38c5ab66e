#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Object.h"

// The slider logic of the immediate-mode GUI. The held-click repeat state is
// the GUI's (GUI::scrollTroughSide, GUI::nextScrollStepTime); the event,
// hot-control, style and state-object services belong to the GUI classes
// proper and the handler reaches them through GUISliderServices.
namespace DazazEngine
{
// A slider's memory between events, kept by the GUI per control id (the
// engine looks the class up by its name).
struct SliderState : System::Object
{
    float dragStartOffset = 0.0f;
    float dragStartValue = 0.0f;
    bool dragging = false;

    static void DefineClass(ro2ded::ClassBuilder<SliderState>& c);
};

// Style metrics the handler reads: the fixed thumb size (0 when free) and the
// padding of the trough and the thumb.
struct SliderStyleMetrics
{
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    int32_t PaddingHorizontal() const { return paddingLeft + paddingRight; }
    int32_t PaddingVertical() const { return paddingTop + paddingBottom; }
};

struct GUISliderServices
{
    virtual ~GUISliderServices() = default;
    virtual int32_t EventType(int32_t controlId) = 0;
    virtual Vector2 MousePosition() = 0;
    virtual void UseEvent() = 0;
    virtual int32_t HotControl() = 0;
    virtual void SetHotControl(int32_t id) = 0;
    // The control's state object, made on first request.
    virtual SliderState* State(int32_t controlId) = 0;
    virtual void SetChanged() = 0;
    virtual bool UsePageScrollbars() = 0;
    virtual void RequestRepaint() = 0;
    virtual void Draw(const SliderStyleMetrics* style, Rect area, int32_t controlId) = 0;
    // The local date and time.
    virtual System::DateTime Now() = 0;
};

struct SliderHandler
{
    static constexpr int32_t kMouseDown = 0, kMouseUp = 1, kMouseDrag = 3, kRepaint = 7;
    static constexpr float kMinHitSize = 12.0f;
    static constexpr float kPageFraction = 0.9f;
    static constexpr int64_t kFirstRepeatDelay = 250;
    static constexpr int64_t kRepeatInterval = 30;

    Rect area;
    float value;
    float thumbSpan;
    float start;
    float end;
    const SliderStyleMetrics* slider;
    const SliderStyleMetrics* thumb;
    bool horizontal;
    int32_t controlId;
    GUISliderServices* gui;

    float SliderHandlerRun();

    bool SliderHandlerIsEmptyRange() const { return start == end; }
    bool SliderHandlerCanPage() const { return thumbSpan != 0.0f && gui->UsePageScrollbars(); }
    float SliderHandlerClampValue(float v) const;
    float SliderHandlerClampedValue() const { return SliderHandlerClampValue(value); }
    float SliderHandlerPointerOffset() const;
    float SliderHandlerThumbExtent() const;
    float SliderHandlerPixelsPerValue() const;
    Rect SliderHandlerThumbRect() const;
    Rect SliderHandlerThumbHitRect() const;
    int32_t SliderHandlerTroughSide() const;
    float SliderHandlerPageStep() const;
    float SliderHandlerValueAtPointer() const;
    void SliderHandlerBeginDrag(float v);

private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();
};
} // namespace DazazEngine
