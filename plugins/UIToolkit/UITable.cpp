/*
 * Lays a table's children out in rows and columns and moves them by writing their local positions.
 * A request through set_repositionNow only sets a flag and enables the component; the next late
 * update then runs Reposition and disables it again, so several requests in one frame cost one
 * layout. Reposition collects and sorts the children, measures and places them in LayOut, applies
 * the panel constraint and finally tells the listener. Start, Init, Sort, LateUpdate and
 * Reposition go through virtual slots, whose bodies for this class are the Table-prefixed methods.
 */
#include "plugins/UIToolkit/UITable.h"

#include <vector>

#include "managed/engine/Application.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Bounds;
using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

void UITable::set_repositionNow(bool value)
{
    if (!value)
        return;
    repositionPending = true;
    set_enabled(true);
}

// The caller keeps both cached and enabled between calls. A cached table that is no longer live is
// searched for again, and enabled is cleared only when that search finds nothing.
void UITable::RepositionAbove(DazazEngine::GameObject* go, UITable*& cached, bool& enabled)
{
    if (!enabled)
        return;
    if (!Live(cached))
        cached = UITools::FindInParents<UITable>(go);
    if (!Live(cached))
    {
        enabled = false;
        return;
    }
    cached->RequestReposition(true);
}

UITable::TransformList* UITable::GetChildList()
{
    Transform* t = get_transform();
    auto* list = ro2ded::New<TransformList>();
    for (int32_t i = 0, count = t->get_childCount(); i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        // With hideInactive off every child is listed. Otherwise the child's own active flag
        // decides, so a table under an inactive parent still lists its children.
        if (!hideInactive || (Live(child) && child->get_gameObject()->get_activeSelf()))
            list->Add(child);
    }
    switch (sorting)
    {
    case Sorting::None:
        break;
    case Sorting::Alphabetic:
        list->Sort(UIGrid::ByName());
        break;
    case Sorting::Horizontal:
        list->Sort(UIGrid::ByHorizontal());
        break;
    case Sorting::Vertical:
        list->Sort(UIGrid::ByVertical());
        break;
    // Custom lands here, as would a value outside the enum. The delegate wins over the virtual
    // Sort, whose body in this class orders by name.
    default:
        if (onCustomSort != nullptr)
            list->Sort(onCustomSort);
        else
            Sort(list);
        break;
    }
    return list;
}

void UITable::TableSort(TransformList* list)
{
    list->Sort(UIGrid::ByName());
}

// Init comes first because Reposition reads the panel it finds. Disabling last keeps LateUpdate
// idle until a request enables the component.
void UITable::TableStart()
{
    Init();
    Reposition();
    set_enabled(false);
}

void UITable::TableInit()
{
    initDone = true;
    panel = UITools::FindInParents<UIPanel>(get_gameObject());
}

void UITable::TableLateUpdate()
{
    if (repositionPending)
        Reposition();
    set_enabled(false);
}

// Lays out only outside play mode; during play, changes wait for a request.
void UITable::OnValidate()
{
    if (!DazazEngine::Application::get_isPlaying() && UITools::GetActiveBehaviour(this))
        Reposition();
}

void UITable::TableReposition()
{
    // Reposition can be called before Start has run, so the panel is looked up here if that has
    // not happened yet.
    if (DazazEngine::Application::get_isPlaying() && !initDone && UITools::GetActiveBehaviour(this))
        Init();
    repositionPending = false;
    TransformList* children = GetChildList();
    if (children->get_Count() > 0)
        LayOut(children);
    if (keepWithinPanel && Live(panel))
        UIGrid::ConstrainIn(panel, get_transform());
    // Invoked last, so the listener sees the final positions, also when the table has no children.
    if (onReposition != nullptr)
        onReposition->Invoke();
}

