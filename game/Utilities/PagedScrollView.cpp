/*
 * Makes a scroll view move by whole pages and shows the current page in a row of indicator
 * sprites. Start finds the scroll view and the content grid, records the panel's resting position
 * and hooks the grid's reposition callback, through which pages are counted and indicators
 * rebuilt. Drags and the next and previous calls end in GoToPage, which clamps the page, moves the
 * panel, updates the indicators and tells the listener. Pages count from 1, and targets are
 * measured from the resting position, so Start must have run first.
 */
#include "game/Utilities/PagedScrollView.h"

#include <cmath>

#include "game/Loader/AssetLoader.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

// Hands this component's registration from the old atlas to the new one. Setting the same atlas
// again skips both calls, so the registration is left as it is.
void PagedScrollView::set_indicatorAtlas(UIAtlas* value)
{
    if (!Object::ObjectCompareEngineObjects(indicatorAtlas, value))
    {
        AssetLoader::RemoveAtlasUser(indicatorAtlas, this);
        AssetLoader::AddAtlasUser(value, this);
    }
    indicatorAtlas = value;
}

// A part-filled last page counts as a page: 7 items at 3 per page give 3. The float casts matter,
// since integer division would drop the remainder before rounding up. With no page size the count
// is 0 instead of a division by zero.
void PagedScrollView::RefreshPageCount()
{
    const int32_t items = Live(contentGrid) ? contentGrid->childCount : 0;
    pageCount = itemsPerPage > 0 ? Mathf::MathfCeilToInt(float(items) / float(itemsPerPage)) : 0;
    BuildIndicators();
}

void PagedScrollView::BuildIndicators()
{
    if (!Live(indicatorGrid))
        return;
    indicators->Clear();
    Transform* gridTransform = indicatorGrid->get_transform();
    // Existing children are hidden first and reused, so a rebuild creates sprites for the
    // shortfall alone. With 5 children and 3 pages, 3 are shown again and 2 stay hidden in the
    // list.
    for (int32_t i = 0, n = gridTransform->get_childCount(); i < n; ++i)
    {
        DazazEngine::GameObject* child = gridTransform->GetChild(i)->get_gameObject();
        child->SetActive(false);
        UISprite* sprite = child->GetComponent<UISprite>();
        if (Live(sprite))
            indicators->Add(sprite);
    }
    // Leaves after the hiding above, so a single page shows no indicators.
    if (!Live(indicatorAtlas) || pageCount == 1)
        return;
    while (indicators->get_Count() < pageCount)
    {
        UISprite* sprite =
            UITools::AddSpriteWidget(indicatorGrid->get_gameObject(), indicatorAtlas, normalSpriteName, 2147483647);
        sprite->get_gameObject()->set_name(System::String::New(kIndicatorName));
        sprite->set_depth(kIndicatorDepth);
        sprite->MarkAsChanged();
        indicators->Add(sprite);
    }
    for (int32_t i = 0; i < pageCount; ++i)
        indicators->get_Item(i)->get_gameObject()->SetActive(true);
    UpdateIndicators();
    indicatorGrid->Reposition();
}

// Needs no range check: on the last page GoToPage clamps the request and springs back to that
// page.
void PagedScrollView::NextPage()
{
    if (Live(scrollView))
        GoToPage(currentPage + 1, true);
}

void PagedScrollView::PreviousPage()
{
    if (Live(scrollView))
        GoToPage(currentPage - 1, true);
}

void PagedScrollView::GoToPage(int32_t page, bool animate)
{
    if (!Live(scrollView) || !Live(contentGrid))
        return;
    currentPage = Mathf::MathfClampInt(page, 1, pageCount);
    const float before = float(currentPage - 1);
    // How far the page lies from page 1. Without spacing, cells 100 wide in 4 columns put page 3
    // at 800, so the panel goes to 800 left of its start. Down the page y falls, hence the minus:
    // the panel itself moves up.
    const Vector3 offset =
        contentGrid->pageDirection == 0
            ? Vector3{(contentGrid->cellWidth + contentGrid->pageSpacing) * float(contentGrid->columnsPerRow) * before,
                      0.0f, 0.0f}
            : Vector3{0.0f,
                      -(contentGrid->cellHeight + contentGrid->pageSpacing) * float(contentGrid->rowsPerPage) * before,
                      0.0f};
    const Vector3 target = startPanelPosition - offset;
    // A glide still under way would otherwise keep pulling the panel towards its old target.
    DisableSpring();
    if (animate)
    {
        SpringPanel::Begin(scrollView->get_gameObject(), target, springStrength);
    }
    else
    {
        Transform* t = scrollView->get_transform();
        const Vector3 p = t->TransformGetLocalPosition();
        t->TransformSetLocalPosition(target);
        UIPanel* panel = scrollView->GetComponent<UIPanel>();
        if (Live(panel))
        {
            // The clip offset moves against the panel, so the visible window stays in place while
            // the content shifts: a panel going from x 0 to -400 takes the offset from 0 to 400.
            // This is why p is read before the move.
            const Vector2 clip = panel->get_clipOffset();
            panel->set_clipOffset(Vector2{clip.x - (target.x - p.x), clip.y - (target.y - p.y)});
        }
    }
    UpdateIndicators();
    // Runs last, so the listener sees the new page and indicators, but it also runs when the page
    // stayed the same.
    if (onPageChanged != nullptr)
        onPageChanged->Invoke(currentPage);
}

