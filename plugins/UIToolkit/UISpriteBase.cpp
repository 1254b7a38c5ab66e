/*
 * Turns a sprite's drawing rectangle, texture range and colour into quads for five draw modes.
 * Fill stores the two texture rectangles in fields and hands over to one filler by mode; the
 * fillers ask getters for the rectangle, border, pixel size and colour, and add vertices, texture
 * coordinates and colours in step. The scratch arrays tempPositions and tempUVs are shared by all
 * sprites and overwritten by the fills that use them, so their content holds only within one
 * filler.
 */
#include "plugins/UIToolkit/UISpriteBase.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "Runtime/scripting/StoredFieldRules.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_sprite_base
{
inline float Lerp(float a, float b, float t)
{
    return Mathf::MathfLerp(a, b, t);
}

// A draw call refuses a mesh of this many vertices, so tiling stops there:
// a huge widget over a small tile cannot grow the buffers without end.
constexpr int32_t kMaxTiledVertices = 65000;

// Counts the whole buffer, including vertices that were there before this fill.
inline bool TilesFull(const UISpriteBase::Verts* verts)
{
    return verts->size >= kMaxTiledVertices;
}

// The remainder of a negative number is negative or zero in C++, so 4 is added: -1 gives -1, then
// 3.
inline int32_t Wrap4(int32_t v)
{
    return ((v % 4) + 4) % 4;
}

inline bool FlipsX(UISpriteBaseMirror m)
{
    return m == UISpriteBaseMirror::MirrorX || m == UISpriteBaseMirror::MirrorXY;
}

inline bool FlipsY(UISpriteBaseMirror m)
{
    return m == UISpriteBaseMirror::MirrorY || m == UISpriteBaseMirror::MirrorXY;
}

// Rounds first and then goes up to an even number: 6.8 gives 7, then 8, while 6.2 gives 6.
inline int32_t EvenAtLeast(float v)
{
    int32_t w = Mathf::MathfRoundToInt(v);
    w += w & 1;
    return w;
}

// The quad of (xa..xb, ya..yb) fractions of d and of the texture range into
// the scratch arrays, in corner order.
void SetSubQuad(const Vector4& d, const Vector4& t, float xa, float xb, float ya, float yb)
{
    Vector2* p = UISpriteBase::tempPositions->Data();
    Vector2* u = UISpriteBase::tempUVs->Data();
    const float px0 = Lerp(d.x, d.z, xa), px1 = Lerp(d.x, d.z, xb);
    const float py0 = Lerp(d.y, d.w, ya), py1 = Lerp(d.y, d.w, yb);
    const float s0 = Lerp(t.x, t.z, xa), s1 = Lerp(t.x, t.z, xb);
    const float t0 = Lerp(t.y, t.w, ya), t1 = Lerp(t.y, t.w, yb);
    // Lower left, upper left, upper right, lower right. CutRadial addresses corners by these
    // indexes, so the order must not change.
    p[0] = {px0, py0};
    p[1] = {px0, py1};
    p[2] = {px1, py1};
    p[3] = {px1, py0};
    u[0] = {s0, t0};
    u[1] = {s0, t1};
    u[2] = {s1, t1};
    u[3] = {s1, t0};
}

// The one colour goes to all four corners, so partial fills show no gradient.
void AddScratchAsQuad(UISpriteBase::Verts* verts, UISpriteBase::Uvs* uvs, UISpriteBase::Cols* cols, const Color& c)
{
    const Vector2* p = UISpriteBase::tempPositions->Data();
    const Vector2* u = UISpriteBase::tempUVs->Data();
    for (int32_t i = 0; i < 4; ++i)
    {
        verts->Add(Vector3{p[i].x, p[i].y, 0.0f});
        uvs->Add(u[i]);
        cols->Add(c);
    }
}
} // namespace ui_sprite_base

void UISpriteBase::EnsureScratch()
{
    if (tempPositions == nullptr)
        tempPositions = System::ArrayOf<Vector2>::New(4);
    if (tempUVs == nullptr)
        tempUVs = System::ArrayOf<Vector2>::New(4);
}

// --- Settings -------------------------------------------------------------------

void UISpriteBase::BaseSetDrawMode(DrawMode value)
{
    if (drawMode == value)
        return;
    drawMode = value;
    MarkAsChanged();
}

void UISpriteBase::set_mirror(Mirror value)
{
    if (mirror == value)
        return;
    mirror = value;
    MarkAsChanged();
}

void UISpriteBase::set_fillShape(FillShape value)
{
    if (fillShape == value)
        return;
    fillShape = value;
    mChanged = true;
}

