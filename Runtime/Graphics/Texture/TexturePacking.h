#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

class Texture2D;

// Rectangle packing into power-of-two atlases: a binary split tree shared by
// the texture packer (whole textures with their pixels into one atlas) and
// the bin packer (bare sizes into as many fixed-size bins as needed).
struct PackingNode
{
    enum EdgeFlags
    {
        kEdgeLeft = 1,
        kEdgeRight = 2,
        kEdgeBottom = 4,
        kEdgeTop = 8,
        kAllEdges = 15,
    };

    PackingNode(float inX, float inY, float inWidth, float inHeight, int inEdges)
        : x(inX), y(inY), width(inWidth), height(inHeight), edges(inEdges)
    {
    }
    ~PackingNode();
    PackingNode(const PackingNode&) = delete;
    PackingNode& operator=(const PackingNode&) = delete;

    // The leaf that receives a width x height rectangle, or null. With fit,
    // a rectangle larger than a node spanning the whole atlas is scaled down
    // (aspect kept) and the caller's size is reduced in place. Padding is
    // dropped at the atlas's right and top edges.
    PackingNode* Insert(float& inOutWidth, float& inOutHeight, bool align4, bool fit, float padX, float padY);

    PackingNode* left = nullptr; // the left or lower part
    PackingNode* right = nullptr;
    float x, y, width, height;
    UInt8 used = 0;
    int edges;
};

// Packs sizes, in order, into the first bin (created on demand) whose tree
// takes them. False for a negative padding or bin size, a size no empty bin
// takes (not finite) or a set cancel byte (binCount 0 then).
bool PackRects(dynamic_array<Vector2f>& sizes, float binWidth, float binHeight, dynamic_array<Vector2f>& positions,
               dynamic_array<int>& binIndices, int& binCount, const UInt8* cancel, float padding);

// Packs textures (nulls allowed, repeats packed once) into the atlas and
// writes one normalised rectangle per input; finalize rebuilds mips and
// uploads the atlas.
bool PackTextures(Texture2D& atlas, int maximumAtlasSize, Texture2D* const* textures, int count, Rectf* rects,
                  int padding, bool finalize, bool makeNoLongerReadable);

// The packing proper over distinct, non-null textures.
bool PackTexturesIntoAtlas(Texture2D& atlas, int sizeLimit, Texture2D* const* textures, int count, Rectf* rects,
                           int padding, bool forceMipMaps);

void FinishAtlasTexture(Texture2D& texture, bool makeNoLongerReadable);
