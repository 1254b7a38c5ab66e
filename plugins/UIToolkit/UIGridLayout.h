#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

struct UIPanel;

// What the grid and the page grid share: the child list's edits, the
// pending layout, the panel found at start and the start, update and
// reposition steps. Self keeps its own fields (their places are its stored
// layout), its GetChildList and ResetPosition and its virtual slots; it sets
// kMarksLegacySortDirty when upgrading an old sorted flag marks the object
// changed. Adds no data: Self's fields stay where they were.
template <typename Self, typename Base> struct UIGridLayout : Base
{
    typedef System::Collections::Generic::List<DazazEngine::Transform*> TransformList;

    // Scripts read whether a layout is waiting for the next update.
    bool get_repositionNow() { return self()->mRepositionPending; }
    void set_repositionNow(bool value);
    DazazEngine::Transform* GetChild(int32_t index);
    int32_t GetIndex(DazazEngine::Transform* t);
    void AddChild(DazazEngine::Transform* t);
    void AddChildFlag(DazazEngine::Transform* t, bool) { AddChild(t); }
    bool RemoveChild(DazazEngine::Transform* t);
    void ConstrainWithinPanel();
    void OnDestroy() { self()->onReposition = nullptr; }

    // The bodies of Init, Start, Update and Reposition.
    void LayoutInit();
    void LayoutStart();
    void LayoutUpdate();
    void LayoutReposition();

private:
    Self* self() { return static_cast<Self*>(this); }
};
