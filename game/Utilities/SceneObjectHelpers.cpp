/*
 * Static helpers that change or inspect scene objects: switching them by tag, finding, placing and
 * parenting them, setting layers and animator culling, checking positions against the navigation
 * graph and applying stored scene records. Control comes in from callers and goes straight to the
 * engine, as the helpers keep no state of their own. Required arguments go through NullCheck,
 * while the setters that skip redundant writes quietly ignore a missing object. The two tag
 * functions and the name search walk the hierarchy recursively.
 */
#include "game/Utilities/SceneObjectHelpers.h"

#include <cstdio>
#include <string>

#include "game/Utilities/SceneObjectRecord.h"
#include "game/Utilities/VisibilityQuadTree.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/pathfinding/AstarPath.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace scene_object_helpers
{
bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}

std::string Text(Vector3 v)
{
    // The buffer holds 95 characters and a terminator; snprintf cuts extreme coordinates short
    // instead of writing past it.
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

std::string OffGraphMessage(const std::string& who, Vector3 pos, Vector3 snapped)
{
    return who + " is off the navigation graph at " + Text(pos) + "; nearest graph point " + Text(snapped);
}
} // namespace scene_object_helpers

// Works on the descendants of root and never on root itself. With a = true and b = false, objects
// tagged kTagFollowA go on, while those tagged kTagFollowB or kTagAgainstA go off; objects with
// other tags keep their state, but their children are still visited.
void SceneObjectHelpers::SetActiveByTag(Transform* root, bool a, bool b)
{
    ro2ded::NullCheck(root);
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        Transform* child = root->GetChild(i);
        if (!scene_object_helpers::Live(child))
            continue;
        // The subtree first: a child is decided after its descendants.
        SetActiveByTag(child, a, b);
        GameObject* go = child->get_gameObject();
        System::String* tag = go->get_tag();
        if (System::String::Equals(tag, System::String::New(kTagFollowB)))
            go->SetActive(b);
        else if (System::String::Equals(tag, System::String::New(kTagFollowA)))
            go->SetActive(a);
        else if (System::String::Equals(tag, System::String::New(kTagAgainstA)))
            go->SetActive(!a);
    }
}

// Walks down from go, itself included, to the nearest object tagged kTagFollowB on each branch and
// switches that object's direct children. The tagged object keeps its own active flag, and the
// walk does not go below it, so a tagged object nested inside another is switched only as a child.
void SceneObjectHelpers::SetTaggedChildrenActive(GameObject* go, bool active)
{
    ro2ded::NullCheck(go);
    Transform* transform = go->get_transform();
    if (go->CompareTag(System::String::New(kTagFollowB)))
    {
        System::String* name = go->get_name();
        // One marker in the name is enough to leave the children as they are, and nothing deeper
        // on this branch is looked at.
        for (const char* marker : kKeepMarkers)
            if (name->Contains(System::String::New(marker)))
                return;
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            ro2ded::NullCheck(transform->GetChild(i))->get_gameObject()->SetActive(active);
        return;
    }
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetTaggedChildrenActive(ro2ded::NullCheck(transform->GetChild(i))->get_gameObject(), active);
}

// Tests root itself, then its direct children by full name, then each child's subtree in order.
// The exact flag governs only the comparison with an object's own name. So with exact false, a
// root "House" with children "Door_L" and "Door" gives "Door" for the name "Door", because Find
// meets the full match before the loop tries "Door_L".
Transform* SceneObjectHelpers::FindChild(Transform* root, System::String* name, bool exact)
{
    ro2ded::NullCheck(root);
    System::String* own = root->get_name();
    if (exact ? System::String::Equals(own, name) : own->Contains(ro2ded::NullCheck(name)))
        return root;
    const int32_t count = root->get_childCount();
    if (count == 0)
        return nullptr;
    Transform* result = root->Find(name);
    // Runs only if Find had no hit. A branch without a match returns null, which fails the Live
    // test and moves on to the next child; running out of children ends the search with null.
    for (int32_t i = 0; !scene_object_helpers::Live(result); ++i)
    {
        if (i >= root->get_childCount())
            return nullptr;
        result = FindChild(root->GetChild(i), name, exact);
    }
    return result;
}

Vector3 SceneObjectHelpers::GetPosition(Transform* t)
{
    return ro2ded::NullCheck(t)->TransformGetPosition();
}

Vector3 SceneObjectHelpers::SnapToNavGraph(Vector3 pos)
{
    Pathfinding::AstarPath* manager = Pathfinding::AstarPath::active;
    // With no active graph the position comes back unchanged, so the two checks below measure a
    // distance of 0.
    if (manager == nullptr)
        return pos;
    return manager->GetNearestPosition(pos).clampedPosition;
}

