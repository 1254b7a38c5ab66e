/*
 * Works out where a model ends up after playing a sequence of clips, and the line one of its bones
 * draws meanwhile. CalculateOffsets makes a hidden copy of the reference model and finds the bone,
 * then TraceSequence poses the copy step by step and records points. The copy must be destroyed on
 * every way out, and that duty is split between the two methods. OnDrawGizmosSelected runs all
 * this on each draw and shows the result as blue lines.
 */
#include "plugins/pathfinding/AnimatedLink.h"

#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// Hidden and never saved.
constexpr int32_t kHiddenCopyFlags = 61;
} // namespace

// Gives a string even when the clip is absent, so asking for the name does not raise.
System::String* AnimatedLinkClip::GetName()
{
    return DazazEngine::Object::ObjectToBool(clip) ? clip->get_name() : System::String::New("");
}

void AnimatedLinkClip::DefineClass(ro2ded::ClassBuilder<AnimatedLinkClip>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AnimatedLinkClip")
        .Field("clip", &AnimatedLinkClip::clip)
        .Field("velocity", &AnimatedLinkClip::velocity)
        .Field("loopCount", &AnimatedLinkClip::loopCount)
        .Constructor<>()
        .Method("get_name", &AnimatedLinkClip::GetName);
}

AnimatedLink::AnimatedLink() : boneRoot(System::String::New("Root")) {}

// Searches depth first and returns the first match, or null. The starting transform's own name is
// not tested, only those below it.
DazazEngine::Transform* AnimatedLink::SearchRec(DazazEngine::Transform* transform, System::String* name)
{
    ro2ded::NullCheck(transform);
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        DazazEngine::Transform* child = transform->GetChild(i);
        if (System::String::Equals(child->get_name(), name))
            return child;
        if (DazazEngine::Transform* found = SearchRec(child, name))
            return found;
    }
    return nullptr;
}

void AnimatedLink::CalculateOffsets(System::Collections::Generic::List<Vector3>* trace, Vector3& endPosition)
{
    DazazEngine::Transform* own = get_transform();
    // Set before anything can return or raise, so without a reference model the end is the link's
    // own position and the trace stays untouched.
    endPosition = own->TransformGetPosition();
    if (!DazazEngine::Object::ObjectToBool(referenceMesh))
        return;
    ro2ded::NullCheck(trace);
    auto* copy =
        DazazEngine::Object::Instantiate(referenceMesh, own->TransformGetPosition(), own->TransformGetRotation());
    copy->set_hideFlags(kHiddenCopyFlags);
    DazazEngine::Transform* root = SearchRec(copy->get_transform(), boneRoot);
    if (root == nullptr)
    {
        // The copy is hidden: nobody else would ever remove it.
        DazazEngine::Object::ObjectDestroyImmediate(copy);
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     ("The reference model has no bone named " +
                                      (boneRoot != nullptr ? boneRoot->ToUtf8() : std::string("(none)")))
                                         .c_str());
    }
    try
    {
        // On success TraceSequence destroys the copy itself; the handler below covers only the
        // case where it raises earlier.
        TraceSequence(copy, root, trace, endPosition);
    }
    catch (...)
    {
        // A damaged sequence (an absent entry or clip) must not leave the
        // hidden copy behind either.
        DazazEngine::Object::ObjectDestroyImmediate(copy);
        throw;
    }
}

