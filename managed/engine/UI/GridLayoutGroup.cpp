/*
 * Sizes and places children in a grid of equal cells, in two input passes and two placement
 * passes. The input passes turn the child count and constraint into a minimum and preferred size
 * per axis. SetCellsAlongAxis then does uneven work: axis 0 only anchors and sizes the children,
 * while axis 1 computes the whole grid and positions them on both axes. All passes read the same
 * m_RectChildren, and the vertical ones also depend on the width the rect has by then. The rest
 * guards values from setters and stored data, and registers the class with its enums.
 */
#include "managed/engine/UI/GridLayoutGroup.h"

#include <climits>
#include <cmath>

#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace grid_layout_detail
{
// How many cells of size cell with gap spacing fit into length; a cell and
// gap that take no room fit without end.
int32_t CellsThatFit(float length, float padding, float cell, float spacing)
{
    // This also keeps the division below away from a zero or negative divisor, as when a spacing
    // of -100 cancels a cell of 100.
    if (cell + spacing <= 0.0f)
        return INT_MAX;
    // The last cell needs no gap after it, so one spacing is added to the room before dividing.
    // With length 320, padding 20, cell 100 and spacing 10 this is 310.001 / 110, which gives 2
    // cells. The 0.001 keeps an exact fit from being rounded down to one cell less.
    const int32_t fit = Mathf::MathfFloorToInt((length - padding + spacing + 0.001f) / (cell + spacing));
    // At least one cell is reported even when the room is smaller than a cell, so callers can
    // divide by the result.
    return fit > 1 ? fit : 1;
}

// ceil(n / count - 0.001): the 0.001 absorbs float error of exact quotients.
int32_t CellsFor(int32_t n, int32_t count)
{
    // With count 3, 7 children give 2.332 and so 3 lines, while 6 give 1.999 and so 2. A tiny
    // quotient can drop to 0: 1 child over a count of 2000 gives 0. The count must be at least 1.
    return Mathf::MathfCeilToInt(static_cast<float>(n) / static_cast<float>(count) - 0.001f);
}
} // namespace grid_layout_detail

void GridLayoutGroup::set_cellSize(Vector2 value)
{
    // A value that LayoutValueIsFinite turns down leaves the old cell size in place, and
    // SetProperty is not reached.
    if (LayoutValueIsFinite(this, "GridLayoutGroup.cellSize", value))
        SetProperty(m_CellSize, value);
}

void GridLayoutGroup::set_spacing(Vector2 value)
{
    if (LayoutValueIsFinite(this, "GridLayoutGroup.spacing", value))
        SetProperty(m_Spacing, value);
}

