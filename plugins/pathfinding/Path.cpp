#include "plugins/pathfinding/Path.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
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

} // namespace Pathfinding
