/*
 * Runs the horizontal input pass of a column layout and registers the class, binding four layout
 * interface slots to the Impl methods so that calls through ILayoutElement and ILayoutController
 * reach them.
 */
#include "managed/engine/UI/VerticalLayoutGroup.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void VerticalLayoutGroup::CalculateLayoutInputHorizontalImpl()
{
    // The qualified name reaches the base version; without it this method would call itself
    // without end.
    LayoutGroup::CalculateLayoutInputHorizontalImpl();
    // Axis 0 is x. The flag is true here as in the y pass, since the stacking direction is the
    // same in both.
    CalcAlongAxis(0, true);
}

namespace vertical_layout_group_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Vertical Layout Group"));
}
} // namespace vertical_layout_group_detail

void VerticalLayoutGroup::DefineClass(ro2ded::ClassBuilder<VerticalLayoutGroup>& c)
{
    typedef VerticalLayoutGroup Self;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "VerticalLayoutGroup")
        .Parent<HorizontalOrVerticalLayoutGroup>()
        .Attribute<ComponentMenuAttribute>(&vertical_layout_group_detail::NewMenu)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &Self::CalculateLayoutInputHorizontalImpl)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &Self::CalculateLayoutInputVerticalImpl)
        .Override(ILayoutController::SetLayoutHorizontalSlot, &Self::SetLayoutHorizontalImpl)
        .Override(ILayoutController::SetLayoutVerticalSlot, &Self::SetLayoutVerticalImpl);
}
} // namespace DazazEngine::UI
