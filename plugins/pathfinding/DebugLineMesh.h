#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
struct Material;
}

namespace Pathfinding
{
// Bakes many debug segments (thin boxes) or points (flat squares) into
// real meshes on new scene objects, where per-frame debug lines would be
// too slow. One component in the scene gives the material.
struct DebugLineMesh : DazazEngine::MonoBehaviour
{
    // Segments and points per generated mesh.
    static constexpr int32_t kMaxSegmentsPerMesh = 2708;
    static constexpr int32_t kMaxQuadsPerMesh = 16250;

    DazazEngine::Material* material = nullptr;
    float lineLift = 0.2f;
    static inline DebugLineMesh* instance = nullptr;

    void BecomeInstance() { instance = this; }
    static void DrawLines(System::ArrayOf<DazazEngine::Vector3>* starts, System::ArrayOf<DazazEngine::Vector3>* ends,
                          System::ArrayOf<DazazEngine::Color>* colours, float width);
    static void DrawQuads(System::ArrayOf<DazazEngine::Vector3>* points, float size);
    // One mesh of the n segments or points from `from` on (n at most the
    // per-mesh limit).
    static void DrawLineRun(System::ArrayOf<DazazEngine::Vector3>* starts, System::ArrayOf<DazazEngine::Vector3>* ends,
                            System::ArrayOf<DazazEngine::Color>* colours, int32_t from, int32_t n, float width);
    static void DrawQuadRun(System::ArrayOf<DazazEngine::Vector3>* points, int32_t from, int32_t n, float size);

    static void DefineClass(ro2ded::ClassBuilder<DebugLineMesh>& c);
};
} // namespace Pathfinding
