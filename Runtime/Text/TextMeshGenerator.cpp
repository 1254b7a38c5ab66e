/*
 * Turns text requests into meshes and caches the results, so that equal requests share one layout.
 * Get normalises a request and searches the cache; on a miss, Generate runs TextLayoutBuilder and
 * keeps the mesh, bounds and caret positions in a new record. The cursor queries read those
 * positions and shift them by the anchor offset for the caller's rectangle. The cache owns its
 * records, so a pointer from Get is valid only until Flush, CleanupCache or GarbageCollect deletes
 * the record.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutBuilder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"

using TextRendering::Font;

namespace text_mesh_generator
{
// Records in creation order.
std::vector<TextMeshGenerator*>& Cache()
{
    static std::vector<TextMeshGenerator*> cache;
    return cache;
}

int CurrentFrame()
{
    // Without a time manager the frame is 0, so no record looks old enough for GarbageCollect.
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Hidden objects that are never saved.
const int kHideAndDontSave = 61;
// 16383 quads of four vertices: a multiple of four, so no quad is split, and low enough for 16-bit
// indices.
const int kMaxMeshVertices = 65532;
} // namespace text_mesh_generator

TextMeshGenerator::TextMeshGenerator() : m_Text(kMemFont), m_CursorPositions(kMemFont) {}

TextMeshGenerator::~TextMeshGenerator()
{
    // The mesh is an engine object that may have been destroyed elsewhere. It is looked up by its
    // ID and compared with the pointer before the pointer is used.
    if (m_Mesh != nullptr && FindObjectFromInstanceID(m_MeshID, kFindObjectDontLoad) == m_Mesh)
        Object::Delete(m_Mesh);
}

// Size and style come in separately because Get has normalised them the way records store them;
// comparing the raw request would miss for static fonts.
bool TextMeshGenerator::Matches(const TextMeshRequest& r, int size, int style) const
{
    if (m_Font != r.font->GetInstanceID())
        return false;
    // A request with anchor 9 accepts a record of whatever anchor and alignment.
    if (r.anchor != 9 && (m_Anchor != r.anchor || m_Alignment != r.alignment))
        return false;
    if (m_WrapWidth != r.wrapWidth || m_TabSize != r.tabSize || m_LineSpacing != r.lineSpacing)
        return false;
    // The length is compared first, so memcmp reads within both texts, and an empty text never
    // passes its pointer on.
    if (int(m_Text.size()) != r.length ||
        (r.length != 0 && std::memcmp(m_Text.data(), r.text, size_t(r.length) * sizeof(char16_t)) != 0))
        return false;
    return m_FontSize == size && m_PixelsPerPoint == r.pixelsPerPoint && m_FontStyle == style &&
           m_RichText == r.richText && m_PixelCorrect == r.pixelCorrect && m_Color == r.color;
}

TextMeshGenerator* TextMeshGenerator::Get(const TextMeshRequest& original)
{
    TextMeshRequest request = original;
    if (request.font == nullptr)
        request.font = TextRendering::GetBuiltinFont();
    if (request.font == nullptr)
        return nullptr;
    Font& font = *request.font;
    const bool dynamic = font.IsDynamic();
    // Static fonts get style 0 and size 0, so requests that differ only there share one record.
    const int style = dynamic ? request.fontStyle : 0;
    const int size = dynamic ? std::min(request.fontSize, int(TextRendering::kMaxFontSize)) : 0;
    // Alignment 3 follows the anchor's column: anchor 5 gives 5 % 3 = 2, right. With anchor 9 the
    // value stays 3, which the layout treats as no alignment.
    if (request.anchor >= 0 && request.anchor <= 8 && request.alignment == 3)
        request.alignment = request.anchor % 3;

    for (TextMeshGenerator* record : text_mesh_generator::Cache())
    {
        if (record->Matches(request, size, style))
        {
            // Renewing the frame on each hit is what keeps a record in use from being collected.
            record->m_LastUsedFrame = text_mesh_generator::CurrentFrame();
            return record;
        }
    }

    // Placed after the search, so the warning appears when a record is made and not on each later
    // hit.
    if (!dynamic && (request.fontStyle != 0 || request.fontSize != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");

    TextMeshGenerator* record = new TextMeshGenerator();
    record->m_Font = font.GetInstanceID();
    // Anchor 9 is stored as 0, which makes GetRawTextOffset return the rectangle's x and y.
    record->m_Anchor = request.anchor == 9 ? 0 : request.anchor;
    record->m_PixelCorrect = request.pixelCorrect;
    record->m_WrapWidth = request.wrapWidth;
    record->m_Alignment = request.alignment;
    record->m_LineSpacing = request.lineSpacing;
    record->m_TabSize = request.tabSize;
    record->m_RichText = request.richText;
    record->m_FontSize = size;
    record->m_PixelsPerPoint = request.pixelsPerPoint;
    record->m_FontStyle = style;
    record->m_Color = request.color;
    // The record takes its own copy, so the caller's text need only last for this call. Generate
    // reads the fields set above and must come after them.
    record->m_Text.assign(request.text, request.text + request.length);
    record->Generate(font);
    record->m_LastUsedFrame = text_mesh_generator::CurrentFrame();
    // The record joins the cache only when it is complete; a Flush during Generate could not
    // delete it.
    text_mesh_generator::Cache().push_back(record);
    return record;
}

void TextMeshGenerator::Generate(Font& font)
{
    // The layout keeps at most kMaxCharacters characters and reports a cut:
    // one character more is all it needs to see, however long the text is
    // (a script may hand over millions, four vertices each).
    const int length = int(std::min<size_t>(m_Text.size(), size_t(TextLayoutBuilder::kMaxCharacters) + 1));
    dynamic_array<UIVertex> output(kMemTempAlloc);
    // Four vertices per character and one spare quad: 3 characters give 16. The array's size is
    // the builder's capacity, and the copy below goes by output.size(), not by what the layout
    // wrote, so each vertex starts with a defined value.
    output.resize_initialized(size_t(length) * 4 + 4, UIVertex());

    TextLayoutSettings settings;
    settings.text = m_Text.data();
    settings.length = length;
    settings.font = &font;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.maxWidth = m_WrapWidth;
    settings.maxHeight = 3.4028235e38f;
    settings.richText = m_RichText;
    settings.fontStyle = m_FontStyle;
    settings.scaleFactor = 1.0f;
    settings.lineSpacing = m_LineSpacing;
    settings.pixelsPerPoint = m_PixelsPerPoint;
    settings.sizeScale = 1.0f;
    settings.alignment = m_Alignment;
    // Engine code may set any float; a plain conversion of NaN or a value
    // past the int range is undefined.
    settings.tabSize = SaturateToInt32(m_TabSize);
    settings.pixelCorrect = m_PixelCorrect;

    TextLayoutBuilder builder(settings, output);
    // Prepare sets the character count that the reserve reads, six indices for the two triangles
    // of each quad. The bounds are read only after Layout has placed the text.
    builder.Prepare();
    builder.GetIndices(0).reserve(size_t(std::max(builder.GetCharacterCount(), 0)) * 6);
    unsigned error = 0;
    builder.Layout(&error);
    m_Bounds = builder.GetBounds();

    if (m_Mesh != nullptr)
        m_Mesh->Clear(false);
    else
    {
        m_Mesh = static_cast<Mesh*>(Object::CreateByType(Mesh::GetClassTypeRecord(), kInstanceIDNone, kMemFont));
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        m_Mesh->SetHideFlags(text_mesh_generator::kHideAndDontSave);
        m_MeshID = m_Mesh->GetInstanceID();
    }

    // A text of 16383 or more characters has an array of 65536 vertices, which is cut to 65532
    // here.
    const UInt32 count = UInt32(std::min<size_t>(output.size(), text_mesh_generator::kMaxMeshVertices));
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<MeshColor32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    positions.resize_uninitialized(count);
    colors.resize_uninitialized(count);
    uvs.resize_uninitialized(count);
    for (UInt32 i = 0; i < count; ++i)
    {
        const UIVertex& v = output[i];
        positions[i] = v.position;
        colors[i] = MeshColor32{v.color.r, v.color.g, v.color.b, v.color.a};
        uvs[i] = v.uv0;
    }
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors32(colors.data(), count);
    m_Mesh->SetUv(0, reinterpret_cast<const float*>(uvs.data()), 2, count);

    // Submesh numbers equal the layout's material numbers. An empty index list is skipped but
    // keeps its submesh, so later ones don't move down.
    m_Mesh->SetSubMeshCount(UInt32(builder.GetMaterialCount()), false);
    for (int material = 0; material < builder.GetMaterialCount(); ++material)
    {
        const dynamic_array<UInt16>& indices = builder.GetIndices(material);
        if (!indices.empty())
            m_Mesh->SetIndices16(indices.data(), UInt32(indices.size()), UInt32(material), kPrimitiveTriangles, false);
    }
    // A box is stored as centre and half size: x = -5 with width 10 gives centre 0 and extent 5.
    // The text is flat, so z is 0.
    const Vector3f center(m_Bounds.x + m_Bounds.width / 2.0f, m_Bounds.y + m_Bounds.height / 2.0f, 0.0f);
    const Vector3f extent(m_Bounds.width / 2.0f, m_Bounds.height / 2.0f, 0.0f);
    m_Mesh->SetBounds(AABB(center, extent));

    // The positions belong to the builder, which ends with this call, so the cursor queries need a
    // copy.
    m_CursorPositions.assign(builder.GetCursorPositions().begin(), builder.GetCursorPositions().end());
}

Vector2f TextMeshGenerator::GetRawTextOffset(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const float h = m_Bounds.height;
    // Anchors 0 to 8 form a grid of three columns and three rows: 5 is column 2, row 1. The text
    // width is not subtracted from x because lines are already aligned around x = 0, but y needs
    // the height. With rect.y = 10, height 40 and h = 20, the middle row gives (20 + 40 - 20) / 2
    // = 20, leaving 10 above and below.
    const int column = m_Anchor % 3, row = m_Anchor / 3;
    float x = column == 0 ? rect.x : (column == 1 ? rect.x + rect.width / 2.0f : rect.x + rect.width);
    float y = row == 0 ? rect.y : (row == 1 ? (2.0f * rect.y + rect.height - h) / 2.0f : rect.y + rect.height - h);
    if (m_PixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    // An index equal to the text length is valid and means the caret after the last character.
    // Indices from 16383 up fall back to kMaxCharacters, as 4 * 16383 + 4 passes 65535.
    int i = index < 0 ? 0 : std::min(index, int(m_Text.size()));
    if (4 * i + 4 > 65535)
        i = TextLayoutBuilder::kMaxCharacters;
    // A text cut by the layout has fewer positions than characters.
    if (m_CursorPositions.empty())
        return GetRawTextOffset(rect);
    i = std::min(i, int(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetRawTextOffset(rect);
    return Vector2f(m_CursorPositions[i].x + offset.x, m_CursorPositions[i].y + offset.y);
}

int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const int last = int(m_CursorPositions.size()) - 1;
    if (last < 0)
        return 0;
    const Vector2f offset = GetRawTextOffset(rect);
    const float px = point.x - offset.x, py = point.y - offset.y;

    Font* font = PPtr<Font>::FromInstanceID(m_Font).Get();
    const int fontSize = font != nullptr ? font->GetFontSize() : 0;
    float lineHeight;
    // The font's line spacing belongs to its own size and is scaled to the record's: spacing 20 at
    // size 16 becomes 40 at size 32. A size of 0 means the font's own, so nothing is scaled.
    if (m_FontSize != 0 && fontSize != 0)
        lineHeight =
            float(std::min(m_FontSize, int(TextRendering::kMaxFontSize))) * font->GetLineSpacing() / float(fontSize);
    else
        lineHeight = font != nullptr ? font->GetLineSpacing() : 0.0f;
    if (m_PixelCorrect)
        lineHeight = std::floor(lineHeight + 0.5f);

    // Binary search over caret positions, which run line by line and left to right within a line.
    // The height picks the line first, then x picks the caret whose neighbours' midpoints enclose
    // the point. With carets at 0, 10 and 20, x = 12 lies between 5 and 15 and returns index 1.
    int lo = 0, hi = last;
    for (;;)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f c = m_CursorPositions[mid];
        if (py - lineHeight >= c.y)
        {
            lo = mid + 1;
            if (mid >= hi)
                break;
        }
        else if (c.y <= py)
        {
            const Vector2f& next = m_CursorPositions[mid == last ? last : mid + 1];
            // A neighbour on another line counts as very far away, so the first and last caret of
            // a line take everything beyond them.
            const float nx = next.y == c.y ? next.x : 10000.0f;
            if ((c.x + nx) / 2.0f < px)
            {
                lo = mid + 1;
                if (mid >= hi)
                    break;
                continue;
            }
            const Vector2f& previous = m_CursorPositions[mid == 0 ? 0 : mid - 1];
            const float px0 = previous.y == c.y ? previous.x : -10000.0f;
            if ((c.x + px0) / 2.0f <= px)
                return mid;
            hi = mid - 1;
            if (lo >= mid)
                break;
        }
        else
        {
            hi = mid - 1;
            if (lo >= mid)
                break;
        }
    }
    // Reached when the range runs out, with hi on the nearest caret before the point. It is -1 for
    // a point before the first caret, hence the lower limit.
    return std::max(hi, 0);
}

void TextMeshGenerator::Flush()
{
    std::vector<TextMeshGenerator*> records;
    // Swapping first leaves the cache empty while the meshes are deleted, so a lookup made
    // meanwhile can't find a record that is going away.
    records.swap(text_mesh_generator::Cache());
    for (TextMeshGenerator* record : records)
        delete record;
}

void TextMeshGenerator::CleanupCache()
{
    Flush();
}

void TextMeshGenerator::GarbageCollect()
{
    std::vector<TextMeshGenerator*>& cache = text_mesh_generator::Cache();
    const int frame = text_mesh_generator::CurrentFrame();
    // Walks backwards so that erasing doesn't move entries still to be visited. A record last used
    // in frame 10 survives frame 15 and is deleted from frame 16 on.
    for (size_t i = cache.size(); i-- > 0;)
    {
        if (frame - cache[i]->m_LastUsedFrame > 5)
        {
            delete cache[i];
            cache.erase(cache.begin() + i);
        }
    }
}

size_t TextMeshGenerator::GetCacheSize()
{
    return text_mesh_generator::Cache().size();
}
