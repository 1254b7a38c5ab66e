#pragma once

#include "managed/engine/Object.h"

// The script face of a lens flare asset: a reference scripts hand to lens
// flares and lights.
namespace DazazEngine
{
struct Flare : Object
{
    static void DefineClass(ro2ded::ClassBuilder<Flare>& c);
};
} // namespace DazazEngine
