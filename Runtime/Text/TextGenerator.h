#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Text/UIVertex.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"

namespace TextRendering
{
class Font;
}

// The engine record behind one managed TextGenerator: the last populate's
// vertices, characters and lines, y pointing up.
struct TextGeneratorState
{
    dynamic_array<UIVertex> vertices{kMemDynamicArray};
    dynamic_array<UICharInfo> characters{kMemDynamicArray};
    dynamic_array<UILineInfo> lines{kMemDynamicArray};
    bool populated = false;
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    SInt32 vertexCount = 0;
    SInt32 fontSizeUsed = 0;
};

// Error bits of a populate: 1 and 2 from a static font asked for another size
// or a style, 4 without a font.
enum TextGeneratorError
{
    kTextGeneratorSizeIgnored = 1,
    kTextGeneratorStyleIgnored = 2,
    kTextGeneratorNoFont = 4,
};

// The settings of one populate, in the order managed code passes them.
struct TextGenerationParams
{
    core::string text;
    TextRendering::Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int bestFitMinSize = 0;
    int bestFitMaxSize = 0;
    // 1 lets text run past the extents in that direction.
    int verticalOverflow = 0;
    int horizontalOverflow = 0;
    bool updateBounds = false;
    int anchor = 0;
    Vector2f extents{0.0f, 0.0f};
    Vector2f pivot{0.0f, 0.0f};
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

namespace TextGenerator
{
// Lays the text out into the record, searching the largest size that fits
// when best fit runs, and places the block in the extents by anchor and
// pivot. error receives TextGeneratorError bits.
void Populate(TextGeneratorState& state, const TextGenerationParams& params, unsigned& error);
} // namespace TextGenerator

// The offset that puts a laid-out block (bounds) into the extents.
Vector3f ComputeAnchorOffset(const Vector2f& extents, const Rectf& bounds, int anchor, const Vector2f& pivot,
                             bool snap);
