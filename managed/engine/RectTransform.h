#pragma once

#include <cstdint>

#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"

// The transform of user-interface elements as scripts see it: anchors, pivot,
// size delta and anchored position live in the engine; the corner queries and
// the two layout setters are computed here from those properties, one
// internal call per read or write.
namespace DazazEngine
{
struct Camera;
struct Canvas;

enum RectEdge : int32_t
{
    kRectEdgeLeft = 0,
    kRectEdgeRight = 1,
    kRectEdgeTop = 2,
    kRectEdgeBottom = 3,
};

enum RectAxis : int32_t
{
    kRectAxisHorizontal = 0,
    kRectAxisVertical = 1,
};

struct RectTransform : Transform
{
    struct DrivenPropertiesHandler : ro2ded::DelegateType<DrivenPropertiesHandler, void(RectTransform*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<DrivenPropertiesHandler>& c);
    };

    static inline DrivenPropertiesHandler* reapplyDrivenProperties = nullptr;

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    static void RectTransformAddDrivenPropertiesHandler(DrivenPropertiesHandler* handler);
    static void RectTransformRemoveDrivenPropertiesHandler(DrivenPropertiesHandler* handler);
    // Called by the engine after a rect transform loads, wakes or is deactivated.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    void RectTransformGetLocalCorners(System::ArrayOf<Vector3>* corners);
    void RectTransformGetWorldCorners(System::ArrayOf<Vector3>* corners);
    void RectTransformSetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size);
    void RectTransformSetSizeWithCurrentAnchors(int32_t axis, float size);
    Vector2 RectTransformGetParentSize();

    static void DefineClass(ro2ded::ClassBuilder<RectTransform>& c);
};

// Which rect-transform properties a layout component drives; the player keeps
// no such record.
struct DrivenRectTracker
{
    void DrivenRectTrackerAdd(Object*, RectTransform*, int32_t) {}
    void DrivenRectTrackerClear() {}

    static void DefineClass(ro2ded::ClassBuilder<DrivenRectTracker>& c);
};

struct RectTransformUtility : System::Object
{
    static Ray RectTransformUtilityScreenPointToRay(Camera* cam, Vector2 screenPos);
    static bool RectTransformUtilityScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                                       Camera* cam, Vector3& worldPoint);
    static bool RectTransformUtilityScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                                       Camera* cam, Vector2& localPoint);
    static bool RectTransformUtilityRectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
    // The point or the rectangle snapped to the pixels of a pixel-perfect
    // screen-space canvas (unchanged otherwise).
    static Vector2 RectTransformUtilityPixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect RectTransformUtilityPixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    static void RectTransformUtilityFlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning,
                                                     bool recursive);
    static void RectTransformUtilityFlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    static Vector2 RectTransformUtilityGetTransposed(Vector2 v) { return Vector2{v.y, v.x}; }

    static void DefineClass(ro2ded::ClassBuilder<RectTransformUtility>& c);
};
} // namespace DazazEngine
