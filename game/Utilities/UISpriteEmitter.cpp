/*
 * Emits sprite particles on a time grid and draws each one as a quad in the widget's geometry.
 * Each frame EmitterOnUpdate reads the clock, spawns what has fallen due and marks the widget
 * changed; EmitterOnFill then advances the live particles, adds their quads and returns the dead
 * ones to the pool. Particles are reused and move between pool and live, while dead is a waiting
 * list whose entries stay in live until the fill ends. The emission methods and the fill rely on
 * the clock value stored by the update.
 */
#include "game/Utilities/UISpriteEmitter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "game/Utilities/UISpriteParticle.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Random.h"
#include "managed/engine/StaticEvent.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UILive.h"

using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_sprite_emitter_detail
{
System::String* S(const char* text)
{
    return System::String::New(text);
}
} // namespace ui_sprite_emitter_detail

// Only stores the values. The pool is not resized here: EmitterOnStart sizes it from the settings
// it finds, and Spawn makes up any later shortage.
void UISpriteEmitter::Configure(bool loop, int32_t maxCount, bool move, float spawnWidth, float spawnHeight,
                                float interval, float lifetime, float size, float speed)
{
    loopEmission = loop;
    maxParticles = maxCount;
    moveParticles = move;
    spawnArea = Vector2{spawnWidth, spawnHeight};
    emitInterval = interval;
    particleLifetime = lifetime;
    particleSize = size;
    particleSpeed = speed;
}

void UISpriteEmitter::SetSprite(System::String* name)
{
    using ui_sprite_emitter_detail::S;
    // Cleared before the checks, so a failed call leaves no sprite from an earlier one, and
    // EmitterOnUpdate emits nothing while the list is empty.
    spriteNames->Clear();
    if (System::String::IsNullOrEmpty(name))
    {
        GameLog::LogError(S("UISpriteEmitter: no sprite name given"));
        return;
    }
    if (!Live(atlas))
    {
        GameLog::LogError(S("UISpriteEmitter: no atlas to take the sprite from"));
        return;
    }
    if (atlas->GetSprite(name) == nullptr)
    {
        GameLog::LogError(System::String::Concat(S("UISpriteEmitter: the atlas has no sprite "), name));
        return;
    }
    spriteNames->Add(name);
}

void UISpriteEmitter::Play()
{
    Restart();
    playing = true;
}

void UISpriteEmitter::Restart()
{
    const float t = Now();
    runStartTime = t;
    // Set one interval back so that the first particle of a counted run is due at the start
    // itself: with a start of 10 and an interval of 0.5 this is 9.5, and EmitCounted begins at 10.
    lastEmissionTime = t - emitInterval;
    emittedCount = 0;
    // Particles still alive go back to the pool before the list is cleared; otherwise they would
    // be lost to reuse while poolSize still counted them.
    for (int32_t i = 0; i < live->get_Count(); ++i)
        pool->Enqueue(live->get_Item(i));
    live->Clear();
}

void UISpriteEmitter::Stop(bool notify)
{
    // A full count makes EmitCounted break off before it spawns anything more.
    emittedCount = maxParticles;
    for (int32_t i = 0; i < live->get_Count(); ++i)
        pool->Enqueue(live->get_Item(i));
    live->Clear();
    // Comes last, so a listener that calls Play starts from an emptied live list and its reset of
    // emittedCount is not overwritten.
    if (notify && onFinished != nullptr)
        onFinished->Invoke();
}

void UISpriteEmitter::ChangeListener(System::Action<>* listener, bool add)
{
    DazazEngine::ChangeStaticEvent(onFinished, listener, add);
}

void UISpriteEmitter::AddFinishedListener(System::Action<>* listener)
{
    ChangeListener(listener, true);
}

void UISpriteEmitter::RemoveFinishedListener(System::Action<>* listener)
{
    ChangeListener(listener, false);
}

System::String* UISpriteEmitter::RandomSpriteName()
{
    const int32_t count = spriteNames->get_Count();
    if (count == 0)
        return nullptr;
    // The upper bound is exclusive: three names give an index from 0 to 2.
    return spriteNames->get_Item(DazazEngine::Random::RandomRangeInteger(0, count));
}

