/*
 * Lays out one text for a TextGeneratorState and places the resulting block in the requested
 * extents. Populate turns the parameters into TextLayoutSettings, runs a TextLayoutBuilder that
 * writes straight into the state's vertices, and with best fit repeats this in a binary search
 * over font sizes. The last pass is the one kept; its vertices, cursors and lines are shifted by
 * ComputeAnchorOffset. The builder's y points down, so the shift and the flip to y up happen
 * together at the end.
 */
#include "Runtime/Text/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutBuilder.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/UTF16String.h"

namespace text_generator
{
const float kUnbounded = 3.4028235e38f;

// The builder writes position, uv0 and color, so the normal, the tangent and the other uv sets of
// a generated vertex come from here.
UIVertex DefaultVertex()
{
    UIVertex v;
    v.position = Vector3f(0.0f, 0.0f, 0.0f);
    v.normal = Vector3f(0.0f, 0.0f, -1.0f);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.uv0 = v.uv1 = v.uv2 = v.uv3 = Vector2f(0.0f, 0.0f);
    v.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    return v;
}

int SizeFloor(float v, float scaleFactor)
{
    // Rounds down and caps at the largest font size: 15 at a scale of 1.5 gives 22.
    return std::min(SaturateToInt32(std::floor(double(v) * scaleFactor)), int(TextRendering::kMaxFontSize));
}
} // namespace text_generator

// Works with y pointing down. bounds.x is not needed, because the builder has already aligned the
// lines so that their left edge, middle or right edge is at x 0. With extents 200 by 100, a block
// at y 0 of height 20, anchor 4 and pivot (0.5, 0.5), the offset is (100 - 100, 40 - 50), that is
// (0, -10).
Vector3f ComputeAnchorOffset(const Vector2f& extents, const Rectf& bounds, int anchor, const Vector2f& pivot, bool snap)
{
    const float w = extents.x, h = extents.y;
    float c = 0.0f, d = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int column = anchor % 3, row = anchor / 3;
        c = column == 0 ? 0.0f : (column == 1 ? w / 2.0f : w);
        d = row == 0 ? -bounds.y : (row == 1 ? (h - bounds.height) / 2.0f - bounds.y : h - (bounds.y + bounds.height));
    }
    float x = c - pivot.x * w;
    float y = d - (1.0f - pivot.y) * h;
    if (snap)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0.0f);
}

namespace TextGenerator
{
void Populate(TextGeneratorState& state, const TextGenerationParams& p, unsigned& error)
{
    error = 0;
    state.populated = false;
    if (p.font == nullptr)
    {
        error = kTextGeneratorNoFont;
        return;
    }
    TextRendering::Font& font = *p.font;
    const int alignment = (p.anchor >= 0 && p.anchor <= 8) ? p.anchor % 3 : 0;

    // The small addition keeps text that fits exactly from wrapping on a rounding error, and keeps
    // a zero extent above 0, which the builder would read as no width limit.
    const float layoutWidth = p.extents.x * p.scaleFactor + 0.0001f;
    const float layoutHeight = p.extents.y * p.scaleFactor + 0.0001f;
    const float maxWidth = p.horizontalOverflow == 1 ? text_generator::kUnbounded : layoutWidth;
    const float maxHeight = p.verticalOverflow == 1 ? text_generator::kUnbounded : layoutHeight;

    int fontSize = p.fontSize;
    // A static font keeps 0, which the builder reads as the font's own size.
    if (fontSize == 0)
        fontSize = font.IsDynamic() ? font.GetFontSize() : 0;

    const bool bestFit = p.bestFit && !(p.verticalOverflow == 1 && p.horizontalOverflow == 1);
    int upper = text_generator::SizeFloor(float(std::max(p.bestFitMinSize, p.bestFitMaxSize)), p.scaleFactor);
    int lower = text_generator::SizeFloor(float(p.bestFitMinSize), p.scaleFactor);
    const int requested = text_generator::SizeFloor(float(fontSize), p.scaleFactor);
    const int start = bestFit ? std::max(lower, std::min(requested, upper)) : requested;

    const UTF16String text(p.text.c_str(), p.text.size(), kMemTempAlloc);
    TextLayoutSettings settings;
    settings.text = text.GetChars();
    settings.length = text.GetLength();
    settings.font = &font;
    settings.color = p.color;
    settings.fontSize = start;
    settings.maxWidth = maxWidth;
    settings.maxHeight = maxHeight;
    settings.richText = p.richText;
    settings.fontStyle = p.fontStyle;
    settings.scaleFactor = p.scaleFactor;
    settings.lineSpacing = p.lineSpacing;
    settings.pixelsPerPoint = 1.0f;
    settings.alignment = alignment;
    settings.tabSize = 4;
    settings.pixelCorrect = true;
    settings.generateOutOfBounds = p.generateOutOfBounds;
    settings.alignByGeometry = p.alignByGeometry;

    int trial = start;
    for (;;)
    {
        // At least four vertices per UTF-16 unit: a UTF-8 text has no fewer
        // bytes than units.
        const size_t needed = p.text.size() * 4 + 4;
        if (state.vertices.size() < needed)
            state.vertices.resize_initialized(needed, text_generator::DefaultVertex());
        else
            state.vertices.resize_uninitialized(needed);

        // settings.fontSize stays at start and the trial size is reached through sizeScale, so
        // sizes set by tags shrink and grow with it.
        settings.sizeScale = start != 0 ? float(trial) / float(start) : 1.0f;
        TextLayoutBuilder builder(settings, state.vertices);
        builder.Prepare();
        const bool fits = builder.Layout(&error);
        if (bestFit && lower < upper)
        {
            if (fits)
                lower = trial;
            else
                upper = trial - 1;
            // Rounds up so that the next trial lies above lower while the range is open. From 10
            // to 40 with 14 fitting, the next trial is 27; if that fails, it is 20. When the
            // limits meet, or when lower itself fails, trial equals lower and one more pass lays
            // the text out at that size.
            trial = (lower + upper + 1) / 2;
            continue;
        }

        state.fontSizeUsed = trial;
        const Rectf bounds = builder.GetBounds();
        state.extentsWidth = (p.updateBounds && p.horizontalOverflow == 1) ? bounds.width : layoutWidth;
        state.extentsHeight = (p.updateBounds && p.verticalOverflow == 1) ? bounds.height : layoutHeight;
        const Vector3f offset =
            ComputeAnchorOffset(Vector2f(state.extentsWidth, state.extentsHeight), bounds, p.anchor, p.pivot, true);
        const int written = builder.GetVertexCount();
        for (int i = 0; i < written; ++i)
        {
            Vector3f& position = state.vertices[i].position;
            position.x += offset.x;
            position.y = -(position.y + offset.y);
        }
        const dynamic_array<Vector2f>& cursors = builder.GetCursorPositions();
        const dynamic_array<float>& advances = builder.GetAdvances();
        state.characters.resize_uninitialized(cursors.size());
        for (size_t i = 0; i < cursors.size(); ++i)
        {
            state.characters[i].cursorPos = Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y));
            state.characters[i].charWidth = advances[i];
        }
        const dynamic_array<UILineInfo>& lines = builder.GetLines();
        state.lines.resize_uninitialized(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            state.lines[i] = lines[i];
            state.lines[i].topY = -(lines[i].topY + offset.y);
        }
        state.vertexCount = written;
        state.vertices.resize_uninitialized(size_t(written));
        state.populated = true;
        return;
    }
}
} // namespace TextGenerator
