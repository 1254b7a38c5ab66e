#pragma once

#include "Runtime/Mono/bindings/MonoBehaviourBindings.h"

// Handles of playables, outputs and graphs: {record, version}. The records
// come from one of three pools and are never freed while the engine runs, so
// a stale handle is told apart by a version compare alone.
using PlayableHandle = MonoBehaviourBindings::PlayableHandle;
using PlayableHandleRecord = MonoBehaviourBindings::PlayableNode;

enum PlayableHandlePoolKind
{
    kPlayableHandlePool = 0,
    kGraphHandlePool = 1,
    kOutputHandlePool = 2,
    kPlayableHandlePoolCount = 3,
};

// A record of the pool with object set; a new record has version 10.
PlayableHandleRecord* AcquirePlayableHandleRecord(PlayableHandlePoolKind pool, void* object);
// version + 1, object cleared, back to its pool. Null is ignored.
void ReleasePlayableHandleRecord(PlayableHandlePoolKind pool, PlayableHandleRecord* record);
// Start-up: 128 playable records of version 11 ready in the playable pool.
void PrefillPlayableHandleRecords();
// Shut-down: frees every pooled record.
void FreePooledPlayableHandleRecords();

inline PlayableHandle NullPlayableHandle()
{
    return PlayableHandle{nullptr, 10};
}
inline bool IsValid(const PlayableHandle& handle)
{
    return handle.node != nullptr && handle.node->version == handle.version;
}
// The object a valid handle names, else null.
inline void* GetHandleObject(const PlayableHandle& handle)
{
    return IsValid(handle) ? handle.node->object : nullptr;
}
