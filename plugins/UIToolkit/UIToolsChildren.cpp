/*
 * Creates, clones, relayers and destroys objects in the transform tree, and works out depths for
 * new widgets. CreateChildFull and InstantiateChildOnLayer both finish in AttachAndReset, so
 * created and cloned children get the same parenting and layer rules. DestroyObject and
 * DestroyChildren share DestroyGameObject, whose detach is what lets the child loop advance during
 * play. AddSpriteWidget asks NextFreeDepth for a depth when the caller passes the kNextFreeDepth
 * marker.
 */
#include <algorithm>
#include <climits>
#include <string>

#include "managed/engine/Application.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace ui_tools_children
{
// Under parent with a clean local transform; -1 takes parent's layer, 0 to
// 31 is set as given, anything else keeps the default layer.
void AttachAndReset(GameObject* child, GameObject* parent, int32_t layer)
{
    Transform* t = child->get_transform();
    // Parenting comes first because the local values below are measured against the parent.
    t->TransformSetParent(parent->get_transform());
    t->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
    t->TransformSetLocalRotation(DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
    t->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    // Only the child's own object is changed; descendants that came with a clone keep their
    // layers. A value such as 32 or -2 leaves the child's layer as it was.
    if (layer == -1)
        child->set_layer(parent->get_layer());
    else if (layer >= 0 && layer <= 31)
        child->set_layer(layer);
}

// Deferred destruction while playing; the detach makes the object leave its
// parent's child list at once.
void DestroyGameObject(GameObject* go, bool playing)
{
    if (playing)
    {
        go->get_transform()->TransformSetParent(nullptr);
        DazazEngine::Object::ObjectDestroy(go);
    }
    else
        DazazEngine::Object::ObjectDestroyImmediate(go);
}
} // namespace ui_tools_children

// Without a live parent the new object is returned unparented, and the layer argument is not
// applied.
GameObject* UITools::CreateChildFull(GameObject* parent, bool, int32_t layer)
{
    GameObject* child = ro2ded::New<GameObject>();
    child->GameObjectConstructDefault();
    if (!DazazEngine::Object::ObjectToBool(parent))
        return child;
    ui_tools_children::AttachAndReset(child, parent, layer);
    return child;
}

GameObject* UITools::InstantiateChildOnLayer(GameObject* parent, GameObject* prefab, int32_t layer)
{
    GameObject* clone = ro2ded::As<GameObject>(DazazEngine::Object::ObjectInstantiate(prefab));
    if (!DazazEngine::Object::ObjectToBool(clone) || !DazazEngine::Object::ObjectToBool(parent))
        return clone;
    ui_tools_children::AttachAndReset(clone, parent, layer);
    return clone;
}

// Sets go and its whole subtree, while SetLayerOfDescendants leaves the starting object's own
// layer alone.
void UITools::SetLayerRecursive(GameObject* go, int32_t layer)
{
    ro2ded::NullCheck(go)->set_layer(layer);
    Transform* t = go->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SetLayerRecursive(t->GetChild(i)->get_gameObject(), layer);
}

void UITools::SetLayerOfDescendants(Transform* t, int32_t layer)
{
    ro2ded::NullCheck(t);
    for (int32_t i = 0; i < t->get_childCount(); ++i)
    {
        Transform* child = t->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetLayerOfDescendants(child, layer);
    }
}

void UITools::DestroyObject(DazazEngine::Object* obj)
{
    if (!DazazEngine::Object::ObjectToBool(obj))
        return;
    const bool playing = DazazEngine::Application::get_isPlaying();
    // A transform stands for its whole object, so passing one destroys the GameObject. Any other
    // component is removed alone and its object stays.
    if (Transform* t = ro2ded::As<Transform>(obj))
        ui_tools_children::DestroyGameObject(t->get_gameObject(), playing);
    else if (GameObject* go = ro2ded::As<GameObject>(obj))
        ui_tools_children::DestroyGameObject(go, playing);
    else if (playing)
        DazazEngine::Object::ObjectDestroy(obj);
    else
        DazazEngine::Object::ObjectDestroyImmediate(obj);
}

void UITools::DestroyChildren(Transform* t)
{
    ro2ded::NullCheck(t);
    const bool playing = DazazEngine::Application::get_isPlaying();
    // Child 0 is taken each time because the rest move up once it leaves. Three children give
    // counts 3, 2, 1, 0; if the count is still 3 after the first removal, the loop raises an
    // exception instead of spinning.
    for (int32_t count = t->get_childCount(); count > 0;)
    {
        ui_tools_children::DestroyGameObject(t->GetChild(0)->get_gameObject(), playing);
        // The engine refuses the detach while the object is being
        // (de)activated; retrying child 0 would never end.
        const int32_t left = t->get_childCount();
        if (left >= count)
        {
            const std::string message = "UITools.DestroyChildren: the children of '" +
                                        ro2ded::ToUtf8(t->get_gameObject()->get_name()) + "' cannot leave it now (" +
                                        std::to_string(left) + " remain)";
            ro2ded::RaiseInvalidOperationException(message.c_str());
        }
        count = left;
    }
}

// Chooses by editor or player, not by play state as DestroyObject does: immediate in the editor,
// even during play, and the deferred ObjectDestroy elsewhere. Nothing is detached first, so in a
// player an object remains in its parent's child list for the moment.
void UITools::DestroyNow(DazazEngine::Object* obj)
{
    if (!DazazEngine::Object::ObjectToBool(obj))
        return;
    if (DazazEngine::Application::get_isEditor())
        DazazEngine::Object::ObjectDestroyImmediate(obj);
    else
        DazazEngine::Object::ObjectDestroy(obj);
}

void UITools::BroadcastToAllWith(System::String* message, System::Object* argument)
{
    // The receivers are collected before the first message goes out, so objects created by a
    // handler do not get this message.
    System::ArrayOf<DazazEngine::Object*>* objects =
        DazazEngine::Object::FindObjectsOfType(System::Type::Of<GameObject>());
    if (objects == nullptr)
        return;
    for (DazazEngine::Object* obj : *objects)
        ro2ded::Cast<GameObject>(obj)->SendMessage(message, argument, 1);
}

namespace ui_tools_children
{
// One more than the highest widget depth on and below go (objects inactive
// in the hierarchy skipped or counted as asked), at least 0.
int32_t NextDepthBelow(GameObject* go, bool includeInactive)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        return 0;
    System::ArrayOf<DazazEngine::Component*>* widgets =
        go->GameObjectGetComponentsInChildren(System::Type::Of<UIWidget>(), includeInactive);
    // Starting at -1 makes the result 0 when there are no widgets or all depths are negative.
    // Depths 3 and 7 give 8.
    int32_t depth = -1;
    if (widgets != nullptr)
    {
        for (DazazEngine::Component* w : *widgets)
            depth = std::max(depth, ro2ded::Cast<UIWidget>(w)->get_depth());
    }
    // The managed sum wraps; a depth at the int limit must not overflow here.
    return static_cast<int32_t>(static_cast<uint32_t>(depth) + 1u);
}
} // namespace ui_tools_children

