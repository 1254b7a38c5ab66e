#pragma once

#include <cstdint>
#include <mutex>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Process-wide pool of path objects: one stack per exact run-time type, and
// how many paths of each type were ever made. Any thread may claim and
// return paths.
struct PathPool
{
    // The most recently returned path of exactly type T, or a new one;
    // either way reset for reuse.
    template <typename T> static T* GetPath()
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        RuntimeClass* type = ro2ded::ClassOf<T>();
        T* path = static_cast<T*>(TakeFree(type));
        if (path == nullptr)
        {
            path = ro2ded::New<T>();
            ++Tables().created[type];
        }
        path->pooled = false;
        path->ResetForReuse();
        return path;
    }

    // Takes a path back; raises ArgumentException when it is already pooled
    // (the pool is then unchanged).
    static void ReturnPath(Path* path);

    static int32_t CreatedCount(const RuntimeClass* type);
    static int32_t PooledCount(const RuntimeClass* type);

private:
    typedef System::Collections::Generic::Stack<Path*> PathStack;
    struct PoolTables
    {
        ro2ded::gc_unordered_map<const RuntimeClass*, PathStack*> free;
        ro2ded::gc_unordered_map<const RuntimeClass*, int32_t> created;
    };

    static Path* TakeFree(const RuntimeClass* type);
    static PoolTables& Tables();
    static std::recursive_mutex& Lock();
};

// The older generic face of PathPool, forwarding by the type argument.
// clang-format off
template <typename T>
struct [[deprecated("Genric version is now obsolete to trade an extremely tiny performance decrease for a large "
                    "decrease in boilerplate for Path classes")]] PathPoolOf
{
    [[deprecated("Use PathPool.GetPath<T> instead of PathPool<T>.GetPath")]] static T* GetPath()
    {
        return PathPool::GetPath<T>();
    }
    static void Recycle(T* path) { PathPool::ReturnPath(path); }
    static int32_t GetTotalCreated() { return PathPool::CreatedCount(ro2ded::ClassOf<T>()); }
    static int32_t GetSize() { return PathPool::PooledCount(ro2ded::ClassOf<T>()); }

    // Fills the node and point list pools, then leaves at least count paths
    // of type T in the path pool: each is claimed by a holder array and
    // released by it.
    static void Warmup(int32_t count, int32_t length)
    {
        ListPool<GraphNode*>::Warmup(count, length);
        ListPool<DazazEngine::Vector3>::Warmup(count, length);
        auto* holder = System::ArrayOf<Path*>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Path* path = PathPool::GetPath<T>();
            holder->Data()[i] = path;
            path->AddClaim(holder);
        }
        for (int32_t i = 0; i < count; ++i)
            holder->Data()[i]->Release(holder, false);
    }

    static void DefineClass(ro2ded::ClassBuilder<PathPoolOf>& c)
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathPool`1")
            .template GenericArguments<T>()
            .Method("GetPath", &PathPoolOf::GetPath)
            .Method("Recycle", &PathPoolOf::Recycle)
            .Method("GetTotalCreated", &PathPoolOf::GetTotalCreated)
            .Method("GetSize", &PathPoolOf::GetSize)
            .Method("Warmup", &PathPoolOf::Warmup);
#pragma GCC diagnostic pop
    }
};
// clang-format on
} // namespace Pathfinding
