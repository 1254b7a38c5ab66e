#include "plugins/pathfinding/Path.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/IPooledObject.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
Path::Path() : claims(ro2ded::New<System::Collections::Generic::List<System::Object*>>()) {}

void Path::AddClaim(System::Object* owner)
{
    if (owner == nullptr)
        ro2ded::RaiseArgumentNullException("o");
    for (int32_t i = 0; i < claims->get_Count(); ++i)
    {
        if (claims->At(i) == owner)
        {
            const std::string text = "You have already claimed the path with that object (" +
                                     ro2ded::ToUtf8(owner->ToString()) +
                                     "). Are you claiming the path with the same object twice?";
            ro2ded::RaiseArgumentException(text.c_str());
        }
    }
    claims->Add(owner);
}

void Path::Release(System::Object* owner, bool silent)
{
    if (owner == nullptr)
        ro2ded::RaiseArgumentNullException("o");
    for (int32_t i = 0; i < claims->get_Count(); ++i)
    {
        if (claims->At(i) != owner)
            continue;
        claims->RemoveAt(i);
        if (!silent)
            releasedLoudly = true;
        if (claims->get_Count() == 0 && releasedLoudly)
            PathPool::ReturnPath(this);
        return;
    }
    const std::string ownerText = ro2ded::ToUtf8(owner->ToString());
    const std::string text =
        claims->get_Count() == 0
            ? "You are releasing a path which is not claimed at all (most likely it has been pooled already). "
              "Are you releasing the path with the same object (" +
                  ownerText + ") twice?"
            : "You are releasing a path which has not been claimed with this object (" + ownerText +
                  "). Are you releasing the path with the same object twice?";
    ro2ded::RaiseArgumentException(text.c_str());
}

void Path::ResetForReuseImpl()
{
    hasBeenReset = true;
    releasedLoudly = false;
}

void Path::DefineClass(ro2ded::ClassBuilder<Path>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Path")
        .Field("next", &Path::next, ro2ded::kFieldPublic)
        .Field("claims", &Path::claims, ro2ded::kFieldPrivate)
        .Field("releasedLoudly", &Path::releasedLoudly, ro2ded::kFieldPrivate)
        .Field("pooled", &Path::pooled, ro2ded::kFieldPublic)
        .Field("hasBeenReset", &Path::hasBeenReset, ro2ded::kFieldPublic)
        .Constructor<>()
        .Method("AddClaim", &Path::AddClaim)
        .Method("Release", &Path::Release)
        .Virtual("ResetForReuse", ResetForReuseSlot, &Path::ResetForReuseImpl)
        .Virtual("OnPooled", OnPooledSlot, &Path::OnPooledImpl);
}

void GraphNode::DefineClass(ro2ded::ClassBuilder<GraphNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphNode").Abstract();
}

void IPooledObject::DefineClass(ro2ded::ClassBuilder<IPooledObject>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "IPooledObject")
        .Interface()
        .AbstractMethod("OnEnterPool", OnEnterPoolSlot);
}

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