void PagedScrollView::Start()
{
    // Registered ahead of the early return below, because OnDestroy releases the atlas even for a
    // component that disabled itself.
    AssetLoader::AddAtlasUser(indicatorAtlas, this);
    if (!Live(scrollView))
        scrollView = UITools::FindInParents<UIScrollView>(get_gameObject());
    if (!Live(scrollView))
    {
        GameLog::LogWarningWithContext(
            System::String::New("PagedScrollView needs a UIScrollView in its parents; the component is disabled"),
            this);
        set_enabled(false);
        return;
    }
    // Pages snap: no glide after a drag, no pull back inside the panel that
    // would fight the page spring, and no drag when everything fits.
    scrollView->dragInertia = UIScrollView::DragInertia::None;
    scrollView->keepInsidePanel = false;
    scrollView->lockWhenFits = true;
    // OnDragFinished compares against both the threshold and its negative, which works only if it
    // isn't below zero.
    pageThreshold = std::fabs(pageThreshold);

    startPanelPosition = scrollView->get_transform()->TransformGetLocalPosition();
    cachedTransform = get_transform();
    contentGrid = GetComponent<UIPageGrid>();
    if (Live(contentGrid))
    {
        itemsPerPage = contentGrid->rowsPerPage * contentGrid->columnsPerRow;
        // Assigned, not combined like the drag handlers, so it replaces a callback already set on
        // the grid. Pages are recounted when the grid calls it.
        contentGrid->onReposition = UIPageGrid::RepositionCallback::Create(this, &PagedScrollView::RefreshPageCount);
    }
    // Enabled before the scroll view was found: the handlers go on now.
    OnEnable();
}

void PagedScrollView::OnEnable()
{
    if (!Live(scrollView))
        return;
    // Detaches first, so the second call from Start doesn't leave each handler attached twice.
    // This relies on a newly made notification with the same object and method matching the
    // attached one.
    OnDisable();
    scrollView->onDragStart = ro2ded::Combine(
        scrollView->onDragStart, UIScrollView::Notification::Create(this, &PagedScrollView::OnDragStarted));
    scrollView->onDragStop = ro2ded::Combine(
        scrollView->onDragStop, UIScrollView::Notification::Create(this, &PagedScrollView::OnDragFinished));
}

void PagedScrollView::OnDisable()
{
    if (!Live(scrollView))
        return;
    scrollView->onDragStart = ro2ded::Remove(scrollView->onDragStart,
                                             UIScrollView::Notification::Create(this, &PagedScrollView::OnDragStarted));
    scrollView->onDragStop = ro2ded::Remove(scrollView->onDragStop,
                                            UIScrollView::Notification::Create(this, &PagedScrollView::OnDragFinished));
}

void PagedScrollView::OnDestroy()
{
    AssetLoader::RemoveAtlasUser(indicatorAtlas, this);
    onPageChanged = nullptr;
}

// Stores the offset OnDragFinished measures the drag from, and stops the spring so it doesn't pull
// against the finger.
void PagedScrollView::OnDragStarted()
{
    UIPanel* panel = scrollView->GetComponent<UIPanel>();
    if (Live(panel))
        dragStartOffset = panel->get_clipOffset();
    DisableSpring();
}

