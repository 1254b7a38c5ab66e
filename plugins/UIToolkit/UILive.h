#pragma once

#include "managed/engine/Object.h"

namespace uitoolkit_live
{
// A reference that is set and whose engine object still exists.
inline bool Live(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace uitoolkit_live