int32_t UITools::NextFreeDepth(GameObject* go)
{
    return ui_tools_children::NextDepthBelow(go, false);
}

int32_t UITools::CalculateNextDepth(GameObject* go)
{
    return ui_tools_children::NextDepthBelow(go, true);
}

UISprite* UITools::AddSpriteWidget(GameObject* parent, UIAtlas* atlas, System::String* spriteName, int32_t depth)
{
    // The atlas entry serves only to choose the sprite type below; a missing atlas or unknown name
    // still produces a sprite.
    UISpriteData* entry = DazazEngine::Object::ObjectToBool(atlas) ? atlas->GetSprite(spriteName) : nullptr;
    // Sprites go above the widgets that are showing; inactive ones do not count.
    if (depth == kNextFreeDepth)
        depth = NextFreeDepth(parent);
    UISprite* sprite = UITools::AddWidget<UISprite>(parent, depth);
    // A failed widget creation ends here, before any setter is called on the null sprite.
    if (sprite == nullptr)
        return nullptr;
    // The bitwise OR is nonzero as soon as one border is, so borders 0, 0, 4, 0 select type 1;
    // four zeros or no entry select type 0.
    sprite->set_type(
        entry != nullptr && (entry->borderLeft | entry->borderRight | entry->borderTop | entry->borderBottom) != 0 ? 1
                                                                                                                   : 0);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(spriteName);
    return sprite;
}
