/*
 * Keeps the toolkit's shared static state and offers helpers that switch objects on and off, walk
 * the transform tree and shorten type names. InitializeStatics fills the state behind a run-once
 * guard; ForgetStatics clears it and reopens that guard, so code that uses the name cache goes
 * through EnsureInitialized first. SetActiveCompatible leads the activation path: it turns the
 * object on, on request its subtree too, and then has the widgets below create their panels. The
 * hierarchy helpers keep no state and just follow parent or child links.
 */
#include "plugins/UIToolkit/UITools.h"

#include "plugins/UIToolkit/UIToolkitHost.h"

#include <string>

#include "managed/engine/Application.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAnchor.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace ui_tools_statics
{
ro2ded::ClassConstructorState s_ClassConstructor;

// The key codes the event camera polls for presses: the keyboard keys, the
// keypad, the arrows and function keys, the modifiers and the mouse and
// joystick buttons.
System::ArrayOf<int32_t>* MakeKeyTable()
{
    // Both ends of a pair are included: {8, 9} gives 2 codes, {19, 19} gives 1, and all pairs
    // together give 145. An overlap between pairs would put a code in the table twice.
    static const int32_t kRanges[][2] = {{8, 9},    {12, 13},   {19, 19},   {27, 27},   {32, 36},  {38, 64},
                                         {91, 122}, {127, 127}, {256, 296}, {300, 308}, {323, 346}};
    int32_t count = 0;
    for (const auto& range : kRanges)
        count += range[1] - range[0] + 1;
    // The array is sized by the first pass, so the second pass must walk the same ranges for i to
    // end exactly at count.
    System::ArrayOf<int32_t>* table = System::ArrayOf<int32_t>::New(count);
    int32_t i = 0;
    for (const auto& range : kRanges)
    {
        for (int32_t code = range[0]; code <= range[1]; ++code)
            table->Data()[i++] = code;
    }
    return table;
}
} // namespace ui_tools_statics

// Allocates a fresh name cache, key table and widget map, so it is meant to run through
// EnsureInitialized; a second direct call would drop whatever these already hold.
void UITools::InitializeStatics()
{
    uiSoundsEnabled = true;
    volumeLoaded = false;
    volume = 1.0f;
    lastSoundTime = 0.0f;
    typeNameCache = ro2ded::New<System::Collections::Generic::Dictionary<System::Type*, System::String*>>();
    viewPoints = System::ArrayOf<Vector3>::New(4);
    keyTable = ui_tools_statics::MakeKeyTable();
    drawnWidgets = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, DazazEngine::Component*>>();
    colorSpace = -1;
}

void UITools::EnsureInitialized()
{
    ro2ded::EnsureClassConstructed(ui_tools_statics::s_ClassConstructor, &InitializeStatics);
}

void UITools::ForgetStatics()
{
    uiSoundsEnabled = true;
    cachedListener = nullptr;
    volumeLoaded = false;
    volume = 1.0f;
    lastSoundTime = 0.0f;
    lastClip = nullptr;
    typeNameCache = nullptr;
    viewPoints = nullptr;
    keyTable = nullptr;
    drawnWidgets = nullptr;
    drawPanel = nullptr;
    drawObject = nullptr;
    colorSpace = -1;
    // The guard is reopened last and with release order: a thread that acquires state 0 also sees
    // the cleared fields above, and the next EnsureInitialized call builds them again.
    ui_tools_statics::s_ClassConstructor.runner.store(nullptr, std::memory_order_relaxed);
    ui_tools_statics::s_ClassConstructor.state.store(0, std::memory_order_release);
}

// Activation and hierarchy.

bool UITools::GetActive(GameObject* go)
{
    return DazazEngine::Object::ObjectToBool(go) && go->get_activeInHierarchy();
}

// Needs both the behaviour's own switch and an active hierarchy, so an enabled behaviour under an
// inactive parent gives false.
bool UITools::GetActiveBehaviour(DazazEngine::Behaviour* behaviour)
{
    return DazazEngine::Object::ObjectToBool(behaviour) && behaviour->get_enabled() &&
           behaviour->get_gameObject()->get_activeInHierarchy();
}

// A null or destroyed go is ignored. The compatibility flag matters only when turning on; turning
// off touches just go's own flag, and the children keep theirs.
void UITools::SetActiveCompatible(GameObject* go, bool state, bool compatibility)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        return;
    if (state)
    {
        // Activation comes before panel creation, so widgets are asked for their panels when their
        // object has already been switched on.
        ActivateTreeCompatible(go->get_transform(), compatibility);
        CreatePanelsBelow(go->get_transform());
    }
    else
        DeactivateObject(go->get_transform());
}

