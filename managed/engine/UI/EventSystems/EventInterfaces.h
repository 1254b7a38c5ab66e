/*
 * Declares one handler interface for each kind of UI event, all generated from a single X-macro
 * list. Each row becomes a struct holding a virtual slot and a method that calls through it, so a
 * call on the interface reaches the override that the object's class registered. EventTrigger
 * expands the same list to declare its operations and register them, so a new row here also needs
 * a hand-written EventTrigger method body.
 */
#pragma once

#include "managed/engine/UI/EventSystems/EventData.h"

// The kinds of UI event in table order: functor accessor, handler interface,
// its one operation and the record it takes. ExecuteEvents' table, its
// execute functions and its accessors all follow this order.
#define DAZAZ_UI_EVENT_KINDS(X)                                                                                        \
    X(pointerEnterHandler, IPointerEnterHandler, OnPointerEnter, PointerEventData)                                     \
    X(pointerExitHandler, IPointerExitHandler, OnPointerExit, PointerEventData)                                        \
    X(pointerDownHandler, IPointerDownHandler, OnPointerDown, PointerEventData)                                        \
    X(pointerUpHandler, IPointerUpHandler, OnPointerUp, PointerEventData)                                              \
    X(pointerClickHandler, IPointerClickHandler, OnPointerClick, PointerEventData)                                     \
    X(initializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)           \
    X(beginDragHandler, IBeginDragHandler, OnBeginDrag, PointerEventData)                                              \
    X(dragHandler, IDragHandler, OnDrag, PointerEventData)                                                             \
    X(endDragHandler, IEndDragHandler, OnEndDrag, PointerEventData)                                                    \
    X(dropHandler, IDropHandler, OnDrop, PointerEventData)                                                             \
    X(scrollHandler, IScrollHandler, OnScroll, PointerEventData)                                                       \
    X(updateSelectedHandler, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)                                  \
    X(selectHandler, ISelectHandler, OnSelect, BaseEventData)                                                          \
    X(deselectHandler, IDeselectHandler, OnDeselect, BaseEventData)                                                    \
    X(moveHandler, IMoveHandler, OnMove, AxisEventData)                                                                \
    X(submitHandler, ISubmitHandler, OnSubmit, BaseEventData)                                                          \
    X(cancelHandler, ICancelHandler, OnCancel, BaseEventData)

namespace DazazEngine::EventSystems
{
// The marker every handler interface derives from; handler lists hold it.
struct IEventSystemHandler : System::Object
{
    // The marker has no operation of its own. Each generated interface declares its own
    // DefineClass, which hides this one.
    static void DefineClass(ro2ded::ClassBuilder<IEventSystemHandler>& c);
};

// The OnDrag row, for example, yields struct IDragHandler with OnDragSlot and
// OnDrag(PointerEventData*). Accessor goes unused in this expansion but has to stay a parameter,
// because each row passes four arguments. The slot is static inline, so the whole program shares
// one slot per interface even though the header is included in many places.
#define DAZAZ_DECLARE_HANDLER_INTERFACE(Accessor, Handler, Operation, Record)                                          \
    struct Handler : IEventSystemHandler                                                                               \
    {                                                                                                                  \
        static inline ro2ded::VirtualSlot<void(Record*)> Operation##Slot;                                              \
        void Operation(Record* eventData) { Operation##Slot(this, eventData); }                                        \
        static void DefineClass(ro2ded::ClassBuilder<Handler>& c);                                                     \
    };
// Must be expanded inside this namespace and after the marker, since each struct names its base
// and record type unqualified. The list macro stays defined for files that include this one.
DAZAZ_UI_EVENT_KINDS(DAZAZ_DECLARE_HANDLER_INTERFACE)
#undef DAZAZ_DECLARE_HANDLER_INTERFACE
} // namespace DazazEngine::EventSystems
