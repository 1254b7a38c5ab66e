#include "plugins/UIToolkit/UIAnchoredRect.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UIAnchoredRect::DefineClass(ro2ded::ClassBuilder<UIAnchoredRect>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAnchoredRect")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .Virtual("OnParentChanged", OnParentChangedSlot, &UIAnchoredRect::UIAnchoredRectOnParentChanged);
}