void UITools::ActivateTreeCompatible(Transform* t, bool compatibility)
{
    ro2ded::NullCheck(t)->get_gameObject()->SetActive(true);
    if (!compatibility)
        return;
    // The whole level is checked before any child is switched on. With children A off and B on,
    // the loop returns at B and A stays off; with both off, both are activated, each with its own
    // subtree.
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // A level with an individually active child is left to the engine's
        // inherited activation.
        if (t->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    }
    // The child count is read again on each pass, so the index stays within the list if activating
    // a child changes it.
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        ActivateTreeCompatible(t->GetChild(i), true);
}

void UITools::DeactivateObject(Transform* t)
{
    ro2ded::NullCheck(t)->get_gameObject()->SetActive(false);
}

void UITools::SetSelfActive(GameObject* go, bool state)
{
    ro2ded::NullCheck(go)->SetActive(state);
}

void UITools::SetChildrenActive(GameObject* go, bool state)
{
    Transform* t = ro2ded::NullCheck(go)->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
    {
        // Passing false limits the change to the direct children: a grandchild that was switched
        // off on its own stays off. The flag of go itself is not touched.
        if (state)
            ActivateTreeCompatible(t->GetChild(i), false);
        else
            DeactivateObject(t->GetChild(i));
    }
}

// Visits t before its children, so a parent widget creates its panel ahead of the widgets below
// it. Inactive children are visited as well.
void UITools::CreatePanelsBelow(Transform* t)
{
    UIWidget* widget = ro2ded::As<UIWidget>(ro2ded::NullCheck(t)->ComponentGetComponent(System::Type::Of<UIWidget>()));
    if (DazazEngine::Object::ObjectToBool(widget))
        widget->CreatePanel();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CreatePanelsBelow(t->GetChild(i));
}

GameObject* UITools::GetTopmostObject(GameObject* go)
{
    Transform* t = ro2ded::NullCheck(go)->get_transform();
    // Climbs until there is no live parent; t holds the last live transform, so a root object
    // returns itself.
    for (Transform* parent = t->TransformGetParent(); DazazEngine::Object::ObjectToBool(parent);
         parent = t->TransformGetParent())
        t = parent;
    return t->get_gameObject();
}

// The walk starts at child itself, so a transform counts as its own descendant; a null or
// destroyed argument gives false.
bool UITools::IsDescendant(Transform* parent, Transform* child)
{
    if (!DazazEngine::Object::ObjectToBool(parent) || !DazazEngine::Object::ObjectToBool(child))
        return false;
    for (Transform* t = child; DazazEngine::Object::ObjectToBool(t); t = t->TransformGetParent())
    {
        if (t == parent)
            return true;
    }
    return false;
}

// Type names and hierarchy paths.

System::String* UITools::ShortTypeNameOf(System::Type* type)
{
    EnsureInitialized();
    System::String* cached = nullptr;
    if (typeNameCache->TryGetValue(type, cached) && cached != nullptr)
        return cached;
    // Reached on a cache miss, or when the stored name is null.
    System::String* name = ro2ded::NullCheck(type)->get_FullName();
    // The cut lengths, 2 here and 12 below, belong to the two prefix constants; changing a prefix
    // means changing its number too, here and in ShortTypeName.
    if (name->StartsWith(System::String::New(uitoolkit::kToolkitClassPrefix)))
        name = name->Substring(2);
    else if (name->StartsWith(System::String::New(uitoolkit::kEngineNamespacePrefix)))
        name = name->Substring(12);
    // set_Item also replaces an entry that is already there, which covers a key stored with a null
    // name.
    typeNameCache->set_Item(type, name);
    return name;
}

// Works from the object's runtime type and bypasses the name cache, so it needs no class set-up; a
// null or destroyed object gets a placeholder name instead of an error.
System::String* UITools::ShortTypeName(DazazEngine::Object* obj)
{
    if (!DazazEngine::Object::ObjectToBool(obj))
        return System::String::New(uitoolkit::kMissingObjectName);
    System::String* name = obj->GetType()->get_FullName();
    if (name->StartsWith(System::String::New(uitoolkit::kToolkitClassPrefix)))
        return name->Substring(2);
    if (name->StartsWith(System::String::New(uitoolkit::kEngineNamespacePrefix)))
        return name->Substring(12);
    return name;
}

System::String* UITools::GetHierarchyPath(GameObject* go)
{
    // The path is the game's debug overlay's, as its scripts see it.
    return UIToolkitHost::HierarchyPath(go);
}

void UIToolsInitCallback::DefineClass(ro2ded::ClassBuilder<UIToolsInitCallback>& c)
{
    c.NestedIn<UITools>("InitCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIToolsInitCallback::Invoke);
}