// The clamp comes before the comparison, so 1.7 on a full sprite is seen as 1 and changes nothing.
// Infinities land on the ends of the range.
void UISpriteBase::set_fillAmount(float value)
{
    // NaN is the one value the clamp cannot place; the old amount stays.
    if (std::isnan(value))
    {
        ValueContract finite;
        finite.kind = ValueContract::kFinite;
        KeepsContract("UISpriteBase.fillAmount", value, finite);
        return;
    }
    const float v = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    if (fillAmount == v)
        return;
    fillAmount = v;
    mChanged = true;
}

void UISpriteBase::set_fillReversed(bool value)
{
    if (fillReversed == value)
        return;
    fillReversed = value;
    mChanged = true;
}

// The left and right borders must both fit, or the columns of the slice grid would cross. Borders
// 5 and 6 at pixel size 1 give 11, then 12; in the unsliced modes the width is 2, which is also
// the floor for the others.
int32_t UISpriteBase::BaseMinWidth()
{
    const DrawMode m = get_drawMode();
    if (m != DrawMode::Sliced && m != DrawMode::PerPart)
        return 2;
    const Vector4 b = get_border();
    const float p = get_pixelSize();
    return std::max(ui_sprite_base::EvenAtLeast(b.x * p + b.z * p), 2);
}

int32_t UISpriteBase::BaseMinHeight()
{
    const DrawMode m = get_drawMode();
    if (m != DrawMode::Sliced && m != DrawMode::PerPart)
        return 2;
    const Vector4 b = get_border();
    const float p = get_pixelSize();
    return std::max(ui_sprite_base::EvenAtLeast(b.y * p + b.w * p), 2);
}

