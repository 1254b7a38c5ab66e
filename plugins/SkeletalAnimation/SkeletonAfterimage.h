#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"
#include "plugins/SkeletalAnimation/TrackEntry.h"

namespace SkeletalAnimation
{
// One pooled copy of a skeleton mesh: shows a clone of the mesh where it was
// spawned and fades its vertex colours, then hides and waits for reuse.
struct AfterimageRenderer : DazazEngine::MonoBehaviour
{
    // A fade ends after this many frames even if colours remain.
    static constexpr int32_t kMaximumFadeSteps = 500;

    // Fades the copy's colours one step per frame.
    struct FadeRoutine : System::Object
    {
        AfterimageRenderer* renderer = nullptr;
        bool additive = false;
        int32_t steps = 0;
        int32_t state = 0; // -1 finished
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return nullptr; }
        void ResetImpl();
        void DisposeImpl() { state = -1; }
        static void DefineClass(ro2ded::ClassBuilder<FadeRoutine>& c);
    };

    float fadeSpeed = 10.0f;
    System::ArrayOf<DazazEngine::Color32>* colors = nullptr;
    DazazEngine::Color32 fadeTarget{0, 0, 0, 0};
    DazazEngine::MeshFilter* meshFilter = nullptr;
    DazazEngine::MeshRenderer* meshRenderer = nullptr;

    void Awake();
    void Initialize(DazazEngine::Mesh* mesh, System::ArrayOf<DazazEngine::Material*>* materials,
                    DazazEngine::Color32 color, bool additive, float speed, int32_t sortingLayerId,
                    int32_t sortingOrder);
    System::Collections::IEnumerator* Fade();
    System::Collections::IEnumerator* FadeAdditive();
    void Cleanup();

    static void DefineClass(ro2ded::ClassBuilder<AfterimageRenderer>& c);

private:
    System::Collections::IEnumerator* NewFade(bool additive);
    // One step over the colours; true when every colour had reached its end
    // before it.
    bool FadeStep(bool additive);
    void EndFade();
};

// While emitting, captures the skeleton renderer's mesh and materials at a
// fixed interval into a fixed pool of copies that stay where they were
// spawned and fade out.
struct SkeletonAfterimage : DazazEngine::MonoBehaviour
{
    static constexpr const char* kShaderName = "Skeletal Animation/Afterimage";
    static constexpr const char* kTextureFadeProperty = "_TextureFade";
    static constexpr const char* kPoolSuffix = " Afterimage";
    // Removed from a colour text before it is read ("#FF8800").
    static constexpr const char* kColourMarker = "#";
    static constexpr const char* kBadColour = "SkeletonAfterimage: an afterimage event with an unreadable colour "
                                              "is ignored: ";

    bool emitting = true;
    float spawnInterval = 0.05f;
    DazazEngine::Color32 color{255, 255, 255, 0};
    bool additive = true;
    int32_t maximumCount = 10;
    float fadeSpeed = 10.0f;
    DazazEngine::Shader* shader = nullptr;
    float textureFade = 1.0f;
    int8_t sortingOrderOffset = 0;
    float zOffset = 0.0f;
    float nextSpawnTime = 0.0f;
    System::ArrayOf<AfterimageRenderer*>* pool = nullptr;
    int32_t poolIndex = 0;
    SkeletonRenderer* skeletonRenderer = nullptr;
    DazazEngine::MeshRenderer* meshRenderer = nullptr;
    DazazEngine::MeshFilter* meshFilter = nullptr;
    SkeletonRenderer::MaterialTable* materialTable = nullptr;

    SkeletonAfterimage();

    void Start();
    void Update();
    void OnDestroy();
    void OnSkeletonEvent(TrackEntry* entry, SkeletonEvent* e);
    void SetEmittingFromValue(float value) { emitting = value > 0.0f; }
    static DazazEngine::Color32 HexToColor32(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonAfterimage>& c);

private:
    TrackEntryEventListener* Listener();
    SkeletonAnimationState* OwnersState();
    DazazEngine::Material* CopyMaterial(DazazEngine::Material* source);
};
} // namespace SkeletalAnimation