// Works in two passes, because a cell cannot be aligned until the widest item of its column and
// the tallest of its row are known. The caller guarantees at least one child.
void UITable::LayOut(TransformList* children)
{
    const int32_t n = children->get_Count();
    const int32_t c = columns;
    const int32_t cols = c >= 1 ? c : n;
    // The extra row takes an incomplete last one: 7 children in 3 columns give 7 / 3 + 1 = 3 rows.
    // With columns below 1, all children share a single row.
    const int32_t rows = c >= 1 ? n / c + 1 : 1;
    std::vector<Bounds> cells(size_t(cols) * size_t(rows), Bounds{});
    std::vector<Bounds> columnBounds(size_t(cols), Bounds{});
    std::vector<Bounds> rowBounds(size_t(rows), Bounds{});
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* t = children->get_Item(i);
        Bounds b = UIMath::RelativeWidgetBounds(t, t, !hideInactive, true);
        const Vector3 scale = t->TransformGetLocalScale();
        const Vector3 lo = b.get_min(), hi = b.get_max();
        // The bounds are measured in the child's own space, so its local scale brings them into
        // the table's units, in which positions and padding are given.
        b.SetMinMax(Vector3{lo.x * scale.x, lo.y * scale.y, lo.z * scale.z},
                    Vector3{hi.x * scale.x, hi.y * scale.y, hi.z * scale.z});
        cells[size_t(y) * size_t(cols) + size_t(x)] = b;
        columnBounds[size_t(x)].Encapsulate(b);
        rowBounds[size_t(y)].Encapsulate(b);
        if (++x >= c && c >= 1)
        {
            x = 0;
            ++y;
        }
    }
    const Vector2 align = UIMath::PivotToOffset(cellAlignment);
    float px = 0.0f, py = 0.0f;
    x = 0;
    y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* t = children->get_Item(i);
        const Bounds& b = cells[size_t(y) * size_t(cols) + size_t(x)];
        const Bounds& k = columnBounds[size_t(x)];
        const Bounds& r = rowBounds[size_t(y)];
        const Vector3 bc = b.get_center(), be = b.get_extents(), bs = b.get_size();
        Vector3 pos = t->TransformGetLocalPosition();
        // be.x - bc.x puts the cell's left edge at px, whatever the item's own pivot. For an item
        // 40 wide in a column of 100 with padding 5, align.x 0 puts the left edge at px + 5 and
        // align.x 1 at px + 65. The next column starts 110 further on.
        pos.x = px + be.x - bc.x - (Mathf::MathfLerp(0.0f, bs.x - k.get_size().x, align.x) - cellPadding.x);
        // Down hangs the cell's top edge below -py, while Up stands its bottom edge above py; py
        // itself grows in both cases.
        if (direction == Direction::Down)
            pos.y = -py - be.y - bc.y + (Mathf::MathfLerp(bs.y - r.get_size().y, 0.0f, align.y) - cellPadding.y);
        else
            pos.y = py + be.y - bc.y - (Mathf::MathfLerp(0.0f, bs.y - r.get_size().y, align.y) - cellPadding.y);
        t->TransformSetLocalPosition(pos);
        px += k.get_size().x + 2.0f * cellPadding.x;
        if (++x >= c && c >= 1)
        {
            x = 0;
            ++y;
            px = 0.0f;
            py += r.get_size().y + 2.0f * cellPadding.y;
        }
    }
    if (pivot == UIWidgetPivot::TopLeft)
        return;
    const Vector2 po = UIMath::PivotToOffset(pivot);
    // Measured after the children have moved, since the shift depends on the finished table's
    // size. For 200 by 100 and a pivot offset of (0.5, 0.5), fx is 100 and fy is -50.
    const Bounds whole = UIMath::RelativeWidgetBoundsOf(get_transform());
    const float fx = Mathf::MathfLerp(0.0f, whole.get_size().x, po.x);
    const float fy = Mathf::MathfLerp(-whole.get_size().y, 0.0f, po.y);
    UIGrid::ShiftChildren(get_transform(), fx, fy);
}

void DefineClass(ro2ded::ClassBuilder<UITableDirection>& c)
{
    c.NestedIn<UITable>("Direction");
    c.Value("Down", UITableDirection::Down);
    c.Value("Up", UITableDirection::Up);
}

void DefineClass(ro2ded::ClassBuilder<UITableSorting>& c)
{
    c.NestedIn<UITable>("Sorting");
    c.Value("None", UITableSorting::None);
    c.Value("Alphabetic", UITableSorting::Alphabetic);
    c.Value("Horizontal", UITableSorting::Horizontal);
    c.Value("Vertical", UITableSorting::Vertical);
    c.Value("Custom", UITableSorting::Custom);
}

void UITable::RepositionCallback::DefineClass(ro2ded::ClassBuilder<RepositionCallback>& c)
{
    c.NestedIn<UITable>("RepositionCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &RepositionCallback::Invoke);
}

// The slots are bound to the Table-prefixed bodies here, so calls such as Reposition() reach an
// override. OnDestroy shares ReleaseListeners, which drops the onReposition delegate.
void UITable::DefineClass(ro2ded::ClassBuilder<UITable>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UITable")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("columns", &UITable::columns)
        .Field("direction", &UITable::direction)
        .Field("sorting", &UITable::sorting)
        .Field("pivot", &UITable::pivot)
        .Field("cellAlignment", &UITable::cellAlignment)
        .Field("hideInactive", &UITable::hideInactive)
        .Field("keepWithinPanel", &UITable::keepWithinPanel)
        .Field("cellPadding", &UITable::cellPadding)
        .Field("onReposition", &UITable::onReposition)
        .Field("onCustomSort", &UITable::onCustomSort)
        .Field("panel", &UITable::panel, ro2ded::kFieldFamily)
        .Field("initDone", &UITable::initDone, ro2ded::kFieldFamily)
        .Field("repositionPending", &UITable::repositionPending, ro2ded::kFieldFamily)
        .Virtual("Sort", SortSlot, &UITable::TableSort)
        .Virtual("Start", StartSlot, &UITable::TableStart)
        .Virtual("Init", InitSlot, &UITable::TableInit)
        .Virtual("LateUpdate", LateUpdateSlot, &UITable::TableLateUpdate)
        .Virtual("Reposition", RepositionSlot, &UITable::TableReposition)
        .Method("set_repositionNow", &UITable::set_repositionNow)
        .Method("GetChildList", &UITable::GetChildList)
        .Method("OnValidate", &UITable::OnValidate)
        .Method("ReleaseListeners", &UITable::ReleaseListeners)
        .Method("OnDestroy", &UITable::ReleaseListeners);
}
