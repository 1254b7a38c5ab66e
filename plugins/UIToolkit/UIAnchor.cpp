#include "plugins/UIToolkit/UIAnchor.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UIAnchor::DefineClass(ro2ded::ClassBuilder<UIAnchor>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAnchor").Parent<DazazEngine::MonoBehaviour>();
}
