#pragma once

#include "Runtime/core/log/StoredValueCheck.h"

namespace DazazEngine
{
struct Component;
}

namespace Pathfinding
{
// Where a component's stored settings are checked after a load: the line
// names its object when it has one, else its class and the file being read.
StoredValueSite StoredSettingSite(DazazEngine::Component* owner, const char* className);
} // namespace Pathfinding
