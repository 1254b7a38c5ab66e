#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Texture2D;
}

namespace Pathfinding
{
struct GridNode;

// Per-cell values from a texture laid over a grid (pixel (x, z) belongs to
// node (x, z)): five channels derived from each pixel, each bound to a use.
struct TextureNodeData : System::Object
{
    enum ChannelUse : int32_t
    {
        None = 0,
        Penalty = 1,
        Height = 2,
        WalkableThreshold = 3,
        Tag = 4,
    };

    bool enabled = false;
    DazazEngine::Texture2D* source = nullptr;
    System::ArrayOf<float>* factors = nullptr;
    System::ArrayOf<int32_t>* channels = nullptr;
    System::ArrayOf<DazazEngine::Color>* data = nullptr;
    // The size of the pixels in data, kept with them: a source changed or
    // resized later never makes a read leave them.
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;

    TextureNodeData();

    void Initialize();
    void Apply(GridNode* node, int32_t x, int32_t z);
    static void ApplyChannel(GridNode* node, int32_t x, int32_t z, int32_t use, float value, float factor);
    static float ChannelValue(DazazEngine::Color c, int32_t channel);

    static void DefineClass(ro2ded::ClassBuilder<TextureNodeData>& c);
};
} // namespace Pathfinding
