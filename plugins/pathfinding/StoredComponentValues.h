#pragma once

#include "Runtime/core/log/StoredValueCheck.h"

namespace DazazEngine
{
struct Component;
}

namespace Pathfinding
{
// Where a value a scene stored in a pathfinding component is reported: the
// component's engine object, or the file being read and the class name when
// the component has none yet.
StoredValueSite StoredSiteOf(DazazEngine::Component* owner, const char* className);
} // namespace Pathfinding
