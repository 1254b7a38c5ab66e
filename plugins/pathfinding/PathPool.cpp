#include "plugins/pathfinding/PathPool.h"

#include "platform/ro2ded/ManagedException.h"

namespace Pathfinding
{
PathPool::PoolTables& PathPool::Tables()
{
    // Lives for the whole process; the collector scans its storage.
    static PoolTables* const tables = new PoolTables();
    return *tables;
}

std::recursive_mutex& PathPool::Lock()
{
    static std::recursive_mutex* const lock = new std::recursive_mutex();
    return *lock;
}

Path* PathPool::TakeFree(const RuntimeClass* type)
{
    const auto found = Tables().free.find(type);
    if (found == Tables().free.end() || found->second->get_Count() == 0)
        return nullptr;
    return found->second->Pop();
}

void PathPool::ReturnPath(Path* path)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (ro2ded::NullCheck(path)->pooled)
        ro2ded::RaiseArgumentException("The path is in the path pool already; it was returned twice");
    PathStack*& stack = Tables().free[path->klass];
    if (stack == nullptr)
        stack = ro2ded::New<PathStack>();
    path->pooled = true;
    path->OnPooled();
    stack->Push(path);
}

// The counters are read under the pool's lock: the tables may grow while
// another thread claims or returns a path.
int32_t PathPool::CreatedCount(const RuntimeClass* type)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const auto found = Tables().created.find(type);
    return found == Tables().created.end() ? 0 : found->second;
}

int32_t PathPool::PooledCount(const RuntimeClass* type)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const auto found = Tables().free.find(type);
    return found == Tables().free.end() ? 0 : found->second->get_Count();
}
} // namespace Pathfinding
