#pragma once

#include "managed/engine/UI/HorizontalOrVerticalLayoutGroup.h"

namespace DazazEngine::UI
{
// The linear layout in a column: y is its main axis.
struct VerticalLayoutGroup : HorizontalOrVerticalLayoutGroup
{
    void CalculateLayoutInputHorizontalImpl();
    void CalculateLayoutInputVerticalImpl() { CalcAlongAxis(1, true); }
    void SetLayoutHorizontalImpl() { SetChildrenAlongAxis(0, true); }
    void SetLayoutVerticalImpl() { SetChildrenAlongAxis(1, true); }

    static void DefineClass(ro2ded::ClassBuilder<VerticalLayoutGroup>& c);
};
} // namespace DazazEngine::UI
