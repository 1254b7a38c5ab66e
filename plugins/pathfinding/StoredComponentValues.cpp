/*
 * Turns a component into the place its stored-value reports name; a null owner and one without a
 * native pointer take the same fallback.
 */
#include "plugins/pathfinding/StoredComponentValues.h"

#include "Runtime/core/object/StoredValueReport.h"
#include "managed/engine/Component.h"

namespace Pathfinding
{
StoredValueSite StoredSiteOf(DazazEngine::Component* owner, const char* className)
{
    if (const auto* native = owner != nullptr ? static_cast<const ::Object*>(owner->GetCachedPtr()) : nullptr)
        return StoredValueSite(*native);
    return StoredValueSite(StoredFileBeingRead(), core::string(className));
}
} // namespace Pathfinding