void UISpriteEmitter::OnParticleDead(UISpriteParticle* particle)
{
    // A particle dies once: reported twice it would enter the pool twice
    // and be handed out to two live particles at once.
    if (particle == nullptr || dead->Contains(particle))
        return;
    // The particle is only noted here and stays in live, because removing it during the fill's
    // walk over that list would shift the entries still to be visited.
    dead->Add(particle);
    // With maxParticles at 20, the twentieth death sets the count back to 0 and then calls the
    // listeners.
    if (++deadCount == maxParticles)
    {
        deadCount = 0;
        if (onFinished != nullptr)
            onFinished->Invoke();
    }
}

float UISpriteEmitter::Now()
{
    return DazazEngine::Time::get_time();
}

float UISpriteEmitter::FrameDelta()
{
    return DazazEngine::Time::get_deltaTime();
}

DazazEngine::Texture* UISpriteEmitter::EmitterMainTexture()
{
    return Live(atlas) ? atlas->get_texture() : nullptr;
}

void UISpriteEmitter::EmitterOnStart()
{
    // The override takes the place of the base widget's start step, so that step is called
    // explicitly.
    WidgetOnStart();
    width = 0;
    height = 0;
    // A looping emitter has about lifetime / interval particles alive at once: 2 s at one every
    // 0.25 s gives 8. The interval is tested before the division, and the ratio is saturated
    // because a tiny interval could exceed the int32_t range.
    GrowPool(loopEmission && emitInterval > 0.0f && particleLifetime > emitInterval
                 ? SaturateToInt32(double(particleLifetime) / double(emitInterval))
                 : 1);
}

// Here n is a total, not an addition: poolSize counts every particle created, including those now
// in use, and never goes down.
void UISpriteEmitter::GrowPool(int32_t n)
{
    while (poolSize < n)
    {
        pool->Enqueue(ro2ded::New<UISpriteParticle>());
        ++poolSize;
    }
}

void UISpriteEmitter::Spawn(float time)
{
    // The larger of the two targets guarantees at least one new particle, without which Dequeue
    // would find an empty queue. With poolSize 1 and a factor of 1.2 the product may come down to
    // 1, so the target 2 wins.
    if (pool->get_Count() == 0)
        GrowPool(std::max(SaturateToInt32(double(poolGrowth) * double(poolSize)), poolSize + 1));
    UISpriteParticle* p = pool->Dequeue();
    // Receives the moment the particle was due, not the current time, so several particles spawned
    // in one late frame still differ in age.
    p->Initialise(this, time);
    live->Add(p);
}

// Limits the backlog after a pause to one lifetime, since particles due earlier would already have
// expired. With now at 100, a last emission at 10 and a lifetime of 2, emission resumes from 98.
float UISpriteEmitter::CatchUpStart()
{
    float t = lastEmissionTime;
    if (t < now - particleLifetime)
    {
        t = now - particleLifetime;
        lastEmissionTime = t;
    }
    return t;
}

// The addition is tried at the earliest time CatchUpStart can return. Near 100000 adjacent floats
// lie about 0.008 apart, so adding an interval of 0.001 gives the same number back and the answer
// is false.
bool UISpriteEmitter::HasEmissionGrid()
{
    // No grid without a positive interval; one too small for the clock's
    // precision would never move the emission time on.
    return emitInterval > 0.0f && std::isfinite(emitInterval) && std::isfinite(now) &&
           now - particleLifetime + emitInterval > now - particleLifetime;
}

void UISpriteEmitter::EmitCounted()
{
    if (!HasEmissionGrid())
        return;
    // From a last emission at 9.5 with an interval of 0.5 and now at 11.2, particles are spawned
    // for 10, 10.5 and 11, as long as maxParticles allows it.
    float t = CatchUpStart() + emitInterval;
    while (now >= t)
    {
        lastEmissionTime = t;
        if (emittedCount >= maxParticles)
            break;
        Spawn(t);
        ++emittedCount;
        const float next = lastEmissionTime + emitInterval;
        // Stops when rounding keeps the sum from advancing; the rest of the run would otherwise be
        // spawned at one moment.
        if (!(next > t))
            break;
        t = next;
    }
}

