/*
 * Carries out the layout steps that two grid components share, as template bodies instantiated at
 * the end for those two. Adding or removing a child lays the grid out at once through
 * ResetPosition, while set_repositionNow only marks a layout as pending and enables the component,
 * so that its next update does the work and disables it again. Calls through self() reach the
 * concrete class's own fields and virtual slots.
 */
#include "plugins/UIToolkit/UIGridLayout.h"

#include "managed/engine/Application.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

template <typename Self, typename Base> void UIGridLayout<Self, Base>::set_repositionNow(bool value)
{
    if (!value)
        return;
    // Enabling is what lets the update run; false is ignored above, so a pending layout can't be
    // cancelled here.
    self()->mRepositionPending = true;
    this->set_enabled(true);
}

template <typename Self, typename Base> DazazEngine::Transform* UIGridLayout<Self, Base>::GetChild(int32_t index)
{
    TransformList* list = self()->GetChildList();
    // An index at or past the count gives null; callers must pass zero or more.
    return index < list->get_Count() ? list->get_Item(index) : nullptr;
}

template <typename Self, typename Base> int32_t UIGridLayout<Self, Base>::GetIndex(DazazEngine::Transform* t)
{
    return self()->GetChildList()->IndexOf(t);
}

template <typename Self, typename Base> void UIGridLayout<Self, Base>::AddChild(DazazEngine::Transform* t)
{
    if (!uitoolkit_live::Live(t))
        return;
    // Parented before the child list is fetched, so that the list is read after the change.
    t->TransformSetParent(this->get_transform());
    self()->ResetPosition(self()->GetChildList());
}

template <typename Self, typename Base> bool UIGridLayout<Self, Base>::RemoveChild(DazazEngine::Transform* t)
{
    TransformList* list = self()->GetChildList();
    // Takes t out of the fetched list only; its parent is not changed here.
    if (!list->Remove(t))
        return false;
    self()->ResetPosition(list);
    return true;
}

template <typename Self, typename Base> void UIGridLayout<Self, Base>::ConstrainWithinPanel()
{
    UIGrid::ConstrainIn(self()->mPanel, this->get_transform());
}

template <typename Self, typename Base> void UIGridLayout<Self, Base>::LayoutInit()
{
    self()->mInitialized = true;
    self()->mPanel = UITools::FindInParents<UIPanel>(this->get_gameObject());
}

// The first layout lands at once: a spring asked for waits for later ones.
template <typename Self, typename Base> void UIGridLayout<Self, Base>::LayoutStart()
{
    Self* s = self();
    if (!s->mInitialized)
        s->Init();
    const bool spring = s->springToPlace;
    s->springToPlace = false;
    s->Reposition();
    s->springToPlace = spring;
    this->set_enabled(false);
}

template <typename Self, typename Base> void UIGridLayout<Self, Base>::LayoutUpdate()
{
    self()->Reposition();
    this->set_enabled(false);
}

template <typename Self, typename Base> void UIGridLayout<Self, Base>::LayoutReposition()
{
    Self* s = self();
    // Reposition may be called before Start, and the panel must be found before the constraint
    // below uses it.
    if (DazazEngine::Application::get_isPlaying() && !s->mInitialized &&
        this->get_gameObject()->get_activeInHierarchy())
        s->Init();
    // The flag is consumed once and becomes name sorting only when no mode was chosen, so an
    // explicit mode wins.
    if (s->mLegacySorted)
    {
        s->mLegacySorted = false;
        if (s->sortMode == UIGrid::kSortNone)
            s->sortMode = UIGrid::kSortByName;
        if constexpr (Self::kMarksLegacySortDirty)
            UITools::MarkDirty(s);
    }
    s->ResetPosition(s->GetChildList());
    if (s->constrainToPanel)
        ConstrainWithinPanel();
    // Called last, so the callback sees the constrained positions.
    if (s->onReposition != nullptr)
        s->onReposition->Invoke();
}

template struct UIGridLayout<UIGrid, UIWidgetContainer>;
template struct UIGridLayout<UIPageGrid, DazazEngine::MonoBehaviour>;
