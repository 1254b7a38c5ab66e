#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// A sphere or capsule mesh in unit-radius space, kept while one geometry
// collection runs so that equal shapes share their arrays.
struct CapsuleCache : System::Object
{
    int32_t rows = 0;
    float height = 0;
    System::ArrayOf<DazazEngine::Vector3>* verts = nullptr;
    System::ArrayOf<int32_t>* tris = nullptr;

    CapsuleCache() = default;

    static void DefineClass(ro2ded::ClassBuilder<CapsuleCache>& c);
};
} // namespace Pathfinding