void UISpriteEmitter::EmitLooping()
{
    if (!HasEmissionGrid())
        return;
    float t = CatchUpStart();
    // The emission time moves by whole intervals and is not set to now, so the remainder carries
    // over. From 4.0 with an interval of 0.5 and now at 5.2, the loop spawns at 4.5 and 5.0, and
    // the last 0.2 counts towards the next frame.
    for (float next; (next = t + emitInterval) <= now && next > t;)
    {
        t = next;
        lastEmissionTime = t;
        Spawn(t);
        ++emittedCount;
    }
}

void UISpriteEmitter::EmitterOnUpdate()
{
    WidgetOnUpdate();
    if (!playing)
        return;
    // Stored before emission because CatchUpStart, HasEmissionGrid and the later fill all read
    // this one value.
    now = Now();
    frameDelta = FrameDelta();
    if (!Live(atlas) || !Live(atlas->get_atlasMaterial()) || spriteNames->get_Count() == 0)
        return;
    Emit();
    // Requested on every frame that gets this far, even if nothing was spawned, because live
    // particles advance only inside the fill.
    MarkAsChanged();
}

void UISpriteEmitter::Emit()
{
    if (loopEmission)
        EmitLooping();
    else if (now >= runStartTime)
        EmitCounted();
}

void UISpriteEmitter::AddQuad(UISpriteParticle* p, GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs,
                              GrowableList<Color>* cols)
{
    // A name set by hand that the atlas does not have leaves no sprite.
    if (p->sprite == nullptr)
        return;
    // The particle's size is a factor on the sprite's own dimensions: a sprite 64 wide with size
    // 0.5 and scale 1 gives 32, reaching from -16 to 16 around the centre.
    const float w = p->size.x * float(p->sprite->width) * p->scale.x;
    const float h = p->size.y * float(p->sprite->height) * p->scale.y;
    const float x0 = -w / 2.0f, x1 = w - w / 2.0f;
    const float y0 = -h / 2.0f, y1 = h - h / 2.0f;
    DazazEngine::Transform* t = get_transform();
    // The displacement is in world units, so it is added to the emitter's world position and then
    // converted to local space; currentOffset is already local and is added afterwards.
    const Vector3 local = t->TransformInverseTransformPoint(t->TransformGetPosition() + p->worldDisplacement);
    const float cx = local.x + p->currentOffset.x;
    const float cy = local.y + p->currentOffset.y;
    // Corners run from minimum x and y up, across and down again. The UVs below must follow the
    // same order, or the sprite would appear twisted or flipped.
    verts->Add(Vector3{cx + x0, cy + y0, 0.0f});
    verts->Add(Vector3{cx + x0, cy + y1, 0.0f});
    verts->Add(Vector3{cx + x1, cy + y1, 0.0f});
    verts->Add(Vector3{cx + x1, cy + y0, 0.0f});
    const DazazEngine::Rect& uv = p->uvRect;
    const float uMin = uv.RectGetXMin(), uMax = uv.RectGetXMax();
    const float vMin = uv.RectGetYMin(), vMax = uv.RectGetYMax();
    uvs->Add(Vector2{uMin, vMin});
    uvs->Add(Vector2{uMin, vMax});
    uvs->Add(Vector2{uMax, vMax});
    uvs->Add(Vector2{uMax, vMin});
    const Color tint{p->colour.r * color.r, p->colour.g * color.g, p->colour.b * color.b, p->colour.a * color.a};
    // The round trip through Color32 reduces each channel to one of 256 levels.
    const Color quantised = DazazEngine::Color32::FromColor(tint).ToColor();
    for (int i = 0; i < 4; ++i)
        cols->Add(quantised);
}

