#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

struct UISpriteData;
struct UISpriteEmitter;

// One short-lived sprite quad of a UISpriteEmitter: its sprite and texture
// rectangle, where in the spawn area it was born and how it falls. The
// emitter pools these; a particle reports its own death back to it.
struct UISpriteParticle : System::Object
{
    float birthTime = 0.0f;
    float deathTime = 0.0f;
    float lifetime = 0.0f;
    DazazEngine::Vector3 velocity{};
    DazazEngine::Vector2 size{};
    DazazEngine::Vector3 worldDisplacement{};
    DazazEngine::Vector2 spawnOffset{};
    DazazEngine::Vector2 currentOffset{};
    DazazEngine::Quaternion rotation = DazazEngine::Quaternion::identity();
    DazazEngine::Vector2 scale{1.0f, 1.0f};
    UISpriteData* sprite = nullptr;
    DazazEngine::Rect uvRect{};
    DazazEngine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Vector3 emitterPosition{};

    // Takes the emitter's settings and a random sprite of its list at time t.
    void Initialise(UISpriteEmitter* emitter, float time);
    // False once the particle has died (and told the emitter so); true when
    // it is to be drawn this frame.
    bool Update(UISpriteEmitter* emitter, float time);

    static void DefineClass(ro2ded::ClassBuilder<UISpriteParticle>& c);
};
