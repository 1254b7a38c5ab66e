#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIDragAndDropItem.h"

struct UIWidget;

// A draggable item that reports by index whether it was dropped on the
// object of a given name or anywhere else, and when a drag starts.
struct DropTargetItem : UIDragAndDropItem
{
    struct DropCallback : ro2ded::DelegateType<DropCallback, void(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<DropCallback>& c);
    };
    struct DragBeganCallback : ro2ded::DelegateType<DragBeganCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<DragBeganCallback>& c);
    };

    System::String* targetName = nullptr;
    int32_t itemIndex = 0;
    DropCallback* onDropOnTarget = nullptr;
    DropCallback* onDropElsewhere = nullptr;
    DragBeganCallback* onDragBegan = nullptr;

    void Init(System::String* target, int32_t index, DropCallback* onTarget, DropCallback* elsewhere);
    void SetOnDragBegan(DragBeganCallback* callback) { onDragBegan = callback; }
    void ClearCallbacks();
    void DropTargetOnDragDropStart();
    void DropTargetOnDragDropRelease(DazazEngine::GameObject* surface);

    static void DefineClass(ro2ded::ClassBuilder<DropTargetItem>& c);
};

// A draggable item that dims one child widget while dragged and goes back
// to where it started when dropped.
struct FadingDragItem : UIDragAndDropItem
{
    static constexpr const char* kFadedChild = "Icon";
    static constexpr float kDraggedAlpha = 0.5f;

    int32_t scriptValueA = 0;
    int32_t scriptValueB = 0;
    UIWidget* childWidget = nullptr;
    DazazEngine::Vector3 startLocalPosition{};

    void SetChildAlpha(float alpha);
    void FadingStart();
    void FadingOnDragDropStart();
    void FadingOnDragDropRelease(DazazEngine::GameObject* surface);

    static void DefineClass(ro2ded::ClassBuilder<FadingDragItem>& c);
};