void UISpriteEmitter::EmitterOnFill(GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs, GrowableList<Color>* cols)
{
    for (int32_t i = 0; i < live->get_Count(); ++i)
    {
        UISpriteParticle* p = live->get_Item(i);
        // The call both advances the particle and decides whether it is drawn in this fill.
        if (p->Update(this, now))
            AddQuad(p, verts, uvs, cols);
    }
    // Runs after the walk over live has ended, so removing entries can no longer make that loop
    // skip a particle.
    for (int32_t i = dead->get_Count() - 1; i >= 0; --i)
    {
        UISpriteParticle* p = dead->get_Item(i);
        pool->Enqueue(p);
        live->Remove(p);
    }
    // Without this, OnParticleDead would take a reused particle for one already reported and
    // ignore its next death.
    dead->Clear();
}

// The Override entries tie the four Emitter methods to the widget's slots, which is how the base
// class reaches them; a new override has no effect through a slot until it is listed here.
void UISpriteEmitter::DefineClass(ro2ded::ClassBuilder<UISpriteEmitter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UISpriteEmitter")
        .Parent<UIWidget>()
        .Field("atlas", &UISpriteEmitter::atlas)
        .Field("spriteNames", &UISpriteEmitter::spriteNames)
        .Field("emitAtCentre", &UISpriteEmitter::emitAtCentre)
        .Field("emitInterval", &UISpriteEmitter::emitInterval)
        .Field("loopEmission", &UISpriteEmitter::loopEmission)
        .Field("maxParticles", &UISpriteEmitter::maxParticles)
        .Field("spawnArea", &UISpriteEmitter::spawnArea)
        .Field("particleLifetime", &UISpriteEmitter::particleLifetime)
        .Field("particleSize", &UISpriteEmitter::particleSize)
        .Field("moveParticles", &UISpriteEmitter::moveParticles)
        .Field("noFall", &UISpriteEmitter::noFall)
        .Field("particleSpeed", &UISpriteEmitter::particleSpeed)
        .Field("poolGrowth", &UISpriteEmitter::poolGrowth)
        .Field("enabledFlag", &UISpriteEmitter::enabledFlag)
        .Field("playing", &UISpriteEmitter::playing, ro2ded::kFieldPrivate)
        .Field("runStartTime", &UISpriteEmitter::runStartTime, ro2ded::kFieldPrivate)
        .Field("lastEmissionTime", &UISpriteEmitter::lastEmissionTime, ro2ded::kFieldPrivate)
        .Field("emittedCount", &UISpriteEmitter::emittedCount, ro2ded::kFieldPrivate)
        .Field("deadCount", &UISpriteEmitter::deadCount, ro2ded::kFieldPrivate)
        .Field("onFinished", &UISpriteEmitter::onFinished, ro2ded::kFieldPrivate)
        .Field("poolSize", &UISpriteEmitter::poolSize, ro2ded::kFieldPrivate)
        .Field("live", &UISpriteEmitter::live, ro2ded::kFieldPrivate)
        .Field("pool", &UISpriteEmitter::pool, ro2ded::kFieldPrivate)
        .Field("dead", &UISpriteEmitter::dead, ro2ded::kFieldPrivate)
        .Field("now", &UISpriteEmitter::now, ro2ded::kFieldPrivate)
        .Field("frameDelta", &UISpriteEmitter::frameDelta, ro2ded::kFieldPrivate)
        .Override(getMainTextureSlot, &UISpriteEmitter::EmitterMainTexture)
        .Override(OnStartSlot, &UISpriteEmitter::EmitterOnStart)
        .Override(OnUpdateSlot, &UISpriteEmitter::EmitterOnUpdate)
        .Override(OnFillSlot, &UISpriteEmitter::EmitterOnFill)
        .Method("Configure", &UISpriteEmitter::Configure)
        .Method("SetSprite", &UISpriteEmitter::SetSprite)
        .Method("Play", &UISpriteEmitter::Play)
        .Method("Restart", &UISpriteEmitter::Restart)
        .Method("Stop", &UISpriteEmitter::Stop)
        .Method("AddFinishedListener", &UISpriteEmitter::AddFinishedListener)
        .Method("RemoveFinishedListener", &UISpriteEmitter::RemoveFinishedListener)
        .Method("RandomSpriteName", &UISpriteEmitter::RandomSpriteName)
        .Method("OnParticleDead", &UISpriteEmitter::OnParticleDead);
}
