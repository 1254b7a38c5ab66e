#include "plugins/UIToolkit/UICamera.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

GrowableList<UICamera*>* UICamera::List()
{
    if (list == nullptr)
        list = ro2ded::New<GrowableList<UICamera*>>();
    return list;
}

DazazEngine::Camera* UICamera::get_cachedCamera()
{
    if (DazazEngine::Object::ObjectEqual(mCam, nullptr))
        mCam = get_gameObject()->GetComponent<DazazEngine::Camera>();
    return mCam;
}

void UICamera::DefineClass(ro2ded::ClassBuilder<UICamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UICamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("eventType", &UICamera::eventType)
        .Field("mCam", &UICamera::mCam, ro2ded::kFieldPrivate)
        .StaticField("storedScheme", &UICamera::storedScheme, ro2ded::kFieldPrivate)
        .StaticField("list", &UICamera::list)
        .Method("GetControlScheme", &UICamera::GetControlScheme)
        .Method("SetControlScheme", &UICamera::SetControlScheme)
        .Method("get_cachedCamera", &UICamera::get_cachedCamera);
}
