#include "plugins/UIToolkit/UIPanel.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UIPanel::DefineClass(ro2ded::ClassBuilder<UIPanel>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIPanel")
        .Parent<UIAnchoredRect>()
        .Field("mDepth", &UIPanel::mDepth, ro2ded::kFieldPrivate)
        .Method("get_depth", &UIPanel::get_depth)
        .Method("set_depth", &UIPanel::set_depth);
}
