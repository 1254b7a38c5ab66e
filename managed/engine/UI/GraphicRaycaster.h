#pragma once

#include <cstdint>

#include "managed/engine/UI/EventSystems/BaseRaycaster.h"
#include "managed/engine/UI/Graphic.h"

namespace DazazEngine::UI
{
// The raycaster on a canvas: which of its graphics lie under a pointer,
// frontmost first.
struct GraphicRaycaster : EventSystems::BaseRaycaster
{
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };
    typedef System::Collections::Generic::List<Graphic*> GraphicList;
    typedef EventSystems::BaseRaycaster::ResultList ResultList;

    bool m_IgnoreReversedGraphics = true;
    BlockingObjects m_BlockingObjects = BlockingObjects::None;
    int32_t m_BlockingMask = -1;
    Canvas* m_Canvas = nullptr;
    GraphicList* m_RaycastResults = ro2ded::New<GraphicList>();

    static GraphicList* s_SortedGraphics;

    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }
    Canvas* get_canvas();

    int32_t get_sortOrderPriorityImpl();
    int32_t get_renderOrderPriorityImpl();
    Camera* get_eventCameraImpl();
    void RaycastImpl(EventSystems::PointerEventData* eventData, ResultList* resultAppendList);
    static void RaycastGraphics(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition, GraphicList* results);
    // How far along the ray the physics objects of the blocking mask hide
    // the canvas (the largest float when nothing does).
    float BlockingDistance(Camera* camera, Ray ray);

    static void DefineClass(ro2ded::ClassBuilder<GraphicRaycaster>& c);
};
void DefineClass(ro2ded::ClassBuilder<GraphicRaycaster::BlockingObjects>& c);
} // namespace DazazEngine::UI