// False means that an error was logged. Without a live context object there is nothing to report
// on, so the answer is true however far the position is from the graph.
bool SceneObjectHelpers::CheckOnNavGraph(System::Object* contextValue, Vector3 pos)
{
    auto* context = ro2ded::As<DazazEngine::Object>(contextValue);
    const Vector3 snapped = SnapToNavGraph(pos);
    if (!scene_object_helpers::Live(context))
        return true;
    if (Vector3::Vector3Distance(snapped, pos) <= kNavGraphTolerance)
        return true;
    GameLog::LogErrorWithContext(
        System::String::New(scene_object_helpers::OffGraphMessage(context->get_name()->ToUtf8(), pos, snapped)),
        context);
    return false;
}

// The same check for callers that have a number instead of an object. The id serves only the
// message, as in "Object 12 is off the navigation graph at (1.00, 0.00, 2.00)", and an id of 0 or
// less passes without a report.
bool SceneObjectHelpers::CheckOnNavGraphById(int32_t id, Vector3 pos)
{
    const Vector3 snapped = SnapToNavGraph(pos);
    if (id <= 0)
        return true;
    if (Vector3::Vector3Distance(snapped, pos) <= kNavGraphTolerance)
        return true;
    GameLog::LogError(
        System::String::New(scene_object_helpers::OffGraphMessage("Object " + std::to_string(id), pos, snapped)));
    return false;
}

Vector3 SceneObjectHelpers::GetRightSidePoint(Transform* t)
{
    if (!scene_object_helpers::Live(t))
        return Vector3{0.0f, 0.0f, 0.0f};
    // With no rotation, a transform at (5, 0, 3) gives (5.9, 0, 3).
    return t->TransformGetPosition() + (t->TransformGetLocalRotation() * Vector3{1.0f, 0.0f, 0.0f}) * 0.9f;
}

void SceneObjectHelpers::AttachChild(GameObject* parent, GameObject* child, Vector3 localPosition)
{
    Transform* childTransform = ro2ded::NullCheck(child)->get_transform();
    // Parenting comes first because the local values set below are relative to the new parent. The
    // child's earlier rotation and scale are discarded.
    childTransform->TransformSetParent(ro2ded::NullCheck(parent)->get_transform());
    childTransform->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
    childTransform->TransformSetLocalRotation(DazazEngine::Quaternion::identity());
    childTransform->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    childTransform->TransformSetLocalPosition(localPosition);
    // The whole subtree takes the parent's layer, so cameras that select by layer treat it like
    // the parent.
    const int32_t layer = parent->get_layer();
    child->set_layer(layer);
    UITools::SetLayerOfDescendants(childTransform, layer);
}

void SceneObjectHelpers::AttachChildAt(GameObject* parent, GameObject* child, float x, float y, float z)
{
    AttachChild(parent, child, Vector3{x, y, z});
}

void SceneObjectHelpers::SetPositionIfChanged(Transform* t, bool local, Vector3 position)
{
    if (!scene_object_helpers::Live(t))
        return;
    // The comparison must read the same space, local or world, that the write below uses.
    const Vector3 current = local ? t->TransformGetLocalPosition() : t->TransformGetPosition();
    if (current == position)
        return;
    if (local)
        t->TransformSetLocalPosition(position);
    else
        t->TransformSetPosition(position);
}

void SceneObjectHelpers::SetPosition(Transform* t, bool local, float x, float y, float z)
{
    SetPositionIfChanged(t, local, Vector3{x, y, z});
}

// Only the layer of go itself is compared: if it already matches, the descendants are not visited,
// whatever layers they have.
void SceneObjectHelpers::SetLayerIfDifferent(GameObject* go, int32_t layer)
{
    if (!scene_object_helpers::Live(go) || go->get_layer() == layer)
        return;
    UITools::SetLayerRecursive(go, layer);
}

void SceneObjectHelpers::SetAnimatorCullingMode(DazazEngine::Animator* animator, int32_t mode)
{
    if (!scene_object_helpers::Live(animator) || animator->get_cullingMode() == mode)
        return;
    animator->set_cullingMode(mode);
}

// The array must exist, but missing entries are allowed, as the call for a single animator skips
// them.
void SceneObjectHelpers::SetAnimatorsCullingMode(System::ArrayOf<DazazEngine::Animator*>* animators, int32_t mode)
{
    ro2ded::NullCheck(animators);
    for (int32_t i = 0; i < animators->get_Length(); ++i)
        SetAnimatorCullingMode((*animators)[i], mode);
}

bool SceneObjectHelpers::NameContainsMarker(System::Object* value)
{
    auto* obj = ro2ded::As<DazazEngine::Object>(value);
    if (!scene_object_helpers::Live(obj))
        return false;
    return obj->get_name()->Contains(System::String::New(kNameMarker));
}