bool UISpriteBase::get_hasBorder()
{
    const Vector4 b = get_border();
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

// Mirrors by swapping the texture ends: the vertices stay where they are and the texture is read
// backwards along that axis.
Vector4 UISpriteBase::get_drawnTexRect()
{
    const float x0 = outerTexRect.RectGetXMin(), x1 = outerTexRect.RectGetXMax();
    const float y0 = outerTexRect.RectGetYMin(), y1 = outerTexRect.RectGetYMax();
    switch (mirror)
    {
    case Mirror::MirrorX:
        return {x1, y0, x0, y1};
    case Mirror::MirrorY:
        return {x0, y1, x1, y0};
    case Mirror::MirrorXY:
        return {x1, y1, x0, y0};
    default:
        return {x0, y0, x1, y1};
    }
}

// The alpha of color does not survive: finalAlpha replaces it, also for the key colour. With
// premultiplied alpha the channels are then scaled, so red 1 at alpha 0.5 becomes 0.5.
Color UISpriteBase::get_vertexColour()
{
    Color c = color;
    if (useKeyColor)
        c = Color{0.0f, 1.0f, 1.0f, c.a};
    c.a = finalAlpha;
    if (get_premultipliedAlpha() && c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}

bool UISpriteBase::IsPremultipliedShader(DazazEngine::Shader* shader)
{
    return DazazEngine::Object::ObjectToBool(shader) &&
           shader->get_name()->Contains(System::String::New(uitoolkit::kPremultipliedShaderMarker));
}

DazazEngine::Shader* UISpriteBase::FindDefaultShader()
{
    return DazazEngine::Shader::Find(System::String::New(uitoolkit::kDefaultSpriteShaderName));
}

// Places the quad's edges by the fractions in drawRegion, with bw and bh as the size left when
// they meet. From 0 to 100 with bw 20 and both x fractions at 0.5 the edges are 40 and 60. The
// full region, 0 to 1, returns the rectangle unchanged.
Vector4 UISpriteBase::InDrawRegion(float x0, float y0, float x1, float y1, float bw, float bh)
{
    const Vector4& r = drawRegion;
    return Vector4{Mathf::MathfLerp(x0, x1 - bw, r.x), Mathf::MathfLerp(y0, y1 - bh, r.y),
                   Mathf::MathfLerp(x0 + bw, x1, r.z), Mathf::MathfLerp(y0 + bh, y1, r.w)};
}

// Takes a rectangle in texture pixels and divides it by the texture size, so tw and th must not be
// zero. On a texture 64 wide, a left border of 16 starts the inner part at 0.25 when outer starts
// at 0. Here border.y is added to the lower y edge, unlike the top border in a sprite record.
void UISpriteBase::FillPixelRect(Verts* verts, Uvs* uvs, Cols* cols, Rect outer, Vector4 border, float tw, float th)
{
    Rect inner = outer;
    inner.RectSetXMin(outer.RectGetXMin() + border.x);
    inner.RectSetYMin(outer.RectGetYMin() + border.y);
    inner.RectSetXMax(outer.RectGetXMax() - border.z);
    inner.RectSetYMax(outer.RectGetYMax() - border.w);
    const auto toUv = [tw, th](const Rect& r)
    { return Rect::RectConstruct(r.m_XMin / tw, r.m_YMin / th, r.m_Width / tw, r.m_Height / th); };
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, toUv(outer), toUv(inner));
    if (onPostFill != nullptr)
        onPostFill->Invoke(this, offset, verts, uvs, cols);
}

// --- Fills ------------------------------------------------------------------------

void UISpriteBase::Fill(Verts* verts, Uvs* uvs, Cols* cols, Rect outer, Rect inner)
{
    EnsureScratch();
    // The fillers take no rectangles as arguments and read these fields, so both must be set
    // before the switch.
    outerTexRect = outer;
    innerTexRect = inner;
    switch (get_drawMode())
    {
    case DrawMode::Simple:
        FillSimple(verts, uvs, cols);
        break;
    case DrawMode::Sliced:
        FillSliced(verts, uvs, cols);
        break;
    case DrawMode::Tiled:
        FillTiled(verts, uvs, cols);
        break;
    case DrawMode::Filled:
        FillPartial(verts, uvs, cols);
        break;
    case DrawMode::PerPart:
        FillPerPart(verts, uvs, cols);
        break;
    default:
        break;
    }
}

// Rows are the four horizontal lines of the slice grid: 0 and 1 take the bottom tint, 2 and 3 the
// top one. The blend therefore lies within the middle row of cells, and the border rows keep one
// tint.
void UISpriteBase::AddTintedColour(Cols* cols, Color c, int32_t row)
{
    const Color& g = row < 2 ? bottomTint : topTint;
    cols->Add(Color{c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a});
}

// Adds the corners in the order of the scratch arrays, so that quads made either way wind alike.
void UISpriteBase::AddQuad(Verts* verts, Uvs* uvs, Cols* cols, float x0, float x1, float y0, float y1, float s0,
                           float s1, float t0, float t1, Color colour)
{
    verts->Add(Vector3{x0, y0, 0.0f});
    verts->Add(Vector3{x0, y1, 0.0f});
    verts->Add(Vector3{x1, y1, 0.0f});
    verts->Add(Vector3{x1, y0, 0.0f});
    uvs->Add(Vector2{s0, t0});
    uvs->Add(Vector2{s0, t1});
    uvs->Add(Vector2{s1, t1});
    uvs->Add(Vector2{s1, t0});
    for (int32_t i = 0; i < 4; ++i)
        cols->Add(colour);
}

void UISpriteBase::FillSimple(Verts* verts, Uvs* uvs, Cols* cols)
{
    const Vector4 d = get_drawingDimensions();
    const Vector4 t = get_drawnTexRect();
    const Color c = get_vertexColour();
    verts->Add(Vector3{d.x, d.y, 0.0f});
    verts->Add(Vector3{d.x, d.w, 0.0f});
    verts->Add(Vector3{d.z, d.w, 0.0f});
    verts->Add(Vector3{d.z, d.y, 0.0f});
    uvs->Add(Vector2{t.x, t.y});
    uvs->Add(Vector2{t.x, t.w});
    uvs->Add(Vector2{t.z, t.w});
    uvs->Add(Vector2{t.z, t.y});
    if (useGradient)
    {
        // Corners run lower left, upper left, upper right, lower right, so rows 1, 2, 2, 1 give
        // bottom, top, top, bottom.
        AddTintedColour(cols, c, 1);
        AddTintedColour(cols, c, 2);
        AddTintedColour(cols, c, 2);
        AddTintedColour(cols, c, 1);
    }
    else
    {
        for (int32_t i = 0; i < 4; ++i)
            cols->Add(c);
    }
}

// Packs the grid's four column lines into the x members and its four row lines into the y members,
// so one element is not a point. A quad from 0 to 100 with borders 10 and 20 gets columns at 0,
// 10, 80 and 100, and u holds the matching texture lines.
void UISpriteBase::BuildSliceGrid(Vector4 b)
{
    const Vector4 d = get_drawingDimensions();
    Vector2* p = tempPositions->Data();
    Vector2* u = tempUVs->Data();
    p[0] = {d.x, d.y};
    p[3] = {d.z, d.w};
    const Rect& o = outerTexRect;
    const Rect& in = innerTexRect;
    if (!ui_sprite_base::FlipsX(mirror))
    {
        p[1].x = p[0].x + b.x;
        p[2].x = p[3].x - b.z;
        u[0].x = o.RectGetXMin();
        u[1].x = in.RectGetXMin();
        u[2].x = in.RectGetXMax();
        u[3].x = o.RectGetXMax();
    }
    else
    {
        // The flipped texture shows its right border on the left, so the left column takes that
        // border's width and the texture lines are read from the far end.
        p[1].x = p[0].x + b.z;
        p[2].x = p[3].x - b.x;
        u[0].x = o.RectGetXMax();
        u[1].x = in.RectGetXMax();
        u[2].x = in.RectGetXMin();
        u[3].x = o.RectGetXMin();
    }
    if (!ui_sprite_base::FlipsY(mirror))
    {
        p[1].y = p[0].y + b.y;
        p[2].y = p[3].y - b.w;
        u[0].y = o.RectGetYMin();
        u[1].y = in.RectGetYMin();
        u[2].y = in.RectGetYMax();
        u[3].y = o.RectGetYMax();
    }
    else
    {
        p[1].y = p[0].y + b.w;
        p[2].y = p[3].y - b.y;
        u[0].y = o.RectGetYMax();
        u[1].y = in.RectGetYMax();
        u[2].y = in.RectGetYMin();
        u[3].y = o.RectGetYMin();
    }
}

// Adds cell x, y of the grid. Both must be 0 to 2, because the far edges are read at x + 1 and y +
// 1.
void UISpriteBase::AddScratchQuad(Verts* verts, Uvs* uvs, Cols* cols, int32_t x, int32_t y, Color c, bool tint)
{
    const Vector2* p = tempPositions->Data();
    const Vector2* u = tempUVs->Data();
    verts->Add(Vector3{p[x].x, p[y].y, 0.0f});
    verts->Add(Vector3{p[x].x, p[y + 1].y, 0.0f});
    verts->Add(Vector3{p[x + 1].x, p[y + 1].y, 0.0f});
    verts->Add(Vector3{p[x + 1].x, p[y].y, 0.0f});
    uvs->Add(Vector2{u[x].x, u[y].y});
    uvs->Add(Vector2{u[x].x, u[y + 1].y});
    uvs->Add(Vector2{u[x + 1].x, u[y + 1].y});
    uvs->Add(Vector2{u[x + 1].x, u[y].y});
    if (tint)
    {
        AddTintedColour(cols, c, y);
        AddTintedColour(cols, c, y + 1);
        AddTintedColour(cols, c, y + 1);
        AddTintedColour(cols, c, y);
    }
    else
    {
        for (int32_t i = 0; i < 4; ++i)
            cols->Add(c);
    }
}

void UISpriteBase::FillSliced(Verts* verts, Uvs* uvs, Cols* cols)
{
    EnsureScratch();
    const Vector4 border = get_border();
    const float ps = get_pixelSize();
    const Vector4 b{border.x * ps, border.y * ps, border.z * ps, border.w * ps};
    // Without a border the grid would collapse to its centre cell, so one plain quad is drawn,
    // even when the centre is hidden.
    if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f)
    {
        FillSimple(verts, uvs, cols);
        return;
    }
    const Color c = get_vertexColour();
    BuildSliceGrid(b);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            if (x == 1 && y == 1 && centerMode == PartMode::Hidden)
                continue;
            AddScratchQuad(verts, uvs, cols, x, y, c, useGradient);
        }
}

