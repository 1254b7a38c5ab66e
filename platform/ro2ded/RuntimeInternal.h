#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/ro2ded/Ro2DedObject.h"

struct RuntimeClass;
namespace ro2ded
{
class ClassDescriptionReader;
namespace detail
{
struct ClassUse;
}
} // namespace ro2ded

// Shared between the runtime's own sources; not for engine or managed code.
namespace ro2ded
{
extern thread_local int tThreadAttachCount;

inline bool IsCurrentThreadAttachedFast()
{
    return tThreadAttachCount != 0;
}
[[noreturn]] void FatalUnattachedThread();
// Records the calling thread (the one that started the heap) as the main
// thread, attached for good.
void MarkMainThread();
// Starts counting allocations towards the collection budget: start-up's own
// allocations never trigger a collection.
void StartCollectionBudget();

// An object of a class with a size of its own (strings, arrays); no
// finalizer registration.
Ro2DedObject* AllocObjectOfSize(RuntimeClass* klass, size_t size);
// Memory for an object's monitor record that lives exactly as long as the
// object; FreeMonitorMemory gives it back when the record lost the race to
// be installed.
void* AllocateMonitorMemory(Ro2DedObject* obj, size_t size);
void FreeMonitorMemory(Ro2DedObject* obj, void* memory);

// The lock under which classes are defined and the registry changes.
std::recursive_mutex& DefinitionLock();

// Called once the core classes exist (exceptions, strings): the corlib image.
void DefineCorlibClasses();
// The classes of the engine assembly that the runtime itself defines
// (DazazException, which native code raises from the first start-up on).
void DefineEngineAssemblyClasses();
// System.Enum, the parent of every enum.
RuntimeClass* GetEnumClass();
// Fills a new class record from its registration (describe) and lays out
// its vtable, interface offsets and derived flags (under the definition lock).
void ReadClassRecord(RuntimeClass* klass, void (*describe)(ClassDescriptionReader& reader));
} // namespace ro2ded