void GridLayoutGroup::CalculateLayoutInputHorizontalImpl()
{
    // The base step runs before the children are counted. The vertical pass does not repeat it and
    // works on the same list.
    LayoutGroup::CalculateLayoutInputHorizontalImpl();
    const int32_t n = m_RectChildren->get_Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = grid_layout_detail::CellsFor(n, m_ConstraintCount);
    else
    {
        // A flexible grid can shrink to one column but prefers a block about as wide as it is tall
        // in cells: 10 children have a root of 3.16 and so prefer 4 columns.
        minColumns = 1;
        preferredColumns = Mathf::MathfCeilToInt(std::sqrt(static_cast<float>(n)));
    }
    const float padH = static_cast<float>(ro2ded::NullCheck(m_Padding)->get_horizontal());
    // Every column brings a gap in the product, so one spacing is taken off again. Padding 20,
    // cell 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(padH + (m_CellSize.x + m_Spacing.x) * static_cast<float>(minColumns) - m_Spacing.x,
                          padH + (m_CellSize.x + m_Spacing.x) * static_cast<float>(preferredColumns) - m_Spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVerticalImpl()
{
    const int32_t n = m_RectChildren->get_Count();
    RectOffset* padding = ro2ded::NullCheck(m_Padding);
    int32_t minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = grid_layout_detail::CellsFor(n, m_ConstraintCount);
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        // The number of rows follows from the current width, so the width must be settled before
        // this pass or the height is computed for the wrong number of columns. A width of 320 with
        // padding 20 and cells of 100 without gaps holds 3 columns, so 7 children need 3 rows.
        const float width = ro2ded::NullCheck(get_rectTransform())->get_rect().m_Width;
        const int32_t columns = grid_layout_detail::CellsThatFit(width, static_cast<float>(padding->get_horizontal()),
                                                                 m_CellSize.x, m_Spacing.x);
        minRows = Mathf::MathfCeilToInt(static_cast<float>(n) / static_cast<float>(columns));
    }
    // Once the columns are known the height is fixed, so the same figure serves as minimum and
    // preferred size.
    const float minSpace = static_cast<float>(padding->get_vertical()) +
                           (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t n = m_RectChildren->get_Count();
    // The first pass stops after anchors and sizes. Positions wait for the axis 1 call because a
    // flexible grid needs both the width and the height of the rect to count its cells.
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* rect = m_RectChildren->get_Item(i);
            if (!DazazEngine::Object::ObjectToBool(rect))
                continue;
            m_Tracker.DrivenRectTrackerAdd(this, rect, 16134);
            // With both anchors on the same point, sizeDelta is the child's size itself and does
            // not stretch with the parent.
            rect->set_anchorMin(Vector2{0, 1});
            rect->set_anchorMax(Vector2{0, 1});
            rect->set_sizeDelta(m_CellSize);
        }
        return;
    }
    RectOffset* padding = ro2ded::NullCheck(m_Padding);
    const Rect r = ro2ded::NullCheck(get_rectTransform())->get_rect();
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = m_ConstraintCount;
        cellCountY = grid_layout_detail::CellsFor(n, cellCountX);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = m_ConstraintCount;
        cellCountX = grid_layout_detail::CellsFor(n, cellCountY);
    }
    else
    {
        cellCountX = grid_layout_detail::CellsThatFit(r.m_Width, static_cast<float>(padding->get_horizontal()),
                                                      m_CellSize.x, m_Spacing.x);
        cellCountY = grid_layout_detail::CellsThatFit(r.m_Height, static_cast<float>(padding->get_vertical()),
                                                      m_CellSize.y, m_Spacing.y);
    }
    // The corner's number is read as two flags: the remainder by 2 means right, the quotient by 2
    // means lower. LowerLeft is 2, so x is 0 and y is 1. The enum values must keep this layout.
    const int32_t cornerX = static_cast<int32_t>(m_StartCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_StartCorner) / 2;
    int32_t cellsPerMainAxis, actualCellCountX, actualCellCountY;
    if (m_StartAxis == Axis::Horizontal)
    {
        // The main axis wraps at the full cell count, but the block that gets aligned covers only
        // the cells in use. With 5 columns available and 3 children the block is 3 by 1, so
        // centring applies to those three and not to empty columns.
        cellsPerMainAxis = cellCountX;
        actualCellCountX = Mathf::MathfClampInt(cellCountX, 1, n);
        actualCellCountY = Mathf::MathfClampInt(
            cellCountY, 1, Mathf::MathfCeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }
    else
    {
        // The same reckoning with the axes swapped: children fill a column first, so the row count
        // sets the wrap and the number of columns follows from it.
        cellsPerMainAxis = cellCountY;
        actualCellCountY = Mathf::MathfClampInt(cellCountY, 1, n);
        actualCellCountX = Mathf::MathfClampInt(
            cellCountX, 1, Mathf::MathfCeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }
    // A fixed count far above the children can leave no cell on the main
    // axis; one keeps the index arithmetic defined.
    if (cellsPerMainAxis < 1)
        cellsPerMainAxis = 1;
    // Padding is left out here; this is the bare block. Three by two cells of 100 with gaps of 10
    // need 320 by 210.
    const Vector2 requiredSpace{
        static_cast<float>(actualCellCountX) * m_CellSize.x + static_cast<float>(actualCellCountX - 1) * m_Spacing.x,
        static_cast<float>(actualCellCountY) * m_CellSize.y + static_cast<float>(actualCellCountY - 1) * m_Spacing.y};
    const Vector2 startOffset{GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y)};
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t positionX, positionY;
        // With 3 cells on the main axis, child 7 lands in column 1, row 2 for a horizontal fill,
        // and in column 2, row 1 for a vertical one.
        if (m_StartAxis == Axis::Horizontal)
        {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Starting from the right or the bottom mirrors the index inside the used block, so in 3
        // columns position 0 becomes 2. Using the available count instead would shift the children
        // out of the block that startOffset was computed for.
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        RectTransform* rect = m_RectChildren->get_Item(i);
        SetChildAlongAxis(rect, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX),
                          m_CellSize.x);
        SetChildAlongAxis(rect, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY),
                          m_CellSize.y);
    }
}