Vector2 UISpriteBase::TileSize()
{
    DazazEngine::Texture* tex = get_mainTexture();
    if (!DazazEngine::Object::ObjectToBool(tex))
        return {0.0f, 0.0f};
    const float ps = get_pixelSize();
    // The inner texture rectangle in widget units: 0.25 of a texture 256 wide at pixel size 1 is
    // 64.
    return {innerTexRect.RectGetWidth() * float(tex->get_width()) * ps,
            innerTexRect.RectGetHeight() * float(tex->get_height()) * ps};
}

void UISpriteBase::FillTiled(Verts* verts, Uvs* uvs, Cols* cols)
{
    using ui_sprite_base::Lerp;
    if (!DazazEngine::Object::ObjectToBool(get_mainTexture()))
        return;
    const Vector2 tile = TileSize();
    // Also rules out a step of zero, which would keep the loops below from moving on.
    if (tile.x < 2.0f || tile.y < 2.0f)
        return;
    const Color c = get_vertexColour();
    const Vector4 d = get_drawingDimensions();
    const bool fx = ui_sprite_base::FlipsX(mirror), fy = ui_sprite_base::FlipsY(mirror);
    // Mirroring flips each tile in place; the tiling itself still starts at the lower left.
    const float sa = fx ? innerTexRect.RectGetXMax() : innerTexRect.RectGetXMin();
    const float sb = fx ? innerTexRect.RectGetXMin() : innerTexRect.RectGetXMax();
    const float ta = fy ? innerTexRect.RectGetYMax() : innerTexRect.RectGetYMin();
    const float tb = fy ? innerTexRect.RectGetYMin() : innerTexRect.RectGetYMax();
    // With no width no quad is added, so the vertex limit would not end a long run over the rows.
    if (!(d.x < d.z))
        return;
    for (float y = d.y; y < d.w && !ui_sprite_base::TilesFull(verts); y += tile.y)
    {
        float y2 = y + tile.y, tEnd = tb;
        if (y2 > d.w)
        {
            // The last row is cut at the edge and its texture by the same share: tile 64 over
            // height 100 leaves 36, which is 0.5625 of the tile.
            tEnd = Lerp(ta, tb, (d.w - y) / tile.y);
            y2 = d.w;
        }
        for (float x = d.x; x < d.z && !ui_sprite_base::TilesFull(verts); x += tile.x)
        {
            float x2 = x + tile.x, sEnd = sb;
            if (x2 > d.z)
            {
                sEnd = Lerp(sa, sb, (d.z - x) / tile.x);
                x2 = d.z;
            }
            AddQuad(verts, uvs, cols, x, x2, y, y2, sa, sEnd, ta, tEnd, c);
        }
    }
}

