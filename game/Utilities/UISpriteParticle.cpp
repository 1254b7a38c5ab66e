/*
 * Gives a pooled sprite quad its state at birth and refreshes it each frame. Initialise copies
 * settings from the emitter, so a later change to speed, size or lifetime reaches only particles
 * initialised afterwards; moveParticles is the exception, as Update reads it from the emitter on
 * each call. Update then either reports the death or works out the offset afresh from the age.
 * Both take the time from the caller and read no clock.
 */
#include "game/Utilities/UISpriteParticle.h"

#include "game/Utilities/UISpriteEmitter.h"
#include "managed/engine/Random.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIMath.h"

using DazazEngine::Vector2;
using DazazEngine::Vector3;

void UISpriteParticle::Initialise(UISpriteEmitter* emitter, float time)
{
    // Without an atlas the particle still gets a position and a lifetime, but a null sprite and an
    // empty uvRect.
    UIAtlas* atlas = emitter->atlas;
    DazazEngine::Texture* texture = atlas != nullptr ? atlas->get_texture() : nullptr;
    const int32_t tw = texture != nullptr ? texture->get_width() : 0;
    const int32_t th = texture != nullptr ? texture->get_height() : 0;
    sprite = atlas != nullptr ? atlas->GetSprite(emitter->RandomSpriteName()) : nullptr;
    uvRect =
        sprite != nullptr
            ? UIMath::ConvertToTexCoords(DazazEngine::Rect::RectConstruct(float(sprite->x), float(sprite->y),
                                                                          float(sprite->width), float(sprite->height)),
                                         tw, th)
            : DazazEngine::Rect{};
    if (emitter->emitAtCentre)
        spawnOffset = Vector2{0.0f, 0.0f};
    else
    {
        // spawnArea is the full extent around the centre: a width of 100 gives x between -50 and
        // 50.
        const float hw = emitter->spawnArea.x * 0.5f;
        const float hh = emitter->spawnArea.y * 0.5f;
        const float x = DazazEngine::Random::Range(-hw, hw);
        const float y = DazazEngine::Random::Range(-hh, hh);
        spawnOffset = Vector2{x, y};
    }
    // Taken once at birth; Update does not follow an emitter that moves later.
    emitterPosition = emitter->get_transform()->TransformGetPosition();
    lifetime = emitter->particleLifetime;
    size = Vector2{emitter->particleSize, emitter->particleSize};
    rotation = DazazEngine::Quaternion::identity();
    // At speed 500 this is (0, -500, 0). With noFall the velocity is zero, so the particle stays
    // put even when moveParticles is on.
    velocity = emitter->noFall ? Vector3{} : Vector3{0.0f, -1.0f, 0.0f} * emitter->particleSpeed;
    birthTime = time;
    deathTime = lifetime + time;
}

bool UISpriteParticle::Update(UISpriteEmitter* emitter, float time)
{
    // A particle is already dead at exactly deathTime, so one with a lifetime of zero is never
    // drawn.
    if (time >= deathTime)
    {
        // The emitter is told on each call made after death, so a dead particle must not be
        // updated again before it is reinitialised.
        emitter->OnParticleDead(this);
        return false;
    }
    scale = Vector2{1.0f, 1.0f};
    worldDisplacement = Vector3{};
    if (emitter->moveParticles)
    {
        // Computed from the age rather than summed per frame, so the frame rate does not alter the
        // path: half a second after birth at speed 500 the offset is 250 below spawnOffset.
        const float age = time - birthTime;
        currentOffset = Vector2{spawnOffset.x + velocity.x * age, spawnOffset.y + velocity.y * age};
    }
    else
        currentOffset = spawnOffset;
    colour = DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    return true;
}

void UISpriteParticle::DefineClass(ro2ded::ClassBuilder<UISpriteParticle>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UISpriteParticle")
        .Parent<System::Object>()
        .Constructor<>()
        .Field("birthTime", &UISpriteParticle::birthTime)
        .Field("deathTime", &UISpriteParticle::deathTime)
        .Field("lifetime", &UISpriteParticle::lifetime)
        .Field("velocity", &UISpriteParticle::velocity)
        .Field("size", &UISpriteParticle::size)
        .Field("worldDisplacement", &UISpriteParticle::worldDisplacement)
        .Field("spawnOffset", &UISpriteParticle::spawnOffset)
        .Field("currentOffset", &UISpriteParticle::currentOffset)
        .Field("rotation", &UISpriteParticle::rotation)
        .Field("scale", &UISpriteParticle::scale)
        .Field("sprite", &UISpriteParticle::sprite)
        .Field("uvRect", &UISpriteParticle::uvRect)
        .Field("colour", &UISpriteParticle::colour)
        .Field("emitterPosition", &UISpriteParticle::emitterPosition)
        .Method("Initialise", &UISpriteParticle::Initialise)
        .Method("Update", &UISpriteParticle::Update);
}
