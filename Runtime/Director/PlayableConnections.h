#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/AtomicNode.h"

class Playable;

// An output port's destination: 0 unconnected, the marker 2 when the port
// feeds a graph output, else a Playable pointer.
typedef uintptr_t PlayableDestination;
constexpr PlayableDestination kPlayableUnconnected = 0;
constexpr PlayableDestination kPlayableOutputMarker = 2;

// Whether an input's source is the output marker, which cannot be replaced.
inline bool IsOutputMarker(const Playable* source)
{
    return reinterpret_cast<PlayableDestination>(source) == kPlayableOutputMarker;
}

struct PlayableInputPort
{
    float weight;
    Playable* source;
};

struct PlayableOutputPort
{
    PlayableDestination destination;
};

// The ports of one playable, pooled by size class: a record of class c
// reserves 4 << c entries in both arrays.
struct PlayableConnections
{
    AtomicNode link; // first: the pool's free stacks chain through it
    dynamic_array<PlayableInputPort> inputs;
    dynamic_array<PlayableOutputPort> outputs;
    int sizeClass;

    explicit PlayableConnections(int c);
};

constexpr int kPlayableConnectionSizeClasses = 5;

// The process-wide pool of connection records. Counters change atomically
// and the free lists are lock-free, so any thread may acquire and release.
namespace PlayableConnectionPool
{
// A record of the class with both arrays empty.
PlayableConnections* Acquire(int sizeClass);
void Release(PlayableConnections* record);
// Before an append that does not fit: the next class's record with both
// arrays copied (the old one released), or for class 4 the same record with
// its arrays' capacity doubled.
PlayableConnections* Grow(PlayableConnections* record);
// Once per frame: when a record had to be allocated on demand, tops up every
// class whose free list ran empty by allocated x growth factor records.
void Refill();
// Shut-down: frees every pooled record.
void FreeAll();

UInt32 GetAllocatedCount(int sizeClass);
UInt32 GetInUseCount(int sizeClass);
bool NeedsRefill();
} // namespace PlayableConnectionPool
