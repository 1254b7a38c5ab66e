#include "plugins/UIToolkit/UICamera.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UICamera::DefineClass(ro2ded::ClassBuilder<UICamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UICamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("storedScheme", &UICamera::storedScheme, ro2ded::kFieldPrivate)
        .Method("GetControlScheme", &UICamera::GetControlScheme)
        .Method("SetControlScheme", &UICamera::SetControlScheme);
}
