#include "plugins/UIToolkit/UIRoot.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

System::Collections::Generic::List<UIRoot*>* UIRoot::Roots()
{
    if (list == nullptr)
        list = ro2ded::New<System::Collections::Generic::List<UIRoot*>>();
    return list;
}

void UIRoot::OnEnable()
{
    Roots()->Add(this);
}

void UIRoot::OnDisable()
{
    Roots()->Remove(this);
}

void UIRoot::Broadcast(System::String* funcName)
{
    System::Collections::Generic::List<UIRoot*>* roots = Roots();
    for (int32_t i = 0; i < roots->get_Count(); ++i)
    {
        UIRoot* root = roots->get_Item(i);
        if (DazazEngine::Object::ObjectToBool(root))
            root->BroadcastMessage(funcName, nullptr, 1);
    }
}

void UIRoot::DefineClass(ro2ded::ClassBuilder<UIRoot>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIRoot")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("list", &UIRoot::list)
        .Method("OnEnable", &UIRoot::OnEnable)
        .Method("OnDisable", &UIRoot::OnDisable)
        .Method("Broadcast", &UIRoot::Broadcast);
}
