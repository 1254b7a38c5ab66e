#include "plugins/UIToolkit/UIScrollView.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

GrowableList<UIScrollView*>* UIScrollView::ActiveViews()
{
    if (activeViews == nullptr)
        activeViews = ro2ded::New<GrowableList<UIScrollView*>>();
    return activeViews;
}

void UIScrollView::DefineClass(ro2ded::ClassBuilder<UIScrollView>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("panel", &UIScrollView::panel, ro2ded::kFieldFamily)
        .Field("isDragging", &UIScrollView::isDragging, ro2ded::kFieldFamily)
        .StaticField("activeViews", &UIScrollView::activeViews)
        .Virtual("ApplyBarValues", ApplyBarValuesSlot, &UIScrollView::ScrollViewApplyBarValues)
        .Virtual("RefreshBars", RefreshBarsSlot, &UIScrollView::ScrollViewRefreshBars);
}