// Straight shapes shorten the quad and its texture range; radial ones are built from one, two or
// four wedges. A full amount needs no cut whatever the shape.
void UISpriteBase::FillPartial(Verts* verts, Uvs* uvs, Cols* cols)
{
    EnsureScratch();
    using ui_sprite_base::AddScratchAsQuad;
    using ui_sprite_base::SetSubQuad;
    if (fillAmount < 0.001f)
        return;
    Vector4 d = get_drawingDimensions();
    Vector4 t = get_drawnTexRect();
    const Color c = get_vertexColour();
    if (fillShape == FillShape::Horizontal)
    {
        // Position and texture shrink by the same share, so the picture is cut off, not squeezed.
        // From 0 to 200 at 0.25 this draws 0 to 50, or 150 to 200 when reversed.
        const float f = (d.z - d.x) * fillAmount, g = (t.z - t.x) * fillAmount;
        if (fillReversed)
        {
            d.x = d.z - f;
            t.x = t.z - g;
        }
        else
        {
            d.z = d.x + f;
            t.z = t.x + g;
        }
    }
    else if (fillShape == FillShape::Vertical)
    {
        const float f = (d.w - d.y) * fillAmount, g = (t.w - t.y) * fillAmount;
        if (fillReversed)
        {
            d.y = d.w - f;
            t.y = t.w - g;
        }
        else
        {
            d.w = d.y + f;
            t.w = t.y + g;
        }
    }
    SetSubQuad(d, t, 0.0f, 1.0f, 0.0f, 1.0f);
    const bool radial =
        fillShape == FillShape::Radial90 || fillShape == FillShape::Radial180 || fillShape == FillShape::Radial360;
    if (fillAmount >= 1.0f || !radial)
    {
        AddScratchAsQuad(verts, uvs, cols, c);
        return;
    }
    if (fillShape == FillShape::Radial90)
    {
        if (CutRadial(tempPositions, tempUVs, fillAmount, fillReversed, 0))
            AddScratchAsQuad(verts, uvs, cols, c);
        return;
    }
    if (fillShape == FillShape::Radial180)
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            SetSubQuad(d, t, i == 0 ? 0.0f : 0.5f, i == 0 ? 0.5f : 1.0f, 0.0f, 1.0f);
            // Gives corner 3 for the left half and 0 for the right, which are both the middle of
            // the lower edge, so the two wedges turn about one point.
            const int32_t k = ui_sprite_base::Wrap4(i + 3);
            // The halves fill one after the other: 0.75 gives 1.5 and 0.5, so after the clamp the
            // left half is full and the right one half filled. Reversing starts with the right
            // half.
            const float v = fillAmount * 2.0f - float(fillReversed ? 1 - i : i);
            if (CutRadial(tempPositions, tempUVs, Mathf::MathfClamp(v, 0.0f, 1.0f), !fillReversed, k))
                AddScratchAsQuad(verts, uvs, cols, c);
        }
        return;
    }
    // Quarters: lower left, upper left, upper right, lower right.
    static const float kRanges[4][4] = {
        {0.0f, 0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.0f, 0.5f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        SetSubQuad(d, t, kRanges[i][0], kRanges[i][1], kRanges[i][2], kRanges[i][3]);
        // Picks the corner of the quarter that touches the centre of the whole quad: the lower
        // left quarter turns about its upper right corner, index 2.
        const int32_t k = ui_sprite_base::Wrap4(i + 2);
        // Each quarter takes one unit of fillAmount * 4. Unreversed, the order is upper left,
        // lower left, lower right, upper right; at 0.6 they get 2.4, 1.4, 0.4 and -0.6, so two are
        // full, the third is cut and the last is skipped. Reversed, the order runs backwards from
        // the upper right.
        const float v = fillAmount * 4.0f - float(fillReversed ? k : 3 - k);
        if (CutRadial(tempPositions, tempUVs, Mathf::MathfClamp(v, 0.0f, 1.0f), fillReversed, k))
            AddScratchAsQuad(verts, uvs, cols, c);
    }
}