// Only the setter keeps the count at 1 or more; stored data below that
// would leave the grid without a column or row to count by. A stored corner,
// axis or constraint that names no value is taken as the first value.
void GridLayoutGroup::OnAfterDeserializeImpl()
{
    LayoutGroup::OnAfterDeserializeImpl();
    RepairStoredLayoutEnum(this, "m_StartCorner", m_StartCorner, Corner::UpperLeft, Corner::LowerRight);
    RepairStoredLayoutEnum(this, "m_StartAxis", m_StartAxis, Axis::Horizontal, Axis::Vertical);
    RepairStoredLayoutEnum(this, "m_Constraint", m_Constraint, Constraint::Flexible, Constraint::FixedRowCount);
    if (m_ConstraintCount < 1)
    {
        // The report comes before the assignment so that it shows the stored number. Without a
        // native object the report is skipped, but the count is still corrected.
        if (::Object* native = GetCachedNativePtr(this))
            ReportStoredValue(*native, "m_ConstraintCount",
                              FormatString("%d is below 1; 1 is used", m_ConstraintCount));
        m_ConstraintCount = 1;
    }
    // The fallbacks repeat the field defaults in the header; change both together.
    RepairStoredLayoutValue(this, "m_CellSize", m_CellSize, Vector2{100, 100});
    RepairStoredLayoutValue(this, "m_Spacing", m_Spacing, Vector2{0, 0});
}

void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup::Corner>& c)
{
    // Names are given as strings next to the values, so an enumerator added or renamed in the
    // header needs the same change here.
    c.NestedIn<GridLayoutGroup>("Corner")
        .Value("UpperLeft", GridLayoutGroup::Corner::UpperLeft)
        .Value("UpperRight", GridLayoutGroup::Corner::UpperRight)
        .Value("LowerLeft", GridLayoutGroup::Corner::LowerLeft)
        .Value("LowerRight", GridLayoutGroup::Corner::LowerRight);
}

void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup::Axis>& c)
{
    c.NestedIn<GridLayoutGroup>("Axis")
        .Value("Horizontal", GridLayoutGroup::Axis::Horizontal)
        .Value("Vertical", GridLayoutGroup::Axis::Vertical);
}

void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup::Constraint>& c)
{
    c.NestedIn<GridLayoutGroup>("Constraint")
        .Value("Flexible", GridLayoutGroup::Constraint::Flexible)
        .Value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount)
        .Value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount);
}

namespace grid_layout_detail
{
// Passed by address to the class builder below, which takes the menu attribute as a function and
// not as a finished object.
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Grid Layout Group"));
}
} // namespace grid_layout_detail

void GridLayoutGroup::DefineClass(ro2ded::ClassBuilder<GridLayoutGroup>& c)
{
    typedef GridLayoutGroup Self;
    // Each SerializeField entry belongs to the field named just before it, so keep the pairs
    // together when adding or moving fields. The Override entries tie the interface slots to the
    // Impl methods, including the empty OnBeforeSerializeImpl.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "GridLayoutGroup")
        .Parent<LayoutGroup>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&grid_layout_detail::NewMenu)
        .Field("m_StartCorner", &Self::m_StartCorner, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_StartAxis", &Self::m_StartAxis, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_CellSize", &Self::m_CellSize, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_Spacing", &Self::m_Spacing, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_Constraint", &Self::m_Constraint, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ConstraintCount", &Self::m_ConstraintCount, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Method("get_startCorner", &Self::get_startCorner)
        .Method("set_startCorner", &Self::set_startCorner)
        .Method("get_startAxis", &Self::get_startAxis)
        .Method("set_startAxis", &Self::set_startAxis)
        .Method("get_cellSize", &Self::get_cellSize)
        .Method("set_cellSize", &Self::set_cellSize)
        .Method("get_spacing", &Self::get_spacing)
        .Method("set_spacing", &Self::set_spacing)
        .Method("get_constraint", &Self::get_constraint)
        .Method("set_constraint", &Self::set_constraint)
        .Method("get_constraintCount", &Self::get_constraintCount)
        .Method("set_constraintCount", &Self::set_constraintCount)
        .Method("SetCellsAlongAxis", &Self::SetCellsAlongAxis)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &Self::CalculateLayoutInputHorizontalImpl)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &Self::CalculateLayoutInputVerticalImpl)
        .Override(ILayoutController::SetLayoutHorizontalSlot, &Self::SetLayoutHorizontalImpl)
        .Override(ILayoutController::SetLayoutVerticalSlot, &Self::SetLayoutVerticalImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Self::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Self::OnAfterDeserializeImpl);
}
} // namespace DazazEngine::UI
