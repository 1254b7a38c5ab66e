#pragma once

#include <cstdint>

#include "game/JsRuntime/JsBehaviour.h"
#include "managed/engine/UI/EventSystems/EventInterfaces.h"

// The script component for the UI event system's events: it implements the
// seventeen handler interfaces and hands each event, with its event data, to
// the script object's function of the same role, and forwards Update and
// LateUpdate without argument. Functions the script lacks are never called.
struct JsBehaviourUiEvents : JsBehaviour
{
    // The script-side function names, in field order. Drag, drop, scroll,
    // select and submit are the UI toolkit's own notification names.
    static constexpr int kFunctionCount = 19;
    static constexpr const char* kFunctionNames[kFunctionCount] = {
        "Update",           "LateUpdate",     "OnBeginDrag",
        "OnCancel",         "OnDeselect",     "OnDrag",
        "OnDrop",           "OnEndDrag",      "OnInitializePotentialDrag",
        "OnMove",           "OnPointerClick", "OnPointerDown",
        "OnPointerEnter",   "OnPointerExit",  "OnPointerUp",
        "OnScroll",         "OnSelect",       "OnSubmit",
        "OnUpdateSelected",
    };

    int32_t updateFunctionId = 0;
    int32_t plainMessageBFunctionId = 0;
    int32_t beginDragFunctionId = 0;
    int32_t cancelFunctionId = 0;
    int32_t deselectFunctionId = 0;
    int32_t dragFunctionId = 0;
    int32_t dropFunctionId = 0;
    int32_t endDragFunctionId = 0;
    int32_t initializePotentialDragFunctionId = 0;
    int32_t moveFunctionId = 0;
    int32_t pointerClickFunctionId = 0;
    int32_t pointerDownFunctionId = 0;
    int32_t pointerEnterFunctionId = 0;
    int32_t pointerExitFunctionId = 0;
    int32_t pointerUpFunctionId = 0;
    int32_t scrollFunctionId = 0;
    int32_t selectFunctionId = 0;
    int32_t submitFunctionId = 0;
    int32_t updateSelectedFunctionId = 0;

    void LookupFunctionsImpl();

    void Update();
    void ForwardPlainMessageB();
    void ForwardBeginDrag(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardCancel(DazazEngine::EventSystems::BaseEventData* eventData);
    void ForwardDeselect(DazazEngine::EventSystems::BaseEventData* eventData);
    void ForwardDrag(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardDrop(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardEndDrag(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardInitializePotentialDrag(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardMove(DazazEngine::EventSystems::AxisEventData* eventData);
    void ForwardPointerClick(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardPointerDown(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardPointerEnter(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardPointerExit(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardPointerUp(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardScroll(DazazEngine::EventSystems::PointerEventData* eventData);
    void ForwardSelect(DazazEngine::EventSystems::BaseEventData* eventData);
    void ForwardSubmit(DazazEngine::EventSystems::BaseEventData* eventData);
    void ForwardUpdateSelected(DazazEngine::EventSystems::BaseEventData* eventData);

    static void DefineClass(ro2ded::ClassBuilder<JsBehaviourUiEvents>& c);

private:
    void Forward(int32_t functionId, System::Object* eventData);
};