// Cuts the quad in both arrays to a wedge about the given corner, covering fill of a quarter turn,
// and returns false when it is too thin to draw. The arrays are changed in place, so a caller must
// load them again before the next cut.
bool UISpriteBase::CutRadial(System::ArrayOf<Vector2>* positions, System::ArrayOf<Vector2>* uvs, float fill,
                             bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    bool inv = invert;
    // Neighbouring corners have their two edges in swapped order, so the sense of the sweep
    // changes at odd ones.
    if ((corner & 1) == 1)
        inv = !inv;
    // A full wedge is the whole quad. An inverted full one goes on with an angle near 0 and keeps
    // practically the whole quad too.
    if (!inv && fill > 0.999f)
        return true;
    float a = Mathf::MathfClamp(fill, 0.0f, 1.0f);
    if (inv)
        a = 1.0f - a;
    const float angle = a * 1.5707964f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    // cs and sn are passed by value, so both arrays get the same cut and the texture stays in
    // place under the wedge.
    CutRadialArray(positions, cs, sn, inv, corner);
    CutRadialArray(uvs, cs, sn, inv, corner);
    return true;
}

// Moves corners onto the ray that leaves the pivot corner i0 at the given angle; i2 is opposite.
// Dividing by the larger of cs and sn takes the ray to the quad's edge. Corner 0 of a unit quad
// with fill 0.25, not inverted, has sn / cs about 0.414: i1 and i2 both move to (1, 0.414) and a
// triangle remains. At 0.75 only i1 moves, to (0.414, 1).
void UISpriteBase::CutRadialArray(System::ArrayOf<Vector2>* array, float cs, float sn, bool inv, int32_t corner)
{
    using ui_sprite_base::Lerp;
    Vector2* p = ro2ded::NullCheck(array)->Data();
    const int32_t i0 = ui_sprite_base::Wrap4(corner), i1 = ui_sprite_base::Wrap4(corner + 1),
                  i2 = ui_sprite_base::Wrap4(corner + 2), i3 = ui_sprite_base::Wrap4(corner + 3);
    // Both quotients first; the one with a zero divisor is never used.
    const float csOverSn = cs / sn, snOverCs = sn / cs;
    // At odd corners i1 lies along x from the pivot and i3 along y; at even ones it is the other
    // way round.
    if ((corner & 1) == 1)
    {
        if (cs < sn)
        {
            cs = csOverSn;
            sn = 1.0f;
            if (inv)
            {
                p[i1].x = Lerp(p[i0].x, p[i2].x, cs);
                p[i2].x = p[i1].x;
            }
        }
        else if (cs > sn)
        {
            sn = snOverCs;
            cs = 1.0f;
            if (!inv)
            {
                p[i2].y = Lerp(p[i0].y, p[i2].y, sn);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            // At exactly half the angle the ray meets the opposite corner i2, so that corner
            // stays.
            cs = 1.0f;
            sn = 1.0f;
        }
        // Moves the corner that ends up on the ray whichever edge is hit. It reads the axis not
        // written above, so p[i2] still holds its starting value there.
        if (inv)
            p[i1].y = Lerp(p[i0].y, p[i2].y, sn);
        else
            p[i3].x = Lerp(p[i0].x, p[i2].x, cs);
    }
    else
    {
        if (cs > sn)
        {
            sn = snOverCs;
            cs = 1.0f;
            if (!inv)
            {
                p[i1].y = Lerp(p[i0].y, p[i2].y, sn);
                p[i2].y = p[i1].y;
            }
        }
        else if (cs < sn)
        {
            cs = csOverSn;
            sn = 1.0f;
            if (inv)
            {
                p[i2].x = Lerp(p[i0].x, p[i2].x, cs);
                p[i3].x = p[i2].x;
            }
        }
        else
        {
            cs = 1.0f;
            sn = 1.0f;
        }
        if (inv)
            p[i3].y = Lerp(p[i0].y, p[i2].y, sn);
        else
            p[i1].x = Lerp(p[i0].x, p[i2].x, cs);
    }
}

// Tiles one cell of the slice grid: along x and/or y in steps of the tile
// size from the cell's lower-left texture corner, the last tile cut; an axis
// that is not tiled takes the cell whole.
void UISpriteBase::TileCell(Verts* verts, Uvs* uvs, Cols* cols, int32_t x, int32_t y, Vector2 tile, bool alongX,
                            bool alongY, Color c)
{
    using ui_sprite_base::Lerp;
    const Vector2* p = tempPositions->Data();
    const Vector2* u = tempUVs->Data();
    const float X0 = p[x].x, X1 = p[x + 1].x, Y0 = p[y].y, Y1 = p[y + 1].y;
    const float sa = u[x].x, sb = u[x + 1].x, ta = u[y].y, tb = u[y + 1].y;
    float yy = Y0;
    do
    {
        float y2 = Y1, tEnd = tb;
        if (alongY)
        {
            // Ends the loop once yy has reached the edge, and draws nothing for a cell without
            // height.
            if (!(yy < Y1))
                break;
            y2 = yy + tile.y;
            // Far from the origin a float step can vanish.
            if (!(y2 > yy))
                break;
            if (y2 > Y1)
            {
                tEnd = Lerp(ta, tb, (Y1 - yy) / tile.y);
                y2 = Y1;
            }
        }
        float xx = X0;
        do
        {
            float x2 = X1, sEnd = sb;
            if (alongX)
            {
                if (!(xx < X1))
                    break;
                x2 = xx + tile.x;
                if (!(x2 > xx))
                    break;
                if (x2 > X1)
                {
                    sEnd = Lerp(sa, sb, (X1 - xx) / tile.x);
                    x2 = X1;
                }
            }
            AddQuad(verts, uvs, cols, xx, x2, yy, y2, sa, sEnd, ta, tEnd, c);
            // Starting at the end of the last tile leaves no gap, and after a cut tile it ends the
            // loop.
            xx = x2;
        } while (alongX && !ui_sprite_base::TilesFull(verts));
        yy = y2;
    } while (alongY && !ui_sprite_base::TilesFull(verts));
}

// Draws the slice grid with a mode for each side and the centre. The gradient is not used here,
// and the side modes go by the place in the widget: mirroring changes which border a column shows,
// not which mode it takes.
void UISpriteBase::FillPerPart(Verts* verts, Uvs* uvs, Cols* cols)
{
    EnsureScratch();
    if (!DazazEngine::Object::ObjectToBool(get_mainTexture()))
        return;
    const Vector4 border = get_border();
    const float ps = get_pixelSize();
    const Vector4 b{border.x * ps, border.y * ps, border.z * ps, border.w * ps};
    if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f)
    {
        FillSimple(verts, uvs, cols);
        return;
    }
    const Color c = get_vertexColour();
    Vector2 tile = TileSize();
    // A floor of 1 keeps the step and the divisor in TileCell above zero when the inner part is
    // tiny or empty.
    tile.x = std::max(tile.x, 1.0f);
    tile.y = std::max(tile.y, 1.0f);
    BuildSliceGrid(b);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            if (x == 1 && y == 1)
            {
                if (centerMode == PartMode::Sliced)
                    AddScratchQuad(verts, uvs, cols, x, y, c, false);
                else if (centerMode == PartMode::Tiled)
                    TileCell(verts, uvs, cols, x, y, tile, true, true, c);
            }
            else if (x == 1)
            {
                // Edge cells above and below tile along x only, and their height, the border's, is
                // taken whole. Modes other than tiled and hidden stretch one quad.
                const PartMode m = y == 0 ? bottomMode : topMode;
                if (m == PartMode::Tiled)
                    TileCell(verts, uvs, cols, x, y, tile, true, false, c);
                else if (m != PartMode::Hidden)
                    AddScratchQuad(verts, uvs, cols, x, y, c, false);
            }
            else if (y == 1)
            {
                const PartMode m = x == 0 ? leftMode : rightMode;
                if (m == PartMode::Tiled)
                    TileCell(verts, uvs, cols, x, y, tile, false, true, c);
                else if (m != PartMode::Hidden)
                    AddScratchQuad(verts, uvs, cols, x, y, c, false);
            }
            else
            {
                // A corner belongs to two edges and disappears only when both are hidden.
                const PartMode vertical = y == 0 ? bottomMode : topMode;
                const PartMode horizontal = x == 0 ? leftMode : rightMode;
                if (vertical != PartMode::Hidden || horizontal != PartMode::Hidden)
                    AddScratchQuad(verts, uvs, cols, x, y, c, false);
            }
        }
}

