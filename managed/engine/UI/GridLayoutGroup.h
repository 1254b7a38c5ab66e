#pragma once

#include "managed/engine/UI/LayoutGroup.h"

namespace DazazEngine::UI
{
// Places the children in a grid of equal cells: the number of columns or
// rows is free or fixed, the fill runs along rows or columns from a chosen
// corner, and the block sits in the padded rect by the child alignment.
struct GridLayoutGroup : LayoutGroup
{
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vector2 m_CellSize{100, 100};
    Vector2 m_Spacing{0, 0};
    Constraint m_Constraint = Constraint::Flexible;
    int32_t m_ConstraintCount = 2;

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value);
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value);
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, value < 1 ? 1 : value); }

    void CalculateLayoutInputHorizontalImpl();
    void CalculateLayoutInputVerticalImpl();
    void SetLayoutHorizontalImpl() { SetCellsAlongAxis(0); }
    void SetLayoutVerticalImpl() { SetCellsAlongAxis(1); }
    void SetCellsAlongAxis(int32_t axis);
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup>& c);
};

void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup::Corner>& c);
void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup::Axis>& c);
void DefineClass(ro2ded::ClassBuilder<GridLayoutGroup::Constraint>& c);
} // namespace DazazEngine::UI
