/*
 * Forwards UI event callbacks, along with Update and LateUpdate, to functions of the bound script
 * object. When the base binds, LookupFunctionsImpl fills a run of id fields from kFunctionNames;
 * afterwards each handler passes its own id to the dispatcher, the UI events going through the
 * shared Forward with their event data. DefineClass makes the handlers reachable both as named
 * methods and through the event interfaces' slots. The id fields and the names are matched by
 * position alone, so their orders must agree.
 */
#include "game/JsRuntime/JsBehaviourUiEvents.h"

#include <cstddef>
#include <cstring>

#include "game/JsRuntime/JsRuntime.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace js_behaviour_ui_events
{
// The ids are consecutive, in the names' order.
int32_t* Ids(JsBehaviourUiEvents& self)
{
    // Lets the lookup write the fields by index: ids[0] is updateFunctionId, ids[2] is
    // beginDragFunctionId and ids[18] is updateSelectedFunctionId. New id fields belong inside
    // this run, at the position of their name.
    return &self.updateFunctionId;
}
// The behaviour is not standard layout (it derives from the managed
// behaviour); both compilers still give a plain field's offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(JsBehaviourUiEvents, updateSelectedFunctionId) -
                      offsetof(JsBehaviourUiEvents, updateFunctionId) ==
                  sizeof(int32_t) * (JsBehaviourUiEvents::kFunctionCount - 1),
              "one id per function name");

// Distance in bytes from the start of the object to the first id, in the form ReleaseFunctions
// adds to its this pointer. The assertion above fixes the last id 4 * 18 = 72 bytes further on, so
// nineteen ids counted from here end at updateSelectedFunctionId. Swapping two fields in between
// would keep that distance and still compile, so their order has to be checked by hand.
int32_t IdsOffset()
{
    return static_cast<int32_t>(offsetof(JsBehaviourUiEvents, updateFunctionId));
}
#pragma GCC diagnostic pop
} // namespace js_behaviour_ui_events

// Runs from BindScriptObject through LookupFunctionsSlot, at a point where jsObjectId is already
// set and bindState is not yet kBound.
void JsBehaviourUiEvents::LookupFunctionsImpl()
{
    // Fills the lifecycle ids first. Leaving this out would keep awake, start, enable, disable,
    // destroy and active state at 0 for this class.
    JsBehaviour::LookupFunctionsImpl();
    int32_t* ids = js_behaviour_ui_events::Ids(*this);
    // Name and field share the index: i = 3 looks up "OnCancel" and stores the result in
    // cancelFunctionId. A function the script does not have leaves 0 there, which the release
    // later skips.
    for (int i = 0; i < kFunctionCount; ++i)
        ids[i] = LookupFunction(kFunctionNames[i]);
    // Tells the base where the ids lie and how many there are. ReleaseFunctions reads both values
    // at destruction to drop the references taken in the loop above.
    groupIdsOffset = js_behaviour_ui_events::IdsOffset();
    groupIdsCount = kFunctionCount;
}

// Common path of the UI event handlers. The event data is passed on as a plain System::Object, so
// pointer, axis and base event records can share one function, and the script receives the same
// object the event system supplied.
void JsBehaviourUiEvents::Forward(int32_t functionId, System::Object* eventData)
{
    JsRuntime::callContext().CallJsFunctionWithArg(jsObjectId, functionId, eventData);
}

// The engine sends this every frame, so it uses the id cached at binding instead of a lookup by
// name.
void JsBehaviourUiEvents::Update()
{
    JsRuntime::callContext().CallJsFunction(jsObjectId, updateFunctionId);
}
// Registered under the name "LateUpdate" in DefineClass; its id comes from kFunctionNames[1],
// which holds that same name.
void JsBehaviourUiEvents::ForwardPlainMessageB()
{
    JsRuntime::callContext().CallJsFunction(jsObjectId, plainMessageBFunctionId);
}

// Defines one handler from three parts: the suffix after Forward, the event data type within
// DazazEngine::EventSystems, and the id field to call. For example, (Move, AxisEventData,
// moveFunctionId) becomes ForwardMove(AxisEventData* eventData), whose body is
// Forward(moveFunctionId, eventData).
#define JS_UI_EVENT_FORWARD(Name, Record, field)                                                                       \
    void JsBehaviourUiEvents::Forward##Name(DazazEngine::EventSystems::Record* eventData)                              \
    {                                                                                                                  \
        Forward(field, eventData);                                                                                     \
    }