// --- Class records -----------------------------------------------------------------

void DefineClass(ro2ded::ClassBuilder<UISpriteBaseDrawMode>& c)
{
    c.NestedIn<UISpriteBase>("DrawMode");
    c.Value("Simple", UISpriteBaseDrawMode::Simple);
    c.Value("Sliced", UISpriteBaseDrawMode::Sliced);
    c.Value("Tiled", UISpriteBaseDrawMode::Tiled);
    c.Value("Filled", UISpriteBaseDrawMode::Filled);
    c.Value("PerPart", UISpriteBaseDrawMode::PerPart);
}

void DefineClass(ro2ded::ClassBuilder<UISpriteBaseFillShape>& c)
{
    c.NestedIn<UISpriteBase>("FillShape");
    c.Value("Horizontal", UISpriteBaseFillShape::Horizontal);
    c.Value("Vertical", UISpriteBaseFillShape::Vertical);
    c.Value("Radial90", UISpriteBaseFillShape::Radial90);
    c.Value("Radial180", UISpriteBaseFillShape::Radial180);
    c.Value("Radial360", UISpriteBaseFillShape::Radial360);
}

void DefineClass(ro2ded::ClassBuilder<UISpriteBaseMirror>& c)
{
    c.NestedIn<UISpriteBase>("Mirror");
    c.Value("None", UISpriteBaseMirror::None);
    c.Value("MirrorX", UISpriteBaseMirror::MirrorX);
    c.Value("MirrorY", UISpriteBaseMirror::MirrorY);
    c.Value("MirrorXY", UISpriteBaseMirror::MirrorXY);
}

