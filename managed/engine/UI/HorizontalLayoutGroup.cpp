/*
 * Runs the shared linear layout as a row: the layout slots forward to the base's per-axis methods
 * with isVertical false, so sizes add up along axis 0 and the largest child counts along axis 1.
 * Only the horizontal input pass does more.
 */
#include "managed/engine/UI/HorizontalLayoutGroup.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void HorizontalLayoutGroup::CalculateLayoutInputHorizontalImpl()
{
    // The LayoutGroup step must precede CalcAlongAxis, which walks m_RectChildren. The vertical
    // pass goes straight to CalcAlongAxis on the same list.
    LayoutGroup::CalculateLayoutInputHorizontalImpl();
    CalcAlongAxis(0, false);
}

namespace horizontal_layout_group_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Horizontal Layout Group"));
}
} // namespace horizontal_layout_group_detail

void HorizontalLayoutGroup::DefineClass(ro2ded::ClassBuilder<HorizontalLayoutGroup>& c)
{
    typedef HorizontalLayoutGroup Self;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "HorizontalLayoutGroup")
        .Parent<HorizontalOrVerticalLayoutGroup>()
        .Attribute<ComponentMenuAttribute>(&horizontal_layout_group_detail::NewMenu)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &Self::CalculateLayoutInputHorizontalImpl)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &Self::CalculateLayoutInputVerticalImpl)
        .Override(ILayoutController::SetLayoutHorizontalSlot, &Self::SetLayoutHorizontalImpl)
        .Override(ILayoutController::SetLayoutVerticalSlot, &Self::SetLayoutVerticalImpl);
}
} // namespace DazazEngine::UI
