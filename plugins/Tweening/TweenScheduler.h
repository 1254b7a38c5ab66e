#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/core/log/FiniteValueCheck.h"

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/TweenBase.h"
#include "plugins/Tweening/TypedTween.h"

namespace Tweening
{
// Owns every live tween: the compact active table the tick walks, the
// per-channel counters the driver reads, the two pools and the kill list
// that defers removal while a tick or an operation walks the table.
struct TweenScheduler : System::Object
{
    typedef System::ArrayOf<TweenBase*> Slots;
    typedef System::Collections::Generic::List<TweenBase*> TweenList;

    static inline int32_t activeCapacity = 250;
    static inline int32_t valueTweenCapacity = 200;
    static inline int32_t sequenceCapacity = 50;
    static inline bool anyActive = false;
    static inline bool anyActiveFrame = false;
    static inline bool anyActiveLate = false;
    static inline bool anyActiveFixed = false;
    static inline int32_t activeCount = 0;
    static inline int32_t activeFrameCount = 0;
    static inline int32_t activeLateCount = 0;
    static inline int32_t activeFixedCount = 0;
    static inline int32_t activeValueTweenCount = 0;
    static inline int32_t activeSequenceCount = 0;
    static inline int32_t pooledValueTweenCount = 0;
    static inline int32_t pooledSequenceCount = 0;
    static inline int32_t valueTweenCount = 0;
    static inline int32_t sequenceCount = 0;
    static inline bool inTick = false;
    static inline Slots* activeSlots = nullptr;
    static inline Slots* valueTweenPool = nullptr;
    static inline TweenList* sequencePool = nullptr;
    static inline TweenList* killList = nullptr;
    static inline int32_t highestActiveSlot = -1;
    static inline bool needsCompaction = false;
    static inline int32_t compactFrom = -1;
    static inline int32_t poolLow = -1;
    static inline int32_t poolHigh = -1;
    // Every pool slot from this index up to poolHigh holds a tween (above
    // poolHigh: none known), so the search for a free slot below poolHigh
    // starts under it: releasing many tweens at once stays linear.
    static inline int32_t poolHeldFrom = 0;
    static inline bool releaseAllInTick = false;

    // Tables, pools and release.
    static void ConfigureCapacity(int32_t valueTweens, int32_t sequences);
    static void RestoreDefaultCapacity() { ConfigureCapacity(200, 50); }
    static void GrowCapacity(GrowthMode mode);
    static TweenSequence* AcquireSequence();
    template <typename V, typename S, typename O> static TypedTween<V, S, O>* AcquireValueTween();
    static void Activate(TweenBase* tween);
    static void Deactivate(TweenBase* tween);
    static void MoveIntoSequence(TweenBase* tween) { Deactivate(tween); }
    static void SetUpdateChannel(TweenBase* tween, UpdateChannel channel, bool ignoresTimeScale);
    // A channel outside the three counts as the late one; it is stored as such
    // so that the late tick, which the counter wakes, also moves the tween.
    static UpdateChannel KnownChannel(UpdateChannel channel);
    static void Release(TweenBase* tween, bool updateActiveTable = true);
    static void ReleaseList(TweenList* tweens, bool updateActiveTable);
    static int32_t ReleaseAll();
    static void QueueKill(TweenBase* tween);
    static int32_t DropInvalid();
    static void Purge();
    static void EmptyPools();
    static void Compact();
    static void ClearSlots(Slots* slots);
    static int32_t PooledCount() { return pooledValueTweenCount + pooledSequenceCount; }
    static int32_t PlayingCount();
    static TweenList* ListActive(bool playing);
    static TweenList* ListByTag(System::Object* tag, bool playingOnly);
    static TweenList* ListByTarget(System::Object* target, bool playingOnly);

