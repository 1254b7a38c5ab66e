#pragma once

#include "managed/engine/UI/HorizontalOrVerticalLayoutGroup.h"

namespace DazazEngine::UI
{
// The linear layout in a row: x is its main axis.
struct HorizontalLayoutGroup : HorizontalOrVerticalLayoutGroup
{
    void CalculateLayoutInputHorizontalImpl();
    void CalculateLayoutInputVerticalImpl() { CalcAlongAxis(1, false); }
    void SetLayoutHorizontalImpl() { SetChildrenAlongAxis(0, false); }
    void SetLayoutVerticalImpl() { SetChildrenAlongAxis(1, false); }

    static void DefineClass(ro2ded::ClassBuilder<HorizontalLayoutGroup>& c);
};
} // namespace DazazEngine::UI