void AnimatedLink::TraceSequence(DazazEngine::GameObject* copy, DazazEngine::Transform* root,
                                 System::Collections::Generic::List<Vector3>* trace, Vector3& endPosition)
{
    DazazEngine::Transform* own = get_transform();
    auto* anim = copy->GetComponent<DazazEngine::Animation>();
    if (!DazazEngine::Object::ObjectToBool(anim))
        anim = copy->AddComponent<DazazEngine::Animation>();
    // A null sequence counts as empty: no points are added and the end is the link's position.
    const int32_t count = sequence != nullptr ? sequence->get_Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // This first pass adds the clips and checks every entry, so an absent one raises before
        // any point is traced.
        AnimatedLinkClip* entry = ro2ded::NullCheck(sequence->Data()[i]);
        anim->AddClip(ro2ded::NullCheck(entry->clip), entry->clip->get_name());
    }
    const Vector3 origin = own->TransformGetPosition();
    Vector3 prevOffset{}, position = origin, firstOffset{};
    for (int32_t i = 0; i < count; ++i)
    {
        AnimatedLinkClip* entry = ro2ded::NullCheck(sequence->Data()[i]);
        DazazEngine::AnimationState* state = ro2ded::NullCheck(anim->get_Item(entry->GetName()));
        state->set_enabled(true);
        state->set_weight(1);
        const float length = entry->clip->get_length();
        for (int32_t repeat = 0; repeat < entry->loopCount; ++repeat)
        {
            state->set_normalizedTime(0);
            anim->Sample();
            // The bone's offset from the link in the clip's first pose.
            const Vector3 soffset = root->TransformGetPosition() - origin;
            // Joins a clip to the one before it. If the bone ended 2 units from the origin and
            // this clip starts it at 0.5, position moves by 1.5, so the next traced point lies
            // where the last one did.
            if (i > 0)
                position = position + (prevOffset - soffset);
            else
                firstOffset = soffset;
            // Both ends are included, so a repeat adds 21 points. The model's drift grows with
            // time: at velocity 2 and length 1.5, k = 10 adds 1.5, and the whole repeat moves
            // position by 3.
            for (int32_t k = 0; k <= 20; ++k)
            {
                const float t = static_cast<float>(k) / 20.0f;
                state->set_normalizedTime(t);
                anim->Sample();
                trace->Add(position + (root->TransformGetPosition() - origin) + entry->velocity * t * length);
            }
            position = position + entry->velocity * length;
            state->set_normalizedTime(1);
            anim->Sample();
            prevOffset = root->TransformGetPosition() - origin;
        }
        // Switched off so that this clip does not blend into the poses sampled for the next one.
        state->set_enabled(false);
        state->set_weight(0);
    }
    // Adds the bone's own travel between the first and the last pose. A bone that starts 1 unit
    // and ends 3 units from the origin along one axis moves the end by 2 more, on top of drift and
    // joins.
    position = position + (prevOffset - firstOffset);
    DazazEngine::Object::ObjectDestroyImmediate(copy);
    endPosition = position;
}

void AnimatedLink::OnDrawGizmosSelected()
{
    DrawGizmos(true);
    // The list is borrowed from the pool and goes back after drawing. With fewer than two points
    // the loop draws nothing.
    auto* points = ListPool<Vector3>::Claim();
    Vector3 end;
    CalculateOffsets(points, end);
    DazazEngine::Gizmos::set_color(DazazEngine::Color{0, 0, 1, 1});
    for (int32_t i = 0; i + 1 < points->get_Count(); ++i)
        DazazEngine::Gizmos::DrawLine(points->At(i), points->At(i + 1));
    ListPool<Vector3>::Release(points);
}

void AnimatedLink::DefineClass(ro2ded::ClassBuilder<AnimatedLink>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AnimatedLink")
        .Parent<Link2>()
        .Field("clip", &AnimatedLink::clip)
        .Field("animSpeed", &AnimatedLink::animSpeed)
        .Field("reverseAnim", &AnimatedLink::reverseAnim)
        .Field("referenceMesh", &AnimatedLink::referenceMesh)
        .Field("sequence", &AnimatedLink::sequence)
        .Field("boneRoot", &AnimatedLink::boneRoot)
        .Constructor<>()
        .Method("SearchRec", &AnimatedLink::SearchRec)
        .Method("OnDrawGizmosSelected", &AnimatedLink::OnDrawGizmosSelected);
}
} // namespace Pathfinding
