#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIAtlas;
struct UISpriteParticle;

// A widget that draws short-lived sprite quads of one atlas (coins, sparkles)
// inside the toolkit's batched geometry: it emits on a fixed time grid, lets
// each live particle update itself, adds one quad per live particle and
// recycles dead ones through a pool. Scripts start it and hear when a run of
// particles has finished.
struct UISpriteEmitter : UIWidget
{
    typedef System::Collections::Generic::List<System::String*> NameList;
    typedef System::Collections::Generic::List<UISpriteParticle*> ParticleList;
    typedef System::Collections::Generic::Queue<UISpriteParticle*> ParticleQueue;

    UIAtlas* atlas = nullptr;
    NameList* spriteNames = ro2ded::New<NameList>();
    bool emitAtCentre = false;
    float emitInterval = 0.1f;
    bool loopEmission = false;
    int32_t maxParticles = 10;
    DazazEngine::Vector2 spawnArea{100.0f, 100.0f};
    float particleLifetime = 1.0f;
    float particleSize = 1.0f;
    bool moveParticles = false;
    bool noFall = false;
    float particleSpeed = 500.0f;
    float poolGrowth = 1.5f;
    bool enabledFlag = true;

    // The run's own flag; it hides the widget's field of the same name.
    bool playing = false;
    float runStartTime = 0.0f;
    float lastEmissionTime = 0.0f;
    int32_t emittedCount = 0;
    int32_t deadCount = 0;
    System::Action<>* onFinished = nullptr;
    int32_t poolSize = 0;
    ParticleList* live = ro2ded::New<ParticleList>();
    ParticleQueue* pool = ro2ded::New<ParticleQueue>();
    ParticleList* dead = ro2ded::New<ParticleList>();
    float now = 0.0f;
    float frameDelta = 0.0f;

    void Configure(bool loop, int32_t maxCount, bool move, float spawnWidth, float spawnHeight, float interval,
                   float lifetime, float size, float speed);
    void SetSprite(System::String* name);
    void Play();
    void Restart();
    void Stop(bool notify);
    void AddFinishedListener(System::Action<>* listener);
    void RemoveFinishedListener(System::Action<>* listener);
    System::String* RandomSpriteName();
    void OnParticleDead(UISpriteParticle* particle);
    // Whether the interval lays out emission times at all.
    bool HasEmissionGrid();
    static float Now();
    static float FrameDelta();

    // Overrides of the widget.
    DazazEngine::Texture* EmitterMainTexture();
    void EmitterOnStart();
    void EmitterOnUpdate();
    void EmitterOnFill(GrowableList<DazazEngine::Vector3>* verts, GrowableList<DazazEngine::Vector2>* uvs,
                       GrowableList<DazazEngine::Color>* cols);

    // Adds particles to the pool until it holds n.
    void GrowPool(int32_t n);
    void Spawn(float time);
    // The update's emission at `now`: on the interval grid, counted or
    // looping.
    void Emit();

    static void DefineClass(ro2ded::ClassBuilder<UISpriteEmitter>& c);

private:
    void EmitCounted();
    void EmitLooping();
    // The catch-up clamp: emissions older than a lifetime are dropped.
    float CatchUpStart();
    void ChangeListener(System::Action<>* listener, bool add);
    void AddQuad(UISpriteParticle* p, GrowableList<DazazEngine::Vector3>* verts,
                 GrowableList<DazazEngine::Vector2>* uvs, GrowableList<DazazEngine::Color>* cols);
};
