#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace SkeletalAnimation
{
// A source utility bone's Transform and its shadow's.
struct TransformPair
{
    DazazEngine::Transform* dest = nullptr;
    DazazEngine::Transform* src = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<TransformPair>& c);
};

// Simulates a chain of utility bones with physics joints on a clone of its
// hierarchy and copies the clone's bone poses back every physics step.
struct KinematicShadow : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::List<TransformPair> PairList;

    bool detached = false;
    DazazEngine::Transform* shadowParent = nullptr;
    bool hideShadow = true;
    DazazEngine::GameObject* shadowRoot = nullptr;
    PairList* shadowPairs = nullptr;

    KinematicShadow();

    void Start();
    void FixedUpdate();
    static void DestroyComponents(System::ArrayOf<DazazEngine::Component*>* components);

    static void DefineClass(ro2ded::ClassBuilder<KinematicShadow>& c);
};
} // namespace SkeletalAnimation