// Changes the parent alone; unlike AttachChild it sets no local position, rotation, scale or
// layer.
void SceneObjectHelpers::AttachTo(Transform* parent, GameObject* child)
{
    ro2ded::NullCheck(child)->get_transform()->TransformSetParent(parent);
}

// Position and rotation are world values, but the scale is relative to the parent: under a parent
// scaled by 2, a recorded scale of 1 shows at world size 2.
void SceneObjectHelpers::ApplyTransform(Transform* transform, SceneObjectRecord* record)
{
    ro2ded::NullCheck(transform);
    ro2ded::NullCheck(record);
    transform->set_name(record->name);
    transform->TransformSetPosition(record->position);
    transform->TransformSetRotation(record->rotation);
    transform->TransformSetLocalScale(record->scale);
}

// Matches renderers to records by name, and the first matching record wins. Renderers sharing a
// name therefore get the same lightmap, and one without a record keeps its settings. Names must be
// final before this call, since renaming an object, as ApplyTransform does, changes what its
// renderer matches.
void SceneObjectHelpers::ApplyLightmaps(GameObject* root, SceneObjectRecord* record)
{
    ro2ded::NullCheck(root);
    ro2ded::NullCheck(record);
    // The argument true takes in renderers on inactive objects too.
    auto* renderers = root->GetComponentsInChildren<DazazEngine::Renderer>(true);
    SceneObjectRecord::LightmapList* lightmaps = ro2ded::NullCheck(record->lightmaps);
    for (DazazEngine::Renderer* renderer : *renderers)
    {
        System::String* name = renderer->get_name();
        for (LightmapRecord* lightmap : *lightmaps)
        {
            // A record without a renderer name is a fault of the scene data.
            if (!System::String::Equals(ro2ded::NullCheck(ro2ded::NullCheck(lightmap)->rendererName), name))
                continue;
            renderer->set_lightmapIndex(lightmap->lightmapIndex);
            renderer->RendererSetLightmapScaleOffset(lightmap->scaleOffset);
            break;
        }
    }
}

// Copies the ids found into a new array of exactly their number, in the same order; no hits give
// an array of length 0. The result shares no storage with the tree's list.
System::ArrayOf<int32_t>* SceneObjectHelpers::QueryArray(VisibilityQuadTree* tree, DazazEngine::Camera* camera,
                                                         Transform* fallback, float radius)
{
    VisibilityQuadTree::IdList* ids = ro2ded::NullCheck(tree)->Query(camera, fallback, radius);
    auto* result = System::ArrayOf<int32_t>::New(ids->get_Count());
    for (int32_t i = 0; i < ids->get_Count(); ++i)
        result->At(i) = ids->At(i);
    return result;
}

// AttachChild is registered twice, as overloads told apart by their parameters; the separate C++
// name AttachChildAt keeps each member address unambiguous.
void SceneObjectHelpers::DefineClass(ro2ded::ClassBuilder<SceneObjectHelpers>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SceneObjectHelpers")
        .Method("SetActiveByTag", &SceneObjectHelpers::SetActiveByTag)
        .Method("SetTaggedChildrenActive", &SceneObjectHelpers::SetTaggedChildrenActive)
        .Method("FindChild", &SceneObjectHelpers::FindChild)
        .Method("GetPosition", &SceneObjectHelpers::GetPosition)
        .Method("SnapToNavGraph", &SceneObjectHelpers::SnapToNavGraph)
        .Method("CheckOnNavGraph", &SceneObjectHelpers::CheckOnNavGraph)
        .Method("CheckOnNavGraphById", &SceneObjectHelpers::CheckOnNavGraphById)
        .Method("GetRightSidePoint", &SceneObjectHelpers::GetRightSidePoint)
        .Method("AttachChild", &SceneObjectHelpers::AttachChild)
        .Method("AttachChild", &SceneObjectHelpers::AttachChildAt)
        .Method("SetPositionIfChanged", &SceneObjectHelpers::SetPositionIfChanged)
        .Method("SetPosition", &SceneObjectHelpers::SetPosition)
        .Method("SetLayerIfDifferent", &SceneObjectHelpers::SetLayerIfDifferent)
        .Method("SetAnimatorCullingMode", &SceneObjectHelpers::SetAnimatorCullingMode)
        .Method("SetAnimatorsCullingMode", &SceneObjectHelpers::SetAnimatorsCullingMode)
        .Method("NameContainsMarker", &SceneObjectHelpers::NameContainsMarker)
        .Method("Ignore", &SceneObjectHelpers::Ignore)
        .Method("AttachTo", &SceneObjectHelpers::AttachTo)
        .Method("ApplyTransform", &SceneObjectHelpers::ApplyTransform)
        .Method("ApplyLightmaps", &SceneObjectHelpers::ApplyLightmaps)
        .Method("QueryArray", &SceneObjectHelpers::QueryArray);
}