    // Tick and control operations.
    static void Tick(UpdateChannel channel, float delta, float unscaledDelta);
    static bool Finish(TweenBase* tween, bool updateActiveTable = true, GotoMode mode = GotoMode::Jump);
    static bool Reverse(TweenBase* tween);
    static bool Seek(TweenBase* tween, float time, bool andPlay = false, GotoMode mode = GotoMode::Jump);
    static bool Pause(TweenBase* tween);
    static bool Play(TweenBase* tween);
    static bool RunBackward(TweenBase* tween);
    static bool RunForward(TweenBase* tween);
    static bool Replay(TweenBase* tween, bool includeDelay = true);
    static bool GoToStart(TweenBase* tween, bool includeDelay = true);
    static bool ReturnToStart(TweenBase* tween);
    static bool PauseOrResume(TweenBase* tween);
    static void InitializeNow(TweenBase* tween, bool nested = false);
    static int32_t ApplyOperation(TweenOperation operation, TweenFilter filter, System::Object* tag, bool flag,
                                  float number, System::Object* second = nullptr,
                                  System::ArrayOf<System::Object*>* objects = nullptr);

    // The tables as the static constructor makes them.
    static void EnsureTables();
    // Back to the static constructor's state without calling managed code:
    // the runtime that ran the tweens is going down, so no kill handler fires
    // and no tween is reset; the next use makes fresh tables.
    static void ForgetAll();
    static void DefineClass(ro2ded::ClassBuilder<TweenScheduler>& c);

private:
    static void WarnCapacityGrowth(int32_t oldValueTweens, int32_t oldSequences);
    static void ResizeSlots(Slots*& slots, int32_t length);
    static void GrowKillList(int32_t by);
    static void DeactivateKillListBackwards();
    static void EndTick();
};

template <typename V, typename S, typename O> TypedTween<V, S, O>* TweenScheduler::AcquireValueTween()
{
    typedef TypedTween<V, S, O> Tween;
    EnsureTables();
    const TypeIdentity valueId = TypeIdentityOf<V>();
    const TypeIdentity storeId = TypeIdentityOf<S>();
    const TypeIdentity optionsId = TypeIdentityOf<O>();
    if (pooledValueTweenCount > 0)
    {
        TweenBase** pool = valueTweenPool->Data();
        for (int32_t i = poolHigh; i >= poolLow && i >= 0; --i)
        {
            TweenBase* candidate = pool[i];
            if (candidate == nullptr || candidate->valueTypeId != valueId || candidate->storeTypeId != storeId ||
                candidate->optionsTypeId != optionsId)
                continue;
            Activate(candidate);
            pool[i] = nullptr;
            if (i >= poolHeldFrom)
                poolHeldFrom = i + 1;
            if (poolLow != poolHigh)
            {
                if (i == poolHigh)
                    --poolHigh;
                else if (i == poolLow)
                    ++poolLow;
            }
            --pooledValueTweenCount;
            return static_cast<Tween*>(candidate);
        }
        // Full: forget the pooled tween at the top of the window to make room.
        if (valueTweenCount >= valueTweenCapacity && poolHigh >= 0)
        {
            const bool held = pool[poolHigh] != nullptr;
            pool[poolHigh] = nullptr;
            --poolHigh;
            if (held)
            {
                --pooledValueTweenCount;
                --valueTweenCount;
            }
        }
    }
    else if (valueTweenCount >= valueTweenCapacity - 1)
    {
        const int32_t oldValueTweens = valueTweenCapacity;
        const int32_t oldSequences = sequenceCapacity;
        GrowCapacity(GrowthMode::ValueTweensOnly);
        WarnCapacityGrowth(oldValueTweens, oldSequences);
    }
    Tween* created = ro2ded::New<Tween>();
    ++valueTweenCount;
    Activate(created);
    return created;
}

template <typename V, typename S, typename O>
TypedTween<V, S, O>* TweenFactory::CreateTyped(ValueReader<V>* reader, ValueWriter<V>* writer, S finalValue,
                                               float duration, TweenPlugin<V, S, O>* plugin)
{
    // A tween that never ends or writes NaN into its target is not made.
    double components[8];
    if (!CheckFiniteValue("TweenFactory.To duration", nullptr, duration) ||
        !CheckFiniteValue("TweenFactory.To end value", nullptr, components, StoreComponents(finalValue, components)))
        return nullptr;
    EnsureInitialized();
    TypedTween<V, S, O>* t = TweenScheduler::AcquireValueTween<V, S, O>();
    if (!ValueTween::Setup(t, reader, writer, finalValue, duration, plugin))
    {
        TweenScheduler::Release(t, true);
        return nullptr;
    }
    return t;
}
} // namespace Tweening
