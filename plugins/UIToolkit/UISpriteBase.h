#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "plugins/UIToolkit/UIWidget.h"

enum class UISpriteBaseDrawMode : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
    PerPart = 4,
};
void DefineClass(ro2ded::ClassBuilder<UISpriteBaseDrawMode>& c);

enum class UISpriteBaseFillShape : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};
void DefineClass(ro2ded::ClassBuilder<UISpriteBaseFillShape>& c);

enum class UISpriteBaseMirror : int32_t
{
    None = 0,
    MirrorX = 1,
    MirrorY = 2,
    MirrorXY = 3,
};
void DefineClass(ro2ded::ClassBuilder<UISpriteBaseMirror>& c);

enum class UISpriteBasePartMode : int32_t
{
    Hidden = 0,
    Sliced = 1,
    Tiled = 2,
};
void DefineClass(ro2ded::ClassBuilder<UISpriteBasePartMode>& c);

// The base of widgets that draw a rectangle of a texture: the drawing
// settings and the fills that turn the widget rectangle, the sprite's outer
// and inner texture rectangles and its border into quads. Subclasses supply
// the rectangle, texture, border and pixel size.
struct UISpriteBase : UIWidget
{
    typedef UISpriteBaseDrawMode DrawMode;
    typedef UISpriteBaseFillShape FillShape;
    typedef UISpriteBaseMirror Mirror;
    typedef UISpriteBasePartMode PartMode;
    using Verts = GrowableList<DazazEngine::Vector3>;
    using Uvs = GrowableList<DazazEngine::Vector2>;
    using Cols = GrowableList<DazazEngine::Color>;

    DrawMode drawMode = DrawMode::Simple;
    FillShape fillShape = FillShape::Radial360;
    float fillAmount = 1.0f;
    bool fillReversed = false;
    Mirror mirror = Mirror::None;
    bool useGradient = false;
    DazazEngine::Color topTint{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color bottomTint{0.7f, 0.7f, 0.7f, 1.0f};
    DazazEngine::Rect innerTexRect{0.0f, 0.0f, 0.0f, 0.0f};
    DazazEngine::Rect outerTexRect{0.0f, 0.0f, 0.0f, 0.0f};
    PartMode centerMode = PartMode::Sliced;
    PartMode leftMode = PartMode::Sliced;
    PartMode rightMode = PartMode::Sliced;
    PartMode bottomMode = PartMode::Sliced;
    PartMode topMode = PartMode::Sliced;

    // Shared by every sprite widget; fills run one after another on the
    // main thread.
    static inline System::ArrayOf<DazazEngine::Vector2>* tempPositions = nullptr;
    static inline System::ArrayOf<DazazEngine::Vector2>* tempUVs = nullptr;
    static void EnsureScratch();

    // Virtual getters defined here.
    static inline ro2ded::VirtualSlot<DrawMode()> getDrawModeSlot;
    DrawMode get_drawMode() { return getDrawModeSlot(this); }
    DrawMode BaseGetDrawMode() { return drawMode; }
    static inline ro2ded::VirtualSlot<void(DrawMode)> setDrawModeSlot;
    void set_drawMode(DrawMode value) { setDrawModeSlot(this, value); }
    void BaseSetDrawMode(DrawMode value);
    static inline ro2ded::VirtualSlot<bool()> premultipliedAlphaSlot;
    bool get_premultipliedAlpha() { return premultipliedAlphaSlot(this); }
    bool BasePremultipliedAlpha() { return false; }
    static inline ro2ded::VirtualSlot<float()> pixelSizeSlot;
    float get_pixelSize() { return pixelSizeSlot(this); }
    float BasePixelSize() { return 1.0f; }

    Mirror get_mirror() { return mirror; }
    void set_mirror(Mirror value);
    FillShape get_fillShape() { return fillShape; }
    void set_fillShape(FillShape value);
    float get_fillAmount() { return fillAmount; }
    void set_fillAmount(float value);
    bool get_fillReversed() { return fillReversed; }
    void set_fillReversed(bool value);
    // Overrides of the widget's minimum sizes.
    int32_t BaseMinWidth();
    int32_t BaseMinHeight();
    bool get_hasBorder();
    DazazEngine::Vector4 get_drawnTexRect();
    DazazEngine::Color get_vertexColour();

    void Fill(Verts* verts, Uvs* uvs, Cols* cols, DazazEngine::Rect outer, DazazEngine::Rect inner);
    void FillSimple(Verts* verts, Uvs* uvs, Cols* cols);
    void FillSliced(Verts* verts, Uvs* uvs, Cols* cols);
    void FillTiled(Verts* verts, Uvs* uvs, Cols* cols);
    void FillPartial(Verts* verts, Uvs* uvs, Cols* cols);
    void FillPerPart(Verts* verts, Uvs* uvs, Cols* cols);
    void AddTintedColour(Cols* cols, DazazEngine::Color c, int32_t row);
    static void AddQuad(Verts* verts, Uvs* uvs, Cols* cols, float x0, float x1, float y0, float y1, float s0, float s1,
                        float t0, float t1, DazazEngine::Color colour);
    static bool CutRadial(System::ArrayOf<DazazEngine::Vector2>* positions, System::ArrayOf<DazazEngine::Vector2>* uvs,
                          float fill, bool invert, int32_t corner);
    static void CutRadialArray(System::ArrayOf<DazazEngine::Vector2>* p, float cs, float sn, bool invert,
                               int32_t corner);

    // Helpers of the subclasses. Whether a shader expects premultiplied
    // colours (its name holds the marker); the default sprite shader, looked
    // up by name; the rectangle (x0, y0)-(x1, y1) less border allowances
    // (bw, bh) narrowed to the drawn region; and the fill of a pixel
    // rectangle of a texture of (tw, th) pixels with a border in pixels, the
    // post-fill callback included.
    static bool IsPremultipliedShader(DazazEngine::Shader* shader);
    static DazazEngine::Shader* FindDefaultShader();
    DazazEngine::Vector4 InDrawRegion(float x0, float y0, float x1, float y1, float bw, float bh);
    void FillPixelRect(Verts* verts, Uvs* uvs, Cols* cols, DazazEngine::Rect outer, DazazEngine::Vector4 border,
                       float tw, float th);

    static void DefineClass(ro2ded::ClassBuilder<UISpriteBase>& c);

private:
    // The tile size in widget units, or (0, 0) without a main texture.
    DazazEngine::Vector2 TileSize();
    // The nine-slice grid lines into the scratch arrays (b: scaled border).
    void BuildSliceGrid(DazazEngine::Vector4 b);
    void AddScratchQuad(Verts* verts, Uvs* uvs, Cols* cols, int32_t x, int32_t y, DazazEngine::Color c, bool tint);
    void TileCell(Verts* verts, Uvs* uvs, Cols* cols, int32_t x, int32_t y, DazazEngine::Vector2 tile, bool alongX,
                  bool alongY, DazazEngine::Color c);
};
