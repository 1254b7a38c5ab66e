#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIGrid.h"

struct UIPanel;
struct GameScrollView;

// The content under a GameScrollView: its children are the visible slots of a
// longer data list. Slots that scroll more than half the row away from the
// view centre jump to the other end and are bound to a new data index; the
// view snaps onto the slot nearest its centre (one page per swipe when a
// page-flip threshold is set), and the row is shaped like a carousel by two
// curves of each slot's distance from the centre.
struct CenteringWrapList : DazazEngine::MonoBehaviour
{
    typedef UIGrid::TransformList TransformList;
    struct ItemInit : ro2ded::DelegateType<ItemInit, void(DazazEngine::GameObject*, int32_t, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ItemInit>& c);
    };
    struct ObjectCallback : ro2ded::DelegateType<ObjectCallback, void(DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ObjectCallback>& c);
    };

    DazazEngine::AnimationCurve* offsetCurve = DefaultCurve();
    DazazEngine::AnimationCurve* scaleCurve = DefaultCurve();
    bool hideOutOfRange = true;
    int32_t itemSpacing = 100;
    float centreShift = 0.0f;
    float curveOffsetAmount = 0.0f;
    float curveScaleAmount = 0.0f;
    bool symmetricCurves = false;
    bool loopIndices = false;
    int32_t itemCount = -1;
    bool snapEnabled = false;
    float snapStrength = 8.0f;
    float pageFlipThreshold = 0.0f;
    ItemInit* onItemInit = nullptr;
    ObjectCallback* onSnapTarget = nullptr;
    ObjectCallback* onSnapFinished = nullptr;

    TransformList* slots = ro2ded::New<TransformList>();
    int32_t previousCount = -1;
    bool firstLayout = true;
    bool horizontal = false;
    GameScrollView* scrollView = nullptr;
    UIPanel* panel = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Vector3 centrePoint{};
    DazazEngine::Bounds centreBox{};
    int32_t centreIndex = -1;
    float slotScale = 0.0f;
    SpringPanel::OnFinished* springFinished = nullptr;
    DazazEngine::GameObject* snappedObject = nullptr;
    // Whether the scroll view found knows this list and calls it at drag ends.
    bool scrollViewHooked = false;

    static DazazEngine::AnimationCurve* DefaultCurve();

    GameScrollView* GetScrollView();
    UIPanel* GetPanel();
    float GetSlotScale();
    DazazEngine::GameObject* GetSnappedObject() { return snappedObject; }
    void SnapTo(DazazEngine::Transform* slot);
    void JumpToIndex(int32_t index, bool animated);
    void JumpTo(bool animated, float clipX, float clipY, float x, float y, float z);
    void ClearCallbacks();
    void Recentre();
    void SortAlphabetically() { SortSlots(true); }
    void SortByMovement() { SortSlots(false); }
    void SetCount(int32_t count, bool reset);
    void Relayout();
    void RelayoutOnClipMove(UIPanel*) { Relayout(); }
    void EmptyHook() {}

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void(DazazEngine::Transform*, int32_t)> UpdateSlotSlot;
    void UpdateSlot(DazazEngine::Transform* slot, int32_t slotIndex) { UpdateSlotSlot(this, slot, slotIndex); }
    void ListUpdateSlot(DazazEngine::Transform* slot, int32_t slotIndex);
    static inline ro2ded::VirtualSlot<void(int32_t, int32_t, DazazEngine::GameObject*)> OnSlotShapedSlot;
    void OnSlotShaped(int32_t slotIndex, int32_t dataIndex, DazazEngine::GameObject* slot)
    {
        OnSlotShapedSlot(this, slotIndex, dataIndex, slot);
    }
    void ListOnSlotShaped(int32_t, int32_t, DazazEngine::GameObject*) {}
    static inline ro2ded::VirtualSlot<void(DazazEngine::GameObject*)> OnSnapDoneSlot;
    void OnSnapDone(DazazEngine::GameObject* go) { OnSnapDoneSlot(this, go); }
    void ListOnSnapDone(DazazEngine::GameObject*) {}

    // The data index a slot at this local position stands for.
    int32_t DataIndexAt(DazazEngine::Vector3 local, bool wrap);
    bool CacheScrollView();
    void ResetPositions();
    void ShapeSlots();
    void PlaceFrom(int32_t start);
    void SnapAt(DazazEngine::Transform* target, DazazEngine::Vector3 centre);
    void OnSpringFinished();
    void OnJumpFinished() {}
    void OnDragFinished();

    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();

    static void DefineClass(ro2ded::ClassBuilder<CenteringWrapList>& c);

private:
    void SortSlots(bool byName);
    void MoveToPlace(int32_t index, bool animated, DazazEngine::Vector2 clip, DazazEngine::Vector3 position);
    DazazEngine::Vector3 ViewCentre();
    int32_t CompareByCentreDistance(DazazEngine::Transform* a, DazazEngine::Transform* b);
};