void DefineClass(ro2ded::ClassBuilder<UISpriteBasePartMode>& c)
{
    c.NestedIn<UISpriteBase>("PartMode");
    c.Value("Hidden", UISpriteBasePartMode::Hidden);
    c.Value("Sliced", UISpriteBasePartMode::Sliced);
    c.Value("Tiled", UISpriteBasePartMode::Tiled);
}

// Virtual names the slots that derived classes can rebind, as UISprite does to take the pixel size
// from its atlas. CutRadial is listed twice, once for the pair of arrays and once for a single
// array, told apart by their parameters.
void UISpriteBase::DefineClass(ro2ded::ClassBuilder<UISpriteBase>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISpriteBase")
        .Parent<UIWidget>()
        .Abstract()
        // The drawing style is stored (and copied) through SerializeField;
        // the texture rectangles are worked out again.
        .Field("drawMode", &UISpriteBase::drawMode, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("fillShape", &UISpriteBase::fillShape, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("fillAmount", &UISpriteBase::fillAmount, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        // A stored fill amount is clamped as the setter clamps it.
        .StoredRule({0, 1, 1, true})
        .Field("fillReversed", &UISpriteBase::fillReversed, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mirror", &UISpriteBase::mirror, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("useGradient", &UISpriteBase::useGradient)
        .Field("topTint", &UISpriteBase::topTint)
        .Field("bottomTint", &UISpriteBase::bottomTint)
        .Field("innerTexRect", &UISpriteBase::innerTexRect, ro2ded::kFieldPrivate)
        .Field("outerTexRect", &UISpriteBase::outerTexRect, ro2ded::kFieldPrivate)
        .Field("centerMode", &UISpriteBase::centerMode)
        .Field("leftMode", &UISpriteBase::leftMode)
        .Field("rightMode", &UISpriteBase::rightMode)
        .Field("bottomMode", &UISpriteBase::bottomMode)
        .Field("topMode", &UISpriteBase::topMode)
        .Override(minWidthSlot, &UISpriteBase::BaseMinWidth)
        .Override(minHeightSlot, &UISpriteBase::BaseMinHeight)
        .Virtual("get_drawMode", getDrawModeSlot, &UISpriteBase::BaseGetDrawMode)
        .Virtual("set_drawMode", setDrawModeSlot, &UISpriteBase::BaseSetDrawMode)
        .Virtual("get_premultipliedAlpha", premultipliedAlphaSlot, &UISpriteBase::BasePremultipliedAlpha)
        .Virtual("get_pixelSize", pixelSizeSlot, &UISpriteBase::BasePixelSize)
        .Method("get_mirror", &UISpriteBase::get_mirror)
        .Method("set_mirror", &UISpriteBase::set_mirror)
        .Method("get_fillShape", &UISpriteBase::get_fillShape)
        .Method("set_fillShape", &UISpriteBase::set_fillShape)
        .Method("get_fillAmount", &UISpriteBase::get_fillAmount)
        .Method("set_fillAmount", &UISpriteBase::set_fillAmount)
        .Method("get_fillReversed", &UISpriteBase::get_fillReversed)
        .Method("set_fillReversed", &UISpriteBase::set_fillReversed)
        .Method("get_hasBorder", &UISpriteBase::get_hasBorder)
        .Method("get_drawnTexRect", &UISpriteBase::get_drawnTexRect)
        .Method("get_vertexColour", &UISpriteBase::get_vertexColour)
        .Method("Fill", &UISpriteBase::Fill)
        .Method("AddQuad", &UISpriteBase::AddQuad)
        .Method("CutRadial", &UISpriteBase::CutRadial)
        .Method("CutRadial", &UISpriteBase::CutRadialArray);
}
