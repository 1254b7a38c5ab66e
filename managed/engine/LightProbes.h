#pragma once

#include "managed/engine/Object.h"

// The engine's baked light-probe asset, as the lightmap settings hand it to
// scripts.
namespace DazazEngine
{
struct LightProbes : Object
{
    static void DefineClass(ro2ded::ClassBuilder<LightProbes>& c);
};
} // namespace DazazEngine