void PagedScrollView::OnDragFinished()
{
    UIPanel* panel = scrollView->GetComponent<UIPanel>();
    if (!Live(panel) || !Live(contentGrid))
        return;
    const Vector2 clip = panel->get_clipOffset();
    const Vector2 delta{clip.x - dragStartOffset.x, clip.y - dragStartOffset.y};
    float movement;
    int32_t pages;
    if (contentGrid->pageDirection != 0)
    {
        // Negated so that positive means forwards in both directions: moving on to lower rows
        // makes the clip offset's y fall.
        movement = -delta.y;
        pages = Mathf::MathfCeilToInt(std::fabs(delta.y) / (contentGrid->cellHeight * float(contentGrid->rowsPerPage)));
    }
    else
    {
        // Part of a page rounds up to a whole one: with pages 400 wide, a drag of 30 counts as 1
        // page and one of 450 as 2. The threshold below decides whether it counts at all.
        movement = delta.x;
        pages =
            Mathf::MathfCeilToInt(std::fabs(delta.x) / (contentGrid->cellWidth * float(contentGrid->columnsPerRow)));
    }
    if (!get_enabled())
        return;
    int32_t page = currentPage;
    if (movement > pageThreshold)
        page = currentPage + pages;
    else if (movement < -pageThreshold)
        page = currentPage - pages;
    // Called for an unchanged page too, because a drag short of the threshold has still moved the
    // panel and has to spring back.
    GoToPage(page, true);
}

void PagedScrollView::UpdateIndicators()
{
    if (!Live(indicatorGrid) || !Live(indicatorAtlas) || pageCount <= 1)
        return;
    // Pages start at 1 and the list at 0. Both bounds are needed, as the list can hold hidden
    // extras or be shorter than the page count before a rebuild.
    for (int32_t i = 0; i < pageCount && i < indicators->get_Count(); ++i)
        indicators->get_Item(i)->set_spriteName(currentPage == i + 1 ? selectedSpriteName : normalSpriteName);
}

void PagedScrollView::DisableSpring()
{
    SpringPanel* spring = scrollView->GetComponent<SpringPanel>();
    if (Live(spring))
        spring->set_enabled(false);
}

// Fields marked kFieldPrivate are registered as private, the others without that flag.
void PagedScrollView::DefineClass(ro2ded::ClassBuilder<PagedScrollView>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PagedScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("springStrength", &PagedScrollView::springStrength)
        .Field("pageThreshold", &PagedScrollView::pageThreshold)
        .Field("indicatorGrid", &PagedScrollView::indicatorGrid)
        .Field("indicatorAtlas", &PagedScrollView::indicatorAtlas, ro2ded::kFieldPrivate)
        .Field("selectedSpriteName", &PagedScrollView::selectedSpriteName)
        .Field("normalSpriteName", &PagedScrollView::normalSpriteName)
        .Field("currentPage", &PagedScrollView::currentPage, ro2ded::kFieldPrivate)
        .Field("pageCount", &PagedScrollView::pageCount, ro2ded::kFieldPrivate)
        .Field("itemsPerPage", &PagedScrollView::itemsPerPage, ro2ded::kFieldPrivate)
        .Field("scrollView", &PagedScrollView::scrollView)
        .Field("startPanelPosition", &PagedScrollView::startPanelPosition, ro2ded::kFieldPrivate)
        .Field("contentGrid", &PagedScrollView::contentGrid, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &PagedScrollView::cachedTransform, ro2ded::kFieldPrivate)
        .Field("onPageChanged", &PagedScrollView::onPageChanged)
        .Field("dragStartOffset", &PagedScrollView::dragStartOffset, ro2ded::kFieldPrivate)
        .Field("indicators", &PagedScrollView::indicators, ro2ded::kFieldPrivate)
        .Method("get_indicatorAtlas", &PagedScrollView::get_indicatorAtlas)
        .Method("set_indicatorAtlas", &PagedScrollView::set_indicatorAtlas)
        .Method("get_currentPage", &PagedScrollView::get_currentPage)
        .Method("get_pageCount", &PagedScrollView::get_pageCount)
        .Method("get_itemsPerPage", &PagedScrollView::get_itemsPerPage)
        .Method("get_contentGrid", &PagedScrollView::get_contentGrid)
        .Method("RefreshPageCount", &PagedScrollView::RefreshPageCount)
        .Method("BuildIndicators", &PagedScrollView::BuildIndicators)
        .Method("NextPage", &PagedScrollView::NextPage)
        .Method("PreviousPage", &PagedScrollView::PreviousPage)
        .Method("GoToPage", &PagedScrollView::GoToPage)
        .Method("Start", &PagedScrollView::Start)
        .Method("OnEnable", &PagedScrollView::OnEnable)
        .Method("OnDisable", &PagedScrollView::OnDisable)
        .Method("OnDestroy", &PagedScrollView::OnDestroy)
        .Method("OnDragStarted", &PagedScrollView::OnDragStarted)
        .Method("OnDragFinished", &PagedScrollView::OnDragFinished);
}