// The suffix and the event data type must match a declaration in the class, or the definition does
// not compile. The id field has no such check: any int32_t member is accepted, so a wrong one
// would quietly call another event's function. Moves carry axis data; cancel, deselect, select,
// submit and update-selected carry the base record; the rest carry pointer data.
JS_UI_EVENT_FORWARD(BeginDrag, PointerEventData, beginDragFunctionId)
JS_UI_EVENT_FORWARD(Cancel, BaseEventData, cancelFunctionId)
JS_UI_EVENT_FORWARD(Deselect, BaseEventData, deselectFunctionId)
JS_UI_EVENT_FORWARD(Drag, PointerEventData, dragFunctionId)
JS_UI_EVENT_FORWARD(Drop, PointerEventData, dropFunctionId)
JS_UI_EVENT_FORWARD(EndDrag, PointerEventData, endDragFunctionId)
JS_UI_EVENT_FORWARD(InitializePotentialDrag, PointerEventData, initializePotentialDragFunctionId)
JS_UI_EVENT_FORWARD(Move, AxisEventData, moveFunctionId)
JS_UI_EVENT_FORWARD(PointerClick, PointerEventData, pointerClickFunctionId)
JS_UI_EVENT_FORWARD(PointerDown, PointerEventData, pointerDownFunctionId)
JS_UI_EVENT_FORWARD(PointerEnter, PointerEventData, pointerEnterFunctionId)
JS_UI_EVENT_FORWARD(PointerExit, PointerEventData, pointerExitFunctionId)
JS_UI_EVENT_FORWARD(PointerUp, PointerEventData, pointerUpFunctionId)
JS_UI_EVENT_FORWARD(Scroll, PointerEventData, scrollFunctionId)
JS_UI_EVENT_FORWARD(Select, BaseEventData, selectFunctionId)
JS_UI_EVENT_FORWARD(Submit, BaseEventData, submitFunctionId)
JS_UI_EVENT_FORWARD(UpdateSelected, BaseEventData, updateSelectedFunctionId)
#undef JS_UI_EVENT_FORWARD

