#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace DazazEngine
{
struct Object;
}

namespace Pathfinding
{
// One input mesh of tile voxelization: local vertices, triangles, the
// mesh-to-world transform and the world box of the transformed vertices.
struct ExtraMesh
{
    DazazEngine::Object* original = nullptr;
    int32_t area = 0;
    System::ArrayOf<DazazEngine::Vector3>* vertices = nullptr;
    System::ArrayOf<int32_t>* triangles = nullptr;
    DazazEngine::Bounds bounds{};
    DazazEngine::Matrix4x4 matrix = DazazEngine::Matrix4x4::Matrix4x4Identity();

    ExtraMesh() = default;
    ExtraMesh(System::ArrayOf<DazazEngine::Vector3>* v, System::ArrayOf<int32_t>* t, DazazEngine::Bounds b);
    ExtraMesh(System::ArrayOf<DazazEngine::Vector3>* v, System::ArrayOf<int32_t>* t, DazazEngine::Bounds b,
              DazazEngine::Matrix4x4 m);
    void Construct(System::ArrayOf<DazazEngine::Vector3>* v, System::ArrayOf<int32_t>* t, DazazEngine::Bounds b)
    {
        *this = ExtraMesh(v, t, b);
    }
    void ConstructWithMatrix(System::ArrayOf<DazazEngine::Vector3>* v, System::ArrayOf<int32_t>* t,
                             DazazEngine::Bounds b, DazazEngine::Matrix4x4 m)
    {
        *this = ExtraMesh(v, t, b, m);
    }

    // The box of every vertex transformed by matrix; no vertices raise the
    // index error.
    void RecalculateBounds();

    static void DefineClass(ro2ded::ClassBuilder<ExtraMesh>& c);
};
} // namespace Pathfinding
