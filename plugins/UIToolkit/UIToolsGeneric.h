#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

// The toolkit's typed building blocks, instantiated by their callers: add a
// child carrying a component, add a widget at the next free depth, add a
// component only when missing, find a component upwards, find every loaded
// object of a type, and call a method by name across a hierarchy.
namespace ui_tools_generic
{
template <typename T> T* AddComponentOf(DazazEngine::GameObject* go)
{
    return ro2ded::As<T>(ro2ded::NullCheck(go)->GameObjectAddComponent(System::Type::Of<T>()));
}

template <typename T> T* GetComponentOf(DazazEngine::GameObject* go)
{
    return ro2ded::As<T>(ro2ded::NullCheck(go)->GetComponent(System::Type::Of<T>()));
}

} // namespace ui_tools_generic

// A new child of parent named after T, carrying a new T.
template <typename T> T* UITools::AddChild(DazazEngine::GameObject* parent)
{
    DazazEngine::GameObject* child = CreateChild(parent);
    child->set_name(ShortTypeNameOf(System::Type::Of<T>()));
    return ui_tools_generic::AddComponentOf<T>(child);
}

// The bool of the managed overload has no effect.
template <typename T> T* UITools::AddChild(DazazEngine::GameObject* parent, bool)
{
    return AddChild<T>(parent);
}

// A 100 x 100 widget under go; kNextFreeDepth puts it above every widget
// already there. A refused add gives null (the engine has logged why).
template <typename T> T* UITools::AddWidget(DazazEngine::GameObject* go, int32_t depth)
{
    if (depth == kNextFreeDepth)
        depth = CalculateNextDepth(go);
    T* w = AddChild<T>(go);
    if (!DazazEngine::Object::ObjectToBool(w))
        return nullptr;
    w->set_width(100);
    w->set_height(100);
    w->set_depth(depth);
    return w;
}

template <typename T> T* UITools::AddMissingComponent(DazazEngine::GameObject* go)
{
    T* c = ui_tools_generic::GetComponentOf<T>(go);
    if (DazazEngine::Object::ObjectEqual(c, nullptr))
        c = ui_tools_generic::AddComponentOf<T>(go);
    return c;
}

// The nearest T on go or one of its ancestors.
template <typename T> T* UITools::FindInParents(DazazEngine::GameObject* go)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        return nullptr;
    T* c = ui_tools_generic::GetComponentOf<T>(go);
    if (DazazEngine::Object::ObjectNotEqual(c, nullptr))
        return c;
    DazazEngine::Transform* parent = go->get_transform()->TransformGetParent();
    while (DazazEngine::Object::ObjectNotEqual(parent, nullptr) && DazazEngine::Object::ObjectEqual(c, nullptr))
    {
        c = ui_tools_generic::GetComponentOf<T>(parent->get_gameObject());
        parent = parent->TransformGetParent();
    }
    return DazazEngine::Object::ObjectToBool(c) ? c : nullptr;
}

// The Transform form looks on the object and then upwards, as the game
// object form does.
template <typename T> T* UITools::FindInParents(DazazEngine::Transform* t)
{
    if (!DazazEngine::Object::ObjectToBool(t))
        return nullptr;
    return FindInParents<T>(t->get_gameObject());
}

template <typename T> System::ArrayOf<T*>* UITools::FindActive()
{
    return ro2ded::As<System::ArrayOf<T*>>(DazazEngine::Object::FindObjectsOfType(System::Type::Of<T>()));
}

// Calls the parameterless instance method name on every T of go (its own
// components) whose class has one; an exception from a call stops the walk.
template <typename T> void UITools::CallOnComponents(DazazEngine::GameObject* go, System::String* name)
{
    System::ArrayOf<DazazEngine::Component*>* components =
        ro2ded::NullCheck(go)->GameObjectGetComponents(System::Type::Of<T>());
    if (components == nullptr)
        return;
    const std::string method = ro2ded::ToUtf8(name);
    for (DazazEngine::Component* component : *components)
    {
        const ro2ded::MethodInfo* info =
            ro2ded::FindMethod(ro2ded::GetObjectClass(ro2ded::NullCheck(component)), method.c_str(), 0);
        if (info == nullptr || (info->flags & ro2ded::kMethodStatic) != 0)
            continue;
        Ro2DedObject* exception = nullptr;
        ro2ded::RuntimeInvoke(ro2ded::GetVirtualMethod(component->klass, info), component, nullptr, &exception);
        if (exception != nullptr)
            ro2ded::Raise(exception);
    }
}

// Depth first, the parent's components before its children, children in
// index order.
template <typename T> void UITools::CallInHierarchy(DazazEngine::GameObject* go, System::String* name)
{
    CallOnComponents<T>(go, name);
    DazazEngine::Transform* t = go->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        CallInHierarchy<T>(t->GetChild(i)->get_gameObject(), name);
}

template <typename T> T* UITools::GetOrCreateNamedWidget(System::String* name, InitCallback* callback)
{
    EnsureInitialized();
    DazazEngine::Component* cached = nullptr;
    if (drawnWidgets->TryGetValue(name, cached) && DazazEngine::Object::ObjectToBool(cached))
        return ro2ded::Cast<T>(cached);
    T* w = ro2ded::NullCheck(AddWidget<T>(SharedTopPanel()->get_gameObject(), kNextFreeDepth));
    w->get_gameObject()->set_name(name);
    drawnWidgets->set_Item(name, w);
    if (callback != nullptr)
        callback->Invoke(w);
    return w;
}

// Components reached through another component.
struct ComponentUtil : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<ComponentUtil>& c)
    {
        c.Name(uitoolkit::kAssembly, "", "ComponentUtil").Abstract().Sealed();
    }

    // c's T, added to c's object when it has none.
    template <typename T> static T* GetOrAddComponent(DazazEngine::Component* c)
    {
        T* found = ro2ded::As<T>(ro2ded::NullCheck(c)->ComponentGetComponent(System::Type::Of<T>()));
        if (DazazEngine::Object::ObjectEqual(found, nullptr))
            return ui_tools_generic::AddComponentOf<T>(c->get_gameObject());
        return found;
    }
};
