#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct Animator;
struct GameObject;
struct Object;
struct Camera;
struct Transform;
} // namespace DazazEngine
struct SceneObjectRecord;
struct VisibilityQuadTree;

// Small operations on game objects and transforms for the game's scripts:
// switching tagged parts of a hierarchy, finding children, attaching,
// layers, writing positions only when they change, checks against the
// navigation graph, and applying a streamed scene's object records.
struct SceneObjectHelpers : System::Object
{
    // The tags SetActiveByTag decides by: active = b, active = a, active = !a.
    static constexpr const char* kTagFollowB = "ActiveWithB";
    static constexpr const char* kTagFollowA = "ActiveWithA";
    static constexpr const char* kTagAgainstA = "InactiveWithA";
    // Tagged objects whose name holds one of these keep their children as
    // they are in SetTaggedChildrenActive.
    static constexpr const char* kKeepMarkers[3] = {"[keep]", "[fixed]", "[static]"};
    static constexpr const char* kNameMarker = "[marked]";
    // Farthest a position may lie from the navigation graph.
    static constexpr float kNavGraphTolerance = 0.5f;

    static void SetActiveByTag(DazazEngine::Transform* root, bool a, bool b);
    static void SetTaggedChildrenActive(DazazEngine::GameObject* go, bool active);
    static DazazEngine::Transform* FindChild(DazazEngine::Transform* root, System::String* name, bool exact);
    static DazazEngine::Vector3 GetPosition(DazazEngine::Transform* t);
    static DazazEngine::Vector3 SnapToNavGraph(DazazEngine::Vector3 pos);
    // Context and object: any value that is not an engine object counts as null.
    static bool CheckOnNavGraph(System::Object* context, DazazEngine::Vector3 pos);
    static bool CheckOnNavGraphById(int32_t id, DazazEngine::Vector3 pos);
    static DazazEngine::Vector3 GetRightSidePoint(DazazEngine::Transform* t);
    static void AttachChild(DazazEngine::GameObject* parent, DazazEngine::GameObject* child,
                            DazazEngine::Vector3 localPosition);
    static void AttachChildAt(DazazEngine::GameObject* parent, DazazEngine::GameObject* child, float x, float y,
                              float z);
    // Writes the local or world position only when it differs from the
    // current one, sparing the transform-change notifications; a destroyed
    // transform is left alone.
    static void SetPositionIfChanged(DazazEngine::Transform* t, bool local, DazazEngine::Vector3 position);
    static void SetPosition(DazazEngine::Transform* t, bool local, float x, float y, float z);
    static void SetLayerIfDifferent(DazazEngine::GameObject* go, int32_t layer);
    static void SetAnimatorCullingMode(DazazEngine::Animator* animator, int32_t mode);
    static void SetAnimatorsCullingMode(System::ArrayOf<DazazEngine::Animator*>* animators, int32_t mode);
    static bool NameContainsMarker(System::Object* obj);
    static void Ignore(System::Object*) {}
    // The child's world position is kept.
    static void AttachTo(DazazEngine::Transform* parent, DazazEngine::GameObject* child);
    // Name, world position, world rotation and local scale, in that order.
    static void ApplyTransform(DazazEngine::Transform* transform, SceneObjectRecord* record);
    // Each renderer under root (inactive ones too) takes the first lightmap
    // record naming its object; the others keep theirs.
    static void ApplyLightmaps(DazazEngine::GameObject* root, SceneObjectRecord* record);
    static System::ArrayOf<int32_t>* QueryArray(VisibilityQuadTree* tree, DazazEngine::Camera* camera,
                                                DazazEngine::Transform* fallback, float radius);

    static void DefineClass(ro2ded::ClassBuilder<SceneObjectHelpers>& c);
};