void JsBehaviourUiEvents::DefineClass(ro2ded::ClassBuilder<JsBehaviourUiEvents>& c)
{
    using namespace DazazEngine::EventSystems;
    // A UI event needs three entries here that agree: the interface, a named method and an
    // override of the interface's slot. For dragging these are IDragHandler, "OnDrag" and
    // OnDragSlot, the last two both leading to ForwardDrag. Update and LateUpdate belong to no
    // interface and are registered by name alone. The override of LookupFunctionsSlot is what
    // makes the base's binding fill this class's ids; without it they would stay 0. A new event
    // also needs its name, a higher kFunctionCount, an id field and a handler.
    c.Name("Assembly-CSharp.dll", "", "JsBehaviourUiEvents")
        .Parent<JsBehaviour>()
        .Implements<IBeginDragHandler>()
        .Implements<ICancelHandler>()
        .Implements<IDeselectHandler>()
        .Implements<IDragHandler>()
        .Implements<IDropHandler>()
        .Implements<IEndDragHandler>()
        .Implements<IInitializePotentialDragHandler>()
        .Implements<IMoveHandler>()
        .Implements<IPointerClickHandler>()
        .Implements<IPointerDownHandler>()
        .Implements<IPointerEnterHandler>()
        .Implements<IPointerExitHandler>()
        .Implements<IPointerUpHandler>()
        .Implements<IScrollHandler>()
        .Implements<ISelectHandler>()
        .Implements<ISubmitHandler>()
        .Implements<IUpdateSelectedHandler>()
        .Field("updateFunctionId", &JsBehaviourUiEvents::updateFunctionId, ro2ded::kFieldPrivate)
        .Field("plainMessageBFunctionId", &JsBehaviourUiEvents::plainMessageBFunctionId, ro2ded::kFieldPrivate)
        .Field("beginDragFunctionId", &JsBehaviourUiEvents::beginDragFunctionId, ro2ded::kFieldPrivate)
        .Field("cancelFunctionId", &JsBehaviourUiEvents::cancelFunctionId, ro2ded::kFieldPrivate)
        .Field("deselectFunctionId", &JsBehaviourUiEvents::deselectFunctionId, ro2ded::kFieldPrivate)
        .Field("dragFunctionId", &JsBehaviourUiEvents::dragFunctionId, ro2ded::kFieldPrivate)
        .Field("dropFunctionId", &JsBehaviourUiEvents::dropFunctionId, ro2ded::kFieldPrivate)
        .Field("endDragFunctionId", &JsBehaviourUiEvents::endDragFunctionId, ro2ded::kFieldPrivate)
        .Field("initializePotentialDragFunctionId", &JsBehaviourUiEvents::initializePotentialDragFunctionId,
               ro2ded::kFieldPrivate)
        .Field("moveFunctionId", &JsBehaviourUiEvents::moveFunctionId, ro2ded::kFieldPrivate)
        .Field("pointerClickFunctionId", &JsBehaviourUiEvents::pointerClickFunctionId, ro2ded::kFieldPrivate)
        .Field("pointerDownFunctionId", &JsBehaviourUiEvents::pointerDownFunctionId, ro2ded::kFieldPrivate)
        .Field("pointerEnterFunctionId", &JsBehaviourUiEvents::pointerEnterFunctionId, ro2ded::kFieldPrivate)
        .Field("pointerExitFunctionId", &JsBehaviourUiEvents::pointerExitFunctionId, ro2ded::kFieldPrivate)
        .Field("pointerUpFunctionId", &JsBehaviourUiEvents::pointerUpFunctionId, ro2ded::kFieldPrivate)
        .Field("scrollFunctionId", &JsBehaviourUiEvents::scrollFunctionId, ro2ded::kFieldPrivate)
        .Field("selectFunctionId", &JsBehaviourUiEvents::selectFunctionId, ro2ded::kFieldPrivate)
        .Field("submitFunctionId", &JsBehaviourUiEvents::submitFunctionId, ro2ded::kFieldPrivate)
        .Field("updateSelectedFunctionId", &JsBehaviourUiEvents::updateSelectedFunctionId, ro2ded::kFieldPrivate)
        .Method("Update", &JsBehaviourUiEvents::Update)
        .Method("LateUpdate", &JsBehaviourUiEvents::ForwardPlainMessageB)
        .Method("OnBeginDrag", &JsBehaviourUiEvents::ForwardBeginDrag)
        .Method("OnCancel", &JsBehaviourUiEvents::ForwardCancel)
        .Method("OnDeselect", &JsBehaviourUiEvents::ForwardDeselect)
        .Method("OnDrag", &JsBehaviourUiEvents::ForwardDrag)
        .Method("OnDrop", &JsBehaviourUiEvents::ForwardDrop)
        .Method("OnEndDrag", &JsBehaviourUiEvents::ForwardEndDrag)
        .Method("OnInitializePotentialDrag", &JsBehaviourUiEvents::ForwardInitializePotentialDrag)
        .Method("OnMove", &JsBehaviourUiEvents::ForwardMove)
        .Method("OnPointerClick", &JsBehaviourUiEvents::ForwardPointerClick)
        .Method("OnPointerDown", &JsBehaviourUiEvents::ForwardPointerDown)
        .Method("OnPointerEnter", &JsBehaviourUiEvents::ForwardPointerEnter)
        .Method("OnPointerExit", &JsBehaviourUiEvents::ForwardPointerExit)
        .Method("OnPointerUp", &JsBehaviourUiEvents::ForwardPointerUp)
        .Method("OnScroll", &JsBehaviourUiEvents::ForwardScroll)
        .Method("OnSelect", &JsBehaviourUiEvents::ForwardSelect)
        .Method("OnSubmit", &JsBehaviourUiEvents::ForwardSubmit)
        .Method("OnUpdateSelected", &JsBehaviourUiEvents::ForwardUpdateSelected)
        .Override(JsBehaviour::LookupFunctionsSlot, &JsBehaviourUiEvents::LookupFunctionsImpl)
        .Override(IBeginDragHandler::OnBeginDragSlot, &JsBehaviourUiEvents::ForwardBeginDrag)
        .Override(ICancelHandler::OnCancelSlot, &JsBehaviourUiEvents::ForwardCancel)
        .Override(IDeselectHandler::OnDeselectSlot, &JsBehaviourUiEvents::ForwardDeselect)
        .Override(IDragHandler::OnDragSlot, &JsBehaviourUiEvents::ForwardDrag)
        .Override(IDropHandler::OnDropSlot, &JsBehaviourUiEvents::ForwardDrop)
        .Override(IEndDragHandler::OnEndDragSlot, &JsBehaviourUiEvents::ForwardEndDrag)
        .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot,
                  &JsBehaviourUiEvents::ForwardInitializePotentialDrag)
        .Override(IMoveHandler::OnMoveSlot, &JsBehaviourUiEvents::ForwardMove)
        .Override(IPointerClickHandler::OnPointerClickSlot, &JsBehaviourUiEvents::ForwardPointerClick)
        .Override(IPointerDownHandler::OnPointerDownSlot, &JsBehaviourUiEvents::ForwardPointerDown)
        .Override(IPointerEnterHandler::OnPointerEnterSlot, &JsBehaviourUiEvents::ForwardPointerEnter)
        .Override(IPointerExitHandler::OnPointerExitSlot, &JsBehaviourUiEvents::ForwardPointerExit)
        .Override(IPointerUpHandler::OnPointerUpSlot, &JsBehaviourUiEvents::ForwardPointerUp)
        .Override(IScrollHandler::OnScrollSlot, &JsBehaviourUiEvents::ForwardScroll)
        .Override(ISelectHandler::OnSelectSlot, &JsBehaviourUiEvents::ForwardSelect)
        .Override(ISubmitHandler::OnSubmitSlot, &JsBehaviourUiEvents::ForwardSubmit)
        .Override(IUpdateSelectedHandler::OnUpdateSelectedSlot, &JsBehaviourUiEvents::ForwardUpdateSelected);
}
