#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/Link2.h"

namespace DazazEngine
{
struct AnimationClip;
struct GameObject;
} // namespace DazazEngine

namespace Pathfinding
{
// One clip of an animated link's sequence, with the drift of the whole
// model while it plays.
struct AnimatedLinkClip : System::Object
{
    DazazEngine::AnimationClip* clip = nullptr;
    DazazEngine::Vector3 velocity{};
    int32_t loopCount = 1;

    System::String* GetName();

    static void DefineClass(ro2ded::ClassBuilder<AnimatedLinkClip>& c);
};

// A link crossed by an animation (a jump, a climb); it can trace the route
// a bone of its reference model follows through the clip sequence.
struct AnimatedLink : Link2
{
    System::String* clip = nullptr;
    float animSpeed = 1.0f;
    bool reverseAnim = true;
    DazazEngine::GameObject* referenceMesh = nullptr;
    System::ArrayOf<AnimatedLinkClip*>* sequence = nullptr;
    System::String* boneRoot;

    AnimatedLink();

    static DazazEngine::Transform* SearchRec(DazazEngine::Transform* transform, System::String* name);
    void CalculateOffsets(System::Collections::Generic::List<DazazEngine::Vector3>* trace,
                          DazazEngine::Vector3& endPosition);
    void OnDrawGizmosSelected();

    static void DefineClass(ro2ded::ClassBuilder<AnimatedLink>& c);

private:
    // Plays the sequence on the hidden copy, tracing its bone.
    void TraceSequence(DazazEngine::GameObject* copy, DazazEngine::Transform* root,
                       System::Collections::Generic::List<DazazEngine::Vector3>* trace,
                       DazazEngine::Vector3& endPosition);
};
} // namespace Pathfinding
