#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// Level-of-detail groups as scripts see them: the levels cross as an array
// of LOD values, everything else is one internal call per member.
namespace DazazEngine
{
struct Renderer;

struct LOD
{
    float screenRelativeTransitionHeight;
    float fadeTransitionWidth;
    System::ArrayOf<Renderer*>* renderers;

    // The constructor's body: no fade width.
    void LODConstruct(float screenRelativeTransitionHeight, System::ArrayOf<Renderer*>* renderers);

    // The renderer array keeps the value from crossing as plain data.
    [[noreturn]] static void MarshalToNative(const LOD* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, LOD* managed);
    static void MarshalCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<LOD>& c);
};

struct LODGroup : Component
{
    Vector3 LODGroupGetLocalReferencePoint();
    void LODGroupSetLocalReferencePoint(Vector3 value);
    float get_size();
    void set_size(float value);
    int32_t get_lodCount();
    int32_t get_fadeMode();
    void set_fadeMode(int32_t value);
    bool get_animateCrossFading();
    void set_animateCrossFading(bool value);
    bool get_enabled();
    void set_enabled(bool value);
    static float get_crossFadeAnimationDuration();
    static void set_crossFadeAnimationDuration(float value);
    void RecalculateBounds();
    System::ArrayOf<LOD>* GetLODs();
    void SetLODs(System::ArrayOf<LOD>* lods);
    void ForceLOD(int32_t index);

    static void DefineClass(ro2ded::ClassBuilder<LODGroup>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::LOD) == 16, "arrays of levels cross with 16-byte elements");
