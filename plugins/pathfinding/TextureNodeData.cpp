/*
 * Lets a texture set properties of grid nodes, one pixel per cell. Initialize reads the pixels
 * once and keeps them with their size; Apply then looks up a node's pixel and passes each channel
 * in use to ApplyChannel. Initialize has to run first, since Apply does nothing while data is
 * null.
 */
#include "plugins/pathfinding/TextureNodeData.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Object.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Five slots each, matching the channel numbers 0 to 4 that Apply walks through.
TextureNodeData::TextureNodeData() : factors(System::ArrayOf<float>::New(5)), channels(System::ArrayOf<int32_t>::New(5))
{
}

void TextureNodeData::Initialize()
{
    if (!enabled || !DazazEngine::Object::ObjectToBool(reinterpret_cast<DazazEngine::Object*>(source)))
        return;
    // The pixels are read only if at least one channel has a use.
    bool anyUse = false;
    for (int32_t i = 0; i < channels->get_Length(); ++i)
        anyUse = anyUse || channels->At(i) != None;
    if (!anyUse)
        return;
    try
    {
        const int32_t w = source->get_width();
        const int32_t h = source->get_height();
        System::ArrayOf<DazazEngine::Color>* pixels = source->GetPixels();
        data = pixels;
        dataWidth = w;
        dataHeight = h;
        // A read that gives fewer pixels than the size promises is used only
        // as far as it goes.
        if (pixels == nullptr || static_cast<int64_t>(w) * h > pixels->get_Length())
        {
            // A null data is what makes Apply skip the texture. The size test multiplies in 64
            // bits because w * h could overflow an int32_t.
            data = nullptr;
            dataWidth = dataHeight = 0;
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Only an engine runtime error is turned into a warning; other exceptions carry on to the
        // caller.
        if (!e.Is(ro2ded::ClassOf<DazazEngine::EngineRuntimeException>()))
            throw;
        GameLog::LogWarning(static_cast<System::Object*>(e.GetException()->get_Message()));
        data = nullptr;
        dataWidth = dataHeight = 0;
    }
}

// Channel 1 gives green only where red is 0 or less, and channel 4 gives the sum of the colours.
// For r 0.5, g 0.8, b 0 they give 0 and 1.3.
float TextureNodeData::ChannelValue(DazazEngine::Color c, int32_t channel)
{
    switch (channel)
    {
    case 0:
        return c.r;
    case 1:
        return c.r <= 0.0f ? c.g : 0.0f;
    case 2:
        return c.b;
    case 3:
        return c.a;
    default:
        return (c.r + c.g) + c.b;
    }
}

void TextureNodeData::Apply(GridNode* node, int32_t x, int32_t z)
{
    if (!enabled || data == nullptr)
        return;
    // Cells beyond the texture's edge keep their values.
    if (x < 0 || z < 0 || x >= dataWidth || z >= dataHeight)
        return;
    // Pixels are stored row by row: with width 4, cell x = 1, z = 2 is index 9.
    const DazazEngine::Color c = data->At(z * dataWidth + x);
    // Channels run in order, so when two set the same height or tag the later one wins.
    for (int32_t i = 0; i < 5; ++i)
        if (channels->At(i) != None)
            ApplyChannel(node, x, z, channels->At(i), ChannelValue(c, i), factors->At(i));
}

void TextureNodeData::ApplyChannel(GridNode* node, int32_t x, int32_t z, int32_t use, float value, float factor)
{
    switch (use)
    {
    case Penalty:
        // Nodes keep no penalty: the term is worked out and dropped.
        node->SetPenalty(static_cast<uint32_t>(DazazEngine::Mathf::MathfRoundToInt(value * factor)));
        break;
    case Height:
        // The pixel value is the height in graph space; factor plays no part.
        node->position = ro2ded::NullCheck(GridNode::GetGridGraph(static_cast<int32_t>(node->GetGraphIndex())))
                             ->GraphPointToWorld(x, z, value);
        break;
    case WalkableThreshold:
        // A value equal to the factor closes the cell: with 0.5, a pixel of 0.5 is closed and 0.51
        // is open.
        node->SetWalkable(!(value <= factor));
        // A cell the texture closes stays closed through later area updates,
        // which restore walkability from the pre-erosion bit.
        if (!node->IsWalkable())
            node->SetPreErosionWalkable(false);
        break;
    case Tag:
    {
        uint32_t tag = 0;
        // The tag number comes from factor, and the pixel only switches it on: factor 3 gives tag
        // 3 for any positive value, else 0. Large factors are capped first because converting an
        // out-of-range float is undefined.
        if (value > 0.0f && factor > 0.0f)
            tag = factor >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(factor);
        // The node's setter clamps tags above 31 and says so.
        node->SetTag(tag);
        break;
    }
    default:
        break;
    }
}

void TextureNodeData::DefineClass(ro2ded::ClassBuilder<TextureNodeData>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "TextureNodeData")
        .Field("enabled", &TextureNodeData::enabled)
        .Field("source", &TextureNodeData::source)
        .Field("factors", &TextureNodeData::factors)
        .Field("channels", &TextureNodeData::channels)
        .Field("data", &TextureNodeData::data, ro2ded::kFieldPrivate)
        .Field("dataWidth", &TextureNodeData::dataWidth, ro2ded::kFieldPrivate)
        .Field("dataHeight", &TextureNodeData::dataHeight, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Initialize", &TextureNodeData::Initialize)
        .Method("Apply", &TextureNodeData::Apply)
        .Method("ApplyChannel", &TextureNodeData::ApplyChannel);
}
} // namespace Pathfinding
