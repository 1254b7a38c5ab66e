/*
 * Turns a sprite into the vertices of a UI image and answers layout, material and hit-test queries
 * about it. The setters store a value and mark the graphic dirty only when it changed; a later
 * mesh pass reaches OnPopulateMeshHelperImpl, which picks one of four generators by draw type. All
 * of these paths read the sprite through get_activeSprite and scale its pixels by
 * get_pixelsPerUnit, and HasDrawableSprite must have accepted that scale before mesh or layout
 * code divides by it. The sliced and filled generators work in static four-element arrays shared
 * by all images, so the contents mean nothing after the call that filled them. DefineClass at the
 * end registers the members and interface slots by name with the scripting runtime.
 */
#include "managed/engine/UI/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Material.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Texture.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
// Shared by all images and fetched on first need by get_defaultETC1GraphicMaterial.
Material* Image::s_ETC1DefaultMaterial = nullptr;
// Scratch space for one mesh build at a time. GenerateSlicedSprite fills the first two arrays and
// GenerateFilledSprite the last two, and each writes all four elements before it reads them. Two
// builds running at once would overwrite each other's points.
System::ArrayOf<Vector2>* Image::s_VertScratch = nullptr;
System::ArrayOf<Vector2>* Image::s_UVScratch = nullptr;
System::ArrayOf<Vector3>* Image::s_Xy = nullptr;
System::ArrayOf<Vector3>* Image::s_Uv = nullptr;

namespace image_detail
{
// Goes through the engine's own conversion to bool instead of a pointer comparison, because a
// destroyed engine object can still have a non-null pointer.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// A NaN fails both comparisons and comes back unchanged, so callers have to sort it out first, as
// set_fillAmount and OnAfterDeserializeImpl do.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// The weight is clamped, so the result stays between a and b and never extrapolates: Lerp(10, 20,
// 1.5) is 20.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

// Gives the position of value between a and b as 0..1, so InverseLerp(10, 30, 15) is 0.25. An
// empty range answers 0 instead of dividing by zero.
float InverseLerp(float a, float b, float value)
{
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Uses floor and not a truncating remainder, so negative input also lands in 0..length:
// Repeat(250, 100) is 50 and Repeat(-30, 100) is 70. The length must not be zero; MapCoordinate
// tests it before the call.
float Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}

// A tile count from a double: NaN and negatives give 0, values past the
// 32-bit range stop there (their vertex count fails the limit anyway).
int64_t TileCount(double value)
{
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // takes this exit.
    if (!(value > 0.0))
        return 0;
    // The range test comes before the cast because converting a double that does not fit the
    // integer type is undefined in C++. The fraction is cut off, so callers apply ceil or floor
    // first.
    return value >= 2147483647.0 ? 2147483647 : int64_t(value);
}

// Lets one loop handle both axes of a border: index i is the lower side (x left, y bottom) and i +
// 2 the upper side of the same axis (z right, w top).
float AxisOf(Vector4 v, int32_t i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
}

// The highest tile count whose mesh stays below the vertex helper's limit
// (4 vertices per tile, the limit itself refused).
constexpr double kTileBudget = (VertexHelper::kMaxVertexCount - 4) / 4.0;
// The same for the two border strips of a mesh without its centre.
constexpr double kStripBudget = (VertexHelper::kMaxVertexCount - 8) / 4.0 - 6.0;

// Reached from each mesh build that exceeds the limit, not just once per image, so an image that
// is rebuilt often repeats the message. The image goes along as the log entry's context.
void LogTooManyTiles(Image* image)
{
    const std::string message = "Image \"" + image->get_name()->ToUtf8() +
                                "\" needs more tiles than one mesh holds: its tiles are made larger. A sprite "
                                "without borders or packing, on a repeating texture, tiles without this limit.";
    Debug::DebugLogErrorWithContext(System::String::New(message.c_str()), image);
}

// Factory handed to the class builder in DefineClass, which needs a function that creates the
// attribute object.
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Image"));
}

// A NaN cannot be clamped: the setter reports it and keeps its value.
// Infinities clamp like any other number.
bool Clampable(Image* image, const char* member, float value)
{
    return !std::isnan(value) || LayoutValueIsFinite(image, member, value);
}
} // namespace image_detail

Image::Image()
{
    // The first image constructed allocates the scratch arrays for all of them. The one null test
    // stands for all four, so they have to be created together. Four elements cover the four grid
    // lines per axis of a sliced sprite and the four corners of a filled quad.
    if (s_VertScratch == nullptr)
    {
        s_VertScratch = System::ArrayOf<Vector2>::New(4);
        s_UVScratch = System::ArrayOf<Vector2>::New(4);
        s_Xy = System::ArrayOf<Vector3>::New(4);
        s_Uv = System::ArrayOf<Vector3>::New(4);
    }
    set_useLegacyMeshGeneration(false);
}

// The sprite feeds the mesh, the texture, the material choice and the preferred size, so a change
// marks everything dirty and not just the vertices.
void Image::set_sprite(Sprite* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_Sprite, value))
        SetAllDirty();
}

// The override hides m_Sprite without changing it; setting it back to null makes get_activeSprite
// return m_Sprite again.
void Image::set_overrideSprite(Sprite* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_OverrideSprite, value))
        SetAllDirty();
}

// A destroyed sprite counts as none (engine-object equality), so the mesh
// and size code below never asks a dead sprite for its data.
Sprite* Image::get_activeSprite()
{
    // The override wins as long as it is alive. If it is destroyed later, the image falls back to
    // m_Sprite without any setter being called.
    if (image_detail::Alive(m_OverrideSprite))
        return m_OverrideSprite;
    return image_detail::Alive(m_Sprite) ? m_Sprite : nullptr;
}

void Image::set_type(Type value)
{
    if (PropertySetter::SetValueIfChanged(&m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (PropertySetter::SetValueIfChanged(&m_PreserveAspect, value))
        SetVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (PropertySetter::SetValueIfChanged(&m_FillCenter, value))
        SetVerticesDirty();
}

// Callers that set both method and origin must set the method first, since a change of method
// discards the origin.
void Image::set_fillMethod(FillMethod value)
{
    if (PropertySetter::SetValueIfChanged(&m_FillMethod, value))
    {
        SetVerticesDirty();
        // The meaning of an origin depends on the method: 3 names a corner for Radial90 but no
        // side for Horizontal, which has only 0 and 1. Starting again at 0 gives a value that each
        // method understands.
        m_FillOrigin = 0;
    }
}

void Image::set_fillAmount(float value)
{
    if (!image_detail::Clampable(this, "Image.fillAmount", value))
        return;
    // The clamped value is what gets compared and stored, so setting 5 on an image already at 1
    // changes nothing and triggers no rebuild.
    if (PropertySetter::SetValueIfChanged(&m_FillAmount, image_detail::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (PropertySetter::SetValueIfChanged(&m_FillClockwise, value))
        SetVerticesDirty();
}

// Accepts any integer. GenerateFilledSprite deals with values outside the method's range itself;
// only values loaded from storage are repaired, in OnAfterDeserializeImpl.
void Image::set_fillOrigin(int32_t value)
{
    if (PropertySetter::SetValueIfChanged(&m_FillOrigin, value))
        SetVerticesDirty();
}

bool Image::get_hasBorder()
{
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return false;
    const Vector4 v = sprite->get_border();
    // The sum of squares is above zero as soon as one side has a border, so a sprite with only a
    // left border still counts as bordered.
    return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w > 0.0f;
}

// Gives the number of sprite pixels per canvas unit, which the other methods divide pixel sizes
// by. A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 pixels
// cover 32 units. Either side falls back to 100 when its object is missing. The result may be
// zero, infinite or NaN if the stored values are, hence the tests in HasDrawableSprite and
// SetNativeSizeImpl.
float Image::get_pixelsPerUnit()
{
    float spritePixelsPerUnit = 100.0f;
    if (image_detail::Alive(get_activeSprite()))
        spritePixelsPerUnit = get_activeSprite()->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100.0f;
    if (image_detail::Alive(get_canvas()))
        referencePixelsPerUnit = get_canvas()->get_referencePixelsPerUnit();
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

// A sprite of no size, or a scale that is zero or undefined, gives no
// geometry: its sizes would divide by zero.
bool Image::HasDrawableSprite()
{
    // The active sprite is used without a null test: both callers rule out a missing sprite before
    // they call.
    Sprite* sprite = get_activeSprite();
    const Rect r = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    // Sizes are rounded as in GetDrawingDimensions, which divides by the rounded values, so a
    // sprite 0.4 pixels wide counts as having no width. The comparison with zero alone would let
    // an infinite scale through, so isfinite is tested as well.
    return std::nearbyint(r.m_Width) > 0.0f && std::nearbyint(r.m_Height) > 0.0f && std::isfinite(ppu) && ppu > 0.0f;
}

Material* Image::get_defaultETC1GraphicMaterial()
{
    // Tests for a live object and not only for null, so the material is fetched again if the
    // cached one has been destroyed.
    if (!image_detail::Alive(s_ETC1DefaultMaterial))
        s_ETC1DefaultMaterial = Canvas::GetETC1SupportedCanvasMaterial();
    return s_ETC1DefaultMaterial;
}

// The texture comes from the sprite if there is one, then from the material's main texture, then
// from the shared white texture, which lets a plain image without a sprite show its colour.
Texture* Image::get_mainTextureImpl()
{
    if (Sprite* sprite = get_activeSprite())
        return sprite->get_texture();
    Material* material = get_material();
    if (image_detail::Alive(material) && image_detail::Alive(material->MaterialGetMainTexture()))
        return material->MaterialGetMainTexture();
    return s_WhiteTexture;
}

// A material assigned to the image wins over all else, even for a sprite with a separate alpha
// texture; such a sprite only changes which default material is chosen.
Material* Image::get_materialImpl()
{
    if (image_detail::Alive(m_Material))
        return m_Material;
    Sprite* sprite = get_activeSprite();
    if (image_detail::Alive(sprite) && sprite->get_associatedAlphaSplitTexture() != nullptr)
        return get_defaultETC1GraphicMaterial();
    return get_defaultMaterial();
}

void Image::SetNativeSizeImpl()
{
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return;
    const Rect r = sprite->get_rect();
    // A sprite of (next to) no pixels per unit for its canvas has no native
    // size: dividing by it would make the size infinite.
    const float ppu = get_pixelsPerUnit();
    // These divisions may give infinity or NaN. They are done before the test so that the test can
    // judge the results themselves: a tiny but positive scale can still overflow the size.
    const float w = r.m_Width / ppu;
    const float h = r.m_Height / ppu;
    // The negation around the whole condition makes a NaN scale or size fail as well.
    if (!(ppu > 0.0f && std::isfinite(w) && std::isfinite(h)))
    {
        Debug::DebugLogWarningWithContext(
            System::String::New("Image.SetNativeSize: the sprite's pixels per unit give a scale of " +
                                std::to_string(ppu) + ", which gives no finite size; the size is kept"),
            this);
        // Returns before the anchors are touched, so a refused call leaves the whole layout as it
        // was.
        return;
    }
    RectTransform* rect = get_rectTransform();
    // sizeDelta is measured relative to the distance between the anchors. Collapsing them to one
    // point first makes the next line set the size itself: a 64 by 32 sprite at a scale of 0.5
    // becomes 128 by 64.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
    SetAllDirty();
}

void Image::OnPopulateMeshHelperImpl(VertexHelper* toFill)
{
    // This test has to stay ahead of HasDrawableSprite, which uses the sprite unchecked. Without a
    // sprite the base class draws its plain graphic.
    if (get_activeSprite() == nullptr)
    {
        Graphic::OnPopulateMeshHelperImpl(toFill);
        return;
    }
    if (!HasDrawableSprite())
    {
        // Clearing makes the image draw nothing; returning without it would leave whatever the
        // helper already held.
        toFill->Clear();
        return;
    }
    switch (m_Type)
    {
    case Type::Simple:
        // Only the simple and filled types honour m_PreserveAspect. Sliced and tiled images fill
        // the whole rect, since their borders keep their size while the centre stretches or
        // repeats.
        GenerateSimpleSprite(toFill, m_PreserveAspect);
        break;
    case Type::Sliced:
        GenerateSlicedSprite(toFill);
        break;
    case Type::Tiled:
        GenerateTiledSprite(toFill);
        break;
    case Type::Filled:
        GenerateFilledSprite(toFill, m_PreserveAspect);
        break;
    // set_type does not check its argument, so a number outside the enum can arrive here; it gives
    // an empty mesh.
    default:
        toFill->Clear();
        break;
    }
}

void Image::UpdateMaterialImpl()
{
    Graphic::UpdateMaterialImpl();
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
    {
        // Without a sprite there is no separate alpha texture, so one set for an earlier sprite
        // must not stay on the renderer.
        get_canvasRenderer()->SetAlphaTexture(nullptr);
        return;
    }
    if (Texture2D* alphaTexture = sprite->get_associatedAlphaSplitTexture())
        get_canvasRenderer()->SetAlphaTexture(alphaTexture);
}

// The value is not clamped, because both outer ranges have a meaning in
// IsRaycastLocationValidImpl: zero or less accepts each point and anything above 1 refuses each
// point. Nothing is marked dirty, as the threshold does not affect what is drawn.
void Image::set_alphaHitTestMinimumThreshold(float value)
{
    if (image_detail::Clampable(this, "Image.alphaHitTestMinimumThreshold", value))
        m_AlphaHitTestMinimumThreshold = value;
}

// An inverted view of the same field with no storage of its own: an event threshold of 0.25 is
// kept as a minimum alpha of 0.75, and the later of the two setters wins.
void Image::set_eventAlphaThreshold(float value)
{
    if (image_detail::Clampable(this, "Image.eventAlphaThreshold", value))
        m_AlphaHitTestMinimumThreshold = 1.0f - value;
}

// The draw type and fill method are checked first: the origin's repair
// depends on the method.
void Image::OnAfterDeserializeImpl()
{
    RepairStoredSettings();
    RepairStoredLayoutEnum(this, "m_Type", m_Type, Type::Simple, Type::Filled);
    RepairStoredLayoutEnum(this, "m_FillMethod", m_FillMethod, FillMethod::Horizontal, FillMethod::Radial360,
                           FillMethod::Radial360);
    // Has to run before the clamp at the end, which would let a NaN pass through.
    if (std::isnan(m_FillAmount))
    {
        // The report needs the native object; when there is none the value is still repaired, just
        // without a message.
        if (::Object* native = GetCachedNativePtr(this))
            ReportStoredValue(*native, "m_FillAmount", "nan is not a number; 1 is used");
        m_FillAmount = 1.0f;
    }
    // Horizontal and Vertical know the origins 0 and 1, the radial methods 0 to 3. A stored 2
    // therefore becomes 0 under Vertical but is kept under Radial180.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    // Out-of-range numbers are pulled in without a report: a stored 1.7 becomes 1.
    m_FillAmount = image_detail::Clamp01(m_FillAmount);
}

float Image::PreferredSize(int32_t axis)
{
    Sprite* sprite = get_activeSprite();
    // A preferred size of 0 stands for no sprite as well as for one that cannot be drawn. The test
    // also keeps a zero or undefined scale out of the divisions below.
    if (sprite == nullptr || !HasDrawableSprite())
        return 0.0f;
    // Sliced and tiled sprites can stretch or repeat their centre, so they ask only for the
    // sprite's minimum size; the other types ask for its full size.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
    {
        const Vector2 minSize = Sprites::DataUtility::GetMinSize(sprite);
        return (axis == 0 ? minSize.x : minSize.y) / get_pixelsPerUnit();
    }
    const Rect r = sprite->get_rect();
    return (axis == 0 ? r.m_Width : r.m_Height) / get_pixelsPerUnit();
}

float Image::get_preferredWidthImpl()
{
    return PreferredSize(0);
}

float Image::get_preferredHeightImpl()
{
    return PreferredSize(1);
}

bool Image::IsRaycastLocationValidImpl(Vector2 screenPoint, Camera* eventCamera)
{
    using namespace image_detail;
    // The default-like case of no threshold is settled first, before any texture is read, so the
    // texture need not be readable for it.
    if (m_AlphaHitTestMinimumThreshold <= 0.0f)
        return true;
    // Alpha does not exceed 1, so no pixel could reach such a threshold.
    if (m_AlphaHitTestMinimumThreshold > 1.0f)
        return false;
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return true;
    Vector2 local{};
    if (!RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint,
                                                                                      eventCamera, local))
        return false;
    const Rect rect = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is measured from the pivot. Adding the pivot's share of the size moves the
    // origin to the lower left corner: with a pivot of 0.5 and a width of 200, a point at -100
    // becomes 0. MapCoordinate expects it in this form.
    local.x += pivot.x * rect.m_Width;
    local.y += pivot.y * rect.m_Height;
    local = MapCoordinate(local, rect);
    const Rect t = sprite->get_textureRect();
    Texture2D* texture = ro2ded::NullCheck(sprite->get_texture());
    // Turns the sprite pixel into a position within the whole texture, held inside the sprite's
    // own area by Lerp's clamp. With an area starting at 64 and 32 wide in a 256 wide texture,
    // pixel 8 gives 72 / 256 = 0.28125.
    const float u = Lerp(t.m_XMin, t.m_XMin + t.m_Width, local.x / t.m_Width) / float(texture->get_width());
    const float v = Lerp(t.m_YMin, t.m_YMin + t.m_Height, local.y / t.m_Height) / float(texture->get_height());
    try
    {
        // A pixel whose alpha equals the threshold still counts as a hit.
        return texture->GetPixelBilinear(u, v).a >= m_AlphaHitTestMinimumThreshold;
    }
    catch (const ro2ded::ManagedException& e)
    {
        auto* engineError = e.As<DazazEngine::DazazException>();
        // Only the engine's own exception is turned into a log entry; any other, such as the one
        // from a failed null check, goes on unchanged to the caller.
        if (engineError == nullptr)
            throw;
        System::String* message = engineError->get_Message();
        const std::string text = "The image's alpha hit test cannot read its sprite's texture (" +
                                 (message != nullptr ? message->ToUtf8() : std::string()) +
                                 "); the point counts as a hit. Make the texture readable and unpacked.";
        Debug::DebugLogErrorWithContext(System::String::New(text.c_str()), this);
        // Counting the point as a hit keeps the image clickable over its whole rect when its
        // pixels cannot be read.
        return true;
    }
}

// Converts a point measured from the rect's lower left corner into sprite pixels, undoing what the
// generator for the current type does to the sprite. The active sprite must exist, which the one
// caller here has checked.
Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    using namespace image_detail;
    const Rect spriteRect = get_activeSprite()->get_rect();
    // The whole sprite is stretched over the rect, so the point scales in proportion: 50 in a 200
    // wide rect is pixel 16 of a 64 wide sprite.
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2{local.x * spriteRect.m_Width / rect.m_Width, local.y * spriteRect.m_Height / rect.m_Height};
    const Vector4 border = get_activeSprite()->get_border();
    const float ppu = get_pixelsPerUnit();
    // The raw border in pixels is kept beside the adjusted one in rect units: the adjusted one
    // tells which zone the point is in, the raw one where that zone lies in the sprite.
    const Vector4 adjusted =
        GetAdjustedBorders(Vector4{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, rect);
    float point[2] = {local.x, local.y};
    for (int32_t i = 0; i < 2; ++i)
    {
        const float r = i == 0 ? rect.m_Width : rect.m_Height;
        const float s = i == 0 ? spriteRect.m_Width : spriteRect.m_Height;
        const float b0 = AxisOf(border, i), b1 = AxisOf(border, i + 2);
        const float a0 = AxisOf(adjusted, i), a1 = AxisOf(adjusted, i + 2);
        float& p = point[i];
        // Inside the lower border strip the point is already the distance from the sprite's lower
        // edge and is kept.
        if (p <= a0)
            continue;
        if (r - p <= a1)
        {
            // Keeps the distance to the upper edge: in a 200 wide rect with a 64 wide sprite, 195
            // becomes 195 - 136 = 59, which is 5 from the end in both.
            p -= r - s;
            continue;
        }
        // The centre is stretched, so its relative position carries over. With borders of 10, a
        // rect of 200 and a sprite of 64, point 100 lies halfway between 10 and 190 and maps to
        // 32, halfway between 10 and 54.
        if (m_Type == Type::Sliced)
            p = Lerp(b0, s - b1, InverseLerp(a0, r - a1, p));
        else
        {
            // Borders that meet leave no centre to repeat: the seam is read.
            const float centre = s - b0 - b1;
            // Counts from the end of the lower border and wraps at the centre's size: with the
            // same numbers the centre is 44, and point 100 gives Repeat(90, 44) + 10 = 12. An
            // empty centre must not reach Repeat, which would divide by zero.
            p = centre > 0.0f ? Repeat(p - a0, centre) + b0 : b0;
        }
    }
    return Vector2{point[0], point[1]};
}

// Returns the quad to draw as left, bottom, right, top in local units. Padding is taken as a
// fraction of the sprite and applied to the rect: a sprite 100 wide with 10 empty pixels on the
// left and 20 on the right covers 0.1 to 0.8, so a 200 wide rect starting at 0 is drawn from 20 to
// 160.
Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    Sprite* sprite = get_activeSprite();
    Vector4 padding = sprite == nullptr ? Vector4{0, 0, 0, 0} : Sprites::DataUtility::GetPadding(sprite);
    Vector2 size{0, 0};
    if (sprite != nullptr)
    {
        const Rect r = sprite->get_rect();
        size = Vector2{r.m_Width, r.m_Height};
    }
    Rect r = GetPixelAdjustedRect();
    const float w = std::nearbyint(size.x), h = std::nearbyint(size.y);
    // A sprite that rounds to no pixels keeps its whole rect (no padding).
    const Vector4 v = w > 0.0f && h > 0.0f
                          ? Vector4{padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h}
                          : Vector4{0, 0, 1, 1};
    // The aspect correction shrinks the rect first and the padding fractions are applied to the
    // result, so the padding keeps the sprite's proportions too.
    if (shouldPreserveAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.m_Width / r.m_Height;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        // A sprite relatively wider than the rect keeps the full width and loses height. For a 200
        // by 100 sprite in a 100 by 100 rect the ratios are 2 and 1, so the height becomes 50.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            // The pivot decides how the freed space is split: with a pivot of 0.5 and 50 units
            // freed, the bottom moves up by 25 and the image stays centred; with 0 it stays at the
            // bottom.
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return Vector4{r.m_XMin + r.m_Width * v.x, r.m_YMin + r.m_Height * v.y, r.m_XMin + r.m_Width * v.z,
                   r.m_YMin + r.m_Height * v.w};
}

// Takes a border already in rect units and fits it to the given rect. Both axes are handled
// separately, so borders can shrink in height and keep their width.
Vector4 Image::GetAdjustedBorders(Vector4 border, Rect adjustedRect)
{
    const Rect original = get_rectTransform()->get_rect();
    float b[4] = {border.x, border.y, border.z, border.w};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float originalSize = axis == 0 ? original.m_Width : original.m_Height;
        const float adjustedSize = axis == 0 ? adjustedRect.m_Width : adjustedRect.m_Height;
        // Pixel adjustment may have changed the rect's size slightly; the borders follow by the
        // same ratio to stay in step with it. A rect of no size has no ratio and is left out.
        if (originalSize != 0.0f)
        {
            const float ratio = adjustedSize / originalSize;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
        const float combined = b[axis] + b[axis + 2];
        // Borders that do not fit together are scaled down until they just meet: 30 + 30 in a
        // width of 40 gives a ratio of 2/3 and 20 + 20. Without this the inner grid lines would
        // cross and the quads overlap. The test against zero prevents a division by zero when a
        // negative size meets an empty border.
        if (adjustedSize < combined && combined != 0.0f)
        {
            const float ratio = adjustedSize / combined;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
    }
    return Vector4{b[0], b[1], b[2], b[3]};
}

// Takes four free corner points, as the radial fill needs, where the other overload takes an
// axis-aligned rectangle. The points must go round the outline in order, because both triangles
// share the diagonal from the first to the third.
void Image::AddQuad(VertexHelper* vertexHelper, System::ArrayOf<Vector3>* quadPositions, Color32 color,
                    System::ArrayOf<Vector3>* quadUVs)
{
    // Read before any vertex is added, so that the triangle indices refer to this quad and not to
    // those already in the helper.
    const int32_t start = vertexHelper->get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
        vertexHelper->AddVert(quadPositions->At(i), color, Vector2{quadUVs->At(i).x, quadUVs->At(i).y});
    vertexHelper->AddTriangle(start, start + 1, start + 2);
    vertexHelper->AddTriangle(start + 2, start + 3, start);
}

void Image::AddQuad(VertexHelper* vertexHelper, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                    Vector2 uvMax)
{
    // The corners go in as lower left, upper left, upper right, lower right, giving both overloads
    // the same winding.
    const int32_t start = vertexHelper->get_currentVertCount();
    vertexHelper->AddVert(Vector3{posMin.x, posMin.y, 0}, color, Vector2{uvMin.x, uvMin.y});
    vertexHelper->AddVert(Vector3{posMin.x, posMax.y, 0}, color, Vector2{uvMin.x, uvMax.y});
    vertexHelper->AddVert(Vector3{posMax.x, posMax.y, 0}, color, Vector2{uvMax.x, uvMax.y});
    vertexHelper->AddVert(Vector3{posMax.x, posMin.y, 0}, color, Vector2{uvMax.x, uvMin.y});
    vertexHelper->AddTriangle(start, start + 1, start + 2);
    vertexHelper->AddTriangle(start + 2, start + 3, start);
}

void Image::GenerateSimpleSprite(VertexHelper* vh, bool preserveAspect)
{
    const Vector4 v = GetDrawingDimensions(preserveAspect);
    Sprite* sprite = get_activeSprite();
    const Vector4 uv = sprite != nullptr ? Sprites::DataUtility::GetOuterUV(sprite) : Vector4{0, 0, 0, 0};
    const Color32 color32 = Color32::FromColor(get_color());
    // Has to come before the vertices: the triangles below use the fixed indices 0 to 3, which are
    // right only in an empty helper.
    vh->Clear();
    vh->AddVert(Vector3{v.x, v.y, 0}, color32, Vector2{uv.x, uv.y});
    vh->AddVert(Vector3{v.x, v.w, 0}, color32, Vector2{uv.x, uv.w});
    vh->AddVert(Vector3{v.z, v.w, 0}, color32, Vector2{uv.z, uv.w});
    vh->AddVert(Vector3{v.z, v.y, 0}, color32, Vector2{uv.z, uv.y});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

void Image::GenerateSlicedSprite(VertexHelper* toFill)
{
    // Without borders there is nothing to slice, so the sprite is drawn as one stretched quad; the
    // aspect setting is left out, as for any sliced image.
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(toFill, false);
        return;
    }
    Sprite* sprite = get_activeSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    const Vector4 border = sprite->get_border();
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    const Vector4 adjusted =
        GetAdjustedBorders(Vector4{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, rect);
    padding = Vector4{padding.x / ppu, padding.y / ppu, padding.z / ppu, padding.w / ppu};

    // Each element holds the x of a vertical grid line and the y of a horizontal one, not a point
    // of the mesh. The loops below combine the x of one element with the y of another.
    Vector2* vert = s_VertScratch->Data();
    Vector2* uv = s_UVScratch->Data();
    vert[0] = Vector2{padding.x, padding.y};
    vert[3] = Vector2{rect.m_Width - padding.z, rect.m_Height - padding.w};
    vert[1] = Vector2{adjusted.x, adjusted.y};
    vert[2] = Vector2{rect.m_Width - adjusted.z, rect.m_Height - adjusted.w};
    for (int32_t i = 0; i < 4; ++i)
    {
        // The lines were measured from the rect's corner; this moves them into local space, where
        // the rect may start anywhere.
        vert[i].x += rect.m_XMin;
        vert[i].y += rect.m_YMin;
    }
    uv[0] = Vector2{outer.x, outer.y};
    uv[1] = Vector2{inner.x, inner.y};
    uv[2] = Vector2{inner.z, inner.w};
    uv[3] = Vector2{outer.z, outer.w};

    toFill->Clear();
    for (int32_t x = 0; x < 3; ++x)
    {
        const int32_t x2 = x + 1;
        for (int32_t y = 0; y < 3; ++y)
        {
            // The cell between both pairs of inner lines is the centre. Leaving it out gives a
            // frame of eight quads instead of nine.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            const int32_t y2 = y + 1;
            AddQuad(toFill, Vector2{vert[x].x, vert[y].y}, Vector2{vert[x2].x, vert[y2].y},
                    Color32::FromColor(get_color()), Vector2{uv[x].x, uv[y].y}, Vector2{uv[x2].x, uv[y2].y});
        }
    }
}

void Image::GenerateTiledSprite(VertexHelper* toFill)
{
    using namespace image_detail;
    Sprite* sprite = get_activeSprite();
    Vector4 outer{0, 0, 0, 0}, inner{0, 0, 0, 0}, border{0, 0, 0, 0};
    Vector2 spriteSize{100, 100};
    if (sprite != nullptr)
    {
        outer = Sprites::DataUtility::GetOuterUV(sprite);
        inner = Sprites::DataUtility::GetInnerUV(sprite);
        border = sprite->get_border();
        const Rect r = sprite->get_rect();
        spriteSize = Vector2{r.m_Width, r.m_Height};
    }
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // The repeated piece is the sprite without its borders. This has to use the raw border, before
    // the variable is overwritten two lines further down with the one fitted to the rect;
    // otherwise a small rect would change the tile size.
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    border = GetAdjustedBorders(Vector4{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, rect);

    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    // The centre, between the fitted borders, is the part that gets tiled. The values count from
    // the rect's corner; its position is added when the quads are emitted.
    const float xMin = border.x, xMax = rect.m_Width - border.z;
    const float yMin = border.y, yMax = rect.m_Height - border.w;
    toFill->Clear();
    Vector2 clipped = uvMax;
    // Borders that take up the whole sprite leave no tile, so one tile spans the whole centre. If
    // the centre is empty too, the division further down gives NaN and TileCount turns it into 0
    // tiles.
    if (tileWidth <= 0)
        tileWidth = xMax - xMin;
    if (tileHeight <= 0)
        tileHeight = yMax - yMin;

    const bool hasBorder = get_hasBorder();
    // One quad per tile is needed when the texture coordinates cannot simply run past the edge:
    // with borders, with a sprite packed among others, or with a texture that does not repeat. The
    // remaining sprites get a single quad at the end.
    if (sprite != nullptr &&
        (hasBorder || sprite->get_packed() || ro2ded::NullCheck(sprite->get_texture())->get_wrapMode() != 0))
    {
        int64_t nTilesW = 0, nTilesH = 0;
        if (m_FillCenter)
        {
            // Rounding up counts the tile cut off at the edge: a centre of 250 with tiles of 100
            // takes 3.
            nTilesW = TileCount(std::ceil(double(xMax - xMin) / tileWidth));
            nTilesH = TileCount(std::ceil(double(yMax - yMin) / tileHeight));
            // Four vertices per tile, with two more columns and rows for the borders. It is
            // computed in double because each count can be as large as 2147483647 and the product
            // of the two could overflow an integer.
            const double vertexCount =
                hasBorder ? 4.0 * double(nTilesW + 2) * double(nTilesH + 2) : 4.0 * double(nTilesW) * double(nTilesH);
            if (vertexCount >= VertexHelper::kMaxVertexCount)
            {
                LogTooManyTiles(this);
                const double imageRatio =
                    hasBorder ? double(nTilesW + 2) / double(nTilesH + 2) : double(nTilesW) / double(nTilesH);
                double targetTilesW = std::sqrt(kTileBudget / imageRatio);
                double targetTilesH = targetTilesW * imageRatio;
                // The budget was shared out over the whole grid including the border columns and
                // rows, so those two are taken off again to leave the tiles of the centre.
                if (hasBorder)
                {
                    targetTilesW -= 2;
                    targetTilesH -= 2;
                }
                nTilesW = TileCount(std::floor(targetTilesW));
                nTilesH = TileCount(std::floor(targetTilesH));
                // A very uneven ratio leaves one target below the border's
                // two: that count stops at 0 while the border strips still
                // take 2, so the other one is cut to what is left.
                if (hasBorder && double(nTilesW + 2) * double(nTilesH + 2) > kTileBudget)
                {
                    // The reference lets the assignment change whichever count is larger. With the
                    // smaller at 0, its side still takes 2 rows or columns, so the larger becomes
                    // half the budget, rounded down, minus its own 2.
                    int64_t& larger = nTilesW > nTilesH ? nTilesW : nTilesH;
                    const int64_t smaller = nTilesW > nTilesH ? nTilesH : nTilesW;
                    larger = TileCount(std::floor(kTileBudget / double(smaller + 2)) - 2.0);
                }
                // The tiles grow so that the reduced number still covers the whole centre.
                tileWidth = float(double(xMax - xMin) / double(nTilesW));
                tileHeight = float(double(yMax - yMin) / double(nTilesH));
            }
        }
        else if (hasBorder)
        {
            nTilesW = TileCount(std::ceil(double(xMax - xMin) / tileWidth));
            nTilesH = TileCount(std::ceil(double(yMax - yMin) / tileHeight));
            // Each column of tiles adds a quad to the top and bottom strips and each row one to
            // the left and right strips, 8 vertices either way; the four corners add 16, which is
            // the 2.0. Ten columns and five rows make 8 * 17 = 136.
            const double vertexCount = 8.0 * (double(nTilesW) + double(nTilesH) + 2.0);
            if (vertexCount >= VertexHelper::kMaxVertexCount)
            {
                LogTooManyTiles(this);
                const double imageRatio = double(nTilesW) / double(nTilesH);
                const double targetTilesW = kStripBudget / (2.0 * (1.0 + imageRatio));
                const double targetTilesH = targetTilesW * imageRatio;
                nTilesW = TileCount(std::floor(targetTilesW));
                nTilesH = TileCount(std::floor(targetTilesH));
                tileWidth = float(double(xMax - xMin) / double(nTilesW));
                tileHeight = float(double(yMax - yMin) / double(nTilesH));
            }
        }

        const Color32 color = Color32::FromColor(get_color());
        // Gives the bottom and top of row j and shortens a row that passes the end of the centre.
        // It writes clipped.y only in that case and never sets it back, so each loop has to start
        // from a fresh clipped.
        auto rowSpan = [&](int64_t j, float& y1, float& y2)
        {
            y1 = yMin + float(j) * tileHeight;
            y2 = yMin + float(j + 1) * tileHeight;
            if (y2 > yMax)
            {
                // The texture is cut by the same share as the tile, so it is not squeezed. With
                // tiles of 100 and a centre of 250, row 2 runs from 200 to 300 and keeps half of
                // its texture height. This must be worked out before y2 is replaced, as the full
                // height is the divisor.
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
        };
        // The same for column i, with clipped.x as the value that stays changed after a cut.
        auto columnSpan = [&](int64_t i, float& x1, float& x2)
        {
            x1 = xMin + float(i) * tileWidth;
            x2 = xMin + float(i + 1) * tileWidth;
            if (x2 > xMax)
            {
                clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                x2 = xMax;
            }
        };
        const Vector2 offset{rect.m_XMin, rect.m_YMin};
        auto add = [&](float x0, float y0, float x1, float y1, Vector2 u0, Vector2 u1) {
            AddQuad(toFill, Vector2{x0 + offset.x, y0 + offset.y}, Vector2{x1 + offset.x, y1 + offset.y}, color, u0,
                    u1);
        };
        if (m_FillCenter)
        {
            for (int64_t j = 0; j < nTilesH; ++j)
            {
                float y1, y2;
                rowSpan(j, y1, y2);
                // The last column of the previous row may have left the cut value here, which
                // would then shrink the texture on each full tile of this row.
                clipped.x = uvMax.x;
                for (int64_t i = 0; i < nTilesW; ++i)
                {
                    float x1, x2;
                    columnSpan(i, x1, x2);
                    add(x1, y1, x2, y2, uvMin, clipped);
                }
            }
        }
        if (hasBorder)
        {
            // The centre loop may have left both parts cut, so the border strips start again from
            // the full tile.
            clipped = uvMax;
            for (int64_t j = 0; j < nTilesH; ++j)
            {
                float y1, y2;
                rowSpan(j, y1, y2);
                // The side strips repeat along y with the rows and take the full border width in
                // x, so their seams line up with the tiles of the centre.
                add(0, y1, xMin, y2, Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, clipped.y});
                add(xMax, y1, rect.m_Width, y2, Vector2{uvMax.x, uvMin.y}, Vector2{outer.z, clipped.y});
            }
            // Needed again for the columns after the row loop has used clipped.
            clipped = uvMax;
            for (int64_t i = 0; i < nTilesW; ++i)
            {
                float x1, x2;
                columnSpan(i, x1, x2);
                add(x1, 0, x2, yMin, Vector2{uvMin.x, outer.y}, Vector2{clipped.x, uvMin.y});
                add(x1, yMax, x2, rect.m_Height, Vector2{uvMin.x, uvMax.y}, Vector2{clipped.x, outer.w});
            }
            // The corners are drawn once each and are not repeated in either direction.
            add(0, 0, xMin, yMin, Vector2{outer.x, outer.y}, Vector2{uvMin.x, uvMin.y});
            add(xMax, 0, rect.m_Width, yMin, Vector2{uvMax.x, outer.y}, Vector2{outer.z, uvMin.y});
            add(0, yMax, xMin, rect.m_Height, Vector2{outer.x, uvMax.y}, Vector2{uvMin.x, outer.w});
            add(xMax, yMax, rect.m_Width, rect.m_Height, Vector2{uvMax.x, uvMax.y}, Vector2{outer.z, outer.w});
        }
        return;
    }
    // One quad is enough here, since the texture itself repeats: a centre of 250 with tiles of 100
    // gives a scale of 2.5, and coordinates from 0 to 1 then run to 2.5. The vertex count does not
    // depend on the number of tiles.
    const Vector2 uvScale{(xMax - xMin) / tileWidth, (yMax - yMin) / tileHeight};
    // This path has no borders, so without its centre the image draws nothing and the helper stays
    // empty.
    if (m_FillCenter)
        AddQuad(toFill, Vector2{xMin + rect.m_XMin, yMin + rect.m_YMin},
                Vector2{xMax + rect.m_XMin, yMax + rect.m_YMin}, Color32::FromColor(get_color()),
                Vector2{uvMin.x * uvScale.x, uvMin.y * uvScale.y}, Vector2{uvMax.x * uvScale.x, uvMax.y * uvScale.y});
}

void Image::GenerateFilledSprite(VertexHelper* toFill, bool preserveAspect)
{
    using namespace image_detail;
    // Clears ahead of the early returns below, so that an image with next to no fill ends up empty
    // and does not keep earlier geometry.
    toFill->Clear();
    if (m_FillAmount < 0.001f)
        return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    Sprite* sprite = get_activeSprite();
    const Vector4 outer = sprite != nullptr ? Sprites::DataUtility::GetOuterUV(sprite) : Vector4{0, 0, 0, 0};
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    // A straight fill cuts the quad and the texture coordinates by the same fraction, which
    // uncovers the sprite without squeezing it.
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Horizontal)
        {
            const float fill = (tx1 - tx0) * m_FillAmount;
            // Origin 1 keeps the right edge and moves the left one: from 0 to 200 with a fill of
            // 0.25 the quad starts at 150 and the texture at 0.75 of its width. Any other origin
            // fills from the left.
            if (m_FillOrigin == 1)
            {
                v.x = v.z - (v.z - v.x) * m_FillAmount;
                tx0 = tx1 - fill;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * m_FillAmount;
                tx1 = tx0 + fill;
            }
        }
        else
        {
            const float fill = (ty1 - ty0) * m_FillAmount;
            // Origin 1 fills from the top down; any other origin fills from the bottom up.
            if (m_FillOrigin == 1)
            {
                v.y = v.w - (v.w - v.y) * m_FillAmount;
                ty0 = ty1 - fill;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * m_FillAmount;
                ty1 = ty0 + fill;
            }
        }
    }
    Vector3* xy = s_Xy->Data();
    Vector3* uv = s_Uv->Data();
    // The order is lower left, upper left, upper right, lower right. RadialCut takes its corner
    // number as an index into this order, so it cannot be changed here alone.
    xy[0] = Vector3{v.x, v.y, 0};
    xy[1] = Vector3{v.x, v.w, 0};
    xy[2] = Vector3{v.z, v.w, 0};
    xy[3] = Vector3{v.z, v.y, 0};
    uv[0] = Vector3{tx0, ty0, 0};
    uv[1] = Vector3{tx0, ty1, 0};
    uv[2] = Vector3{tx1, ty1, 0};
    uv[3] = Vector3{tx1, ty0, 0};

    // A full image needs no cut whatever the method, and the straight fills have already been cut
    // above.
    if (m_FillAmount >= 1.0f || m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        AddQuad(toFill, s_Xy, Color32::FromColor(get_color()), s_Uv);
        return;
    }
    // Sets all four points to a part of the full quad, given as fractions. It always starts from v
    // and the texture bounds, never from the present points, so it also undoes the cut that
    // RadialCut made for the previous part.
    auto place = [&](float fx0, float fx1, float fy0, float fy1)
    {
        xy[0].x = xy[1].x = Lerp(v.x, v.z, fx0);
        xy[2].x = xy[3].x = Lerp(v.x, v.z, fx1);
        xy[0].y = xy[3].y = Lerp(v.y, v.w, fy0);
        xy[1].y = xy[2].y = Lerp(v.y, v.w, fy1);
        uv[0].x = uv[1].x = Lerp(tx0, tx1, fx0);
        uv[2].x = uv[3].x = Lerp(tx0, tx1, fx1);
        uv[0].y = uv[3].y = Lerp(ty0, ty1, fy0);
        uv[1].y = uv[2].y = Lerp(ty0, ty1, fy1);
    };
    // The setter takes any origin. A Radial90 origin outside 0..3, or a
    // Radial180 one of -4 or less, names no corner of the quad to cut
    // about: such an image draws nothing. Sums are taken wide so that no
    // origin overflows them.
    const int64_t origin = m_FillOrigin;
    if (m_FillMethod == FillMethod::Radial90)
    {
        if (origin < 0 || origin > 3)
            return;
        if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
            AddQuad(toFill, s_Xy, Color32::FromColor(get_color()), s_Uv);
        return;
    }
    if (m_FillMethod == FillMethod::Radial180)
    {
        if (origin <= -4)
            return;
        for (int32_t side = 0; side < 2; ++side)
        {
            // Origins 0 and 2 split the quad into left and right halves, the others into bottom
            // and top. This value swaps which half comes first, so that the sweep goes round the
            // right way for opposite origins.
            const int32_t even = m_FillOrigin > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                fy0 = 0.0f;
                fy1 = 1.0f;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fx0 = 0.0f;
                fx1 = 1.0f;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            place(fx0, fx1, fy0, fy1);
            // Each half stands for 0.5 of the fill, and they fill one after the other. At 0.75
            // clockwise, side 0 gets 1.5, clamped to 1, and side 1 gets 0.5; counter-clockwise the
            // two change places.
            const float value =
                Clamp01(m_FillClockwise ? m_FillAmount * 2.0f - float(side) : m_FillAmount * 2.0f - float(1 - side));
            // Picks the corner of the half that touches the middle of the origin's edge. For
            // origin 0, side 0 is the left half with corner 3, its lower right, and side 1 the
            // right half with corner 0, its lower left: both are the bottom centre. The remainder
            // keeps the sign of the sum in C++, and -3 is the lowest origin for which the sum is
            // not negative.
            if (RadialCut(s_Xy, s_Uv, value, m_FillClockwise, int32_t((side + origin + 3) % 4)))
                AddQuad(toFill, s_Xy, Color32::FromColor(get_color()), s_Uv);
        }
        return;
    }
    if (m_FillMethod == FillMethod::Radial360)
    {
        // Quarters follow the corner order of the points: lower left, upper left, upper right,
        // lower right.
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0f : 0.5f;
            const float fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
            const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
            place(fx0, fx1, fy0, fy1);
            // The quarter's place in the sweep, counted from the origin. At a clockwise fill of
            // 0.6 the four quarters get 2.4 - k: places 0 and 1 are full, place 2 gets 0.4 and
            // place 3 is clamped to 0 and not drawn.
            const int32_t k = int32_t((corner + origin) % 4);
            const float value =
                Clamp01(m_FillClockwise ? m_FillAmount * 4.0f - float(k) : m_FillAmount * 4.0f - float(3 - k));
            // The corner opposite the quarter's own is the centre of the image, about which all
            // four quarters are cut.
            if (RadialCut(s_Xy, s_Uv, value, m_FillClockwise, (corner + 2) % 4))
                AddQuad(toFill, s_Xy, Color32::FromColor(get_color()), s_Uv);
        }
    }
}

// Cuts a quad to the wedge that a quarter turn about one corner has swept, changing points and
// texture coordinates in place. False means that nothing is left to draw, so the caller must not
// add the quad; the arrays are then untouched.
bool Image::RadialCut(System::ArrayOf<Vector3>* xy, System::ArrayOf<Vector3>* uv, float fill, bool invert,
                      int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // From one corner to the next the edges that run along x and y trade places, so the same
    // turning direction needs the opposite sense at odd corners.
    if ((corner & 1) == 1)
        invert = !invert;
    // A practically full quad stays whole. With invert set it goes on instead, where a fill of 1
    // gives an angle of 0 and the cut leaves the points where they are.
    if (!invert && fill > 0.999f)
        return true;
    float angle = image_detail::Clamp01(fill);
    // Inverting measures from the other edge of the corner, so the swept part is what remains of
    // the quarter turn.
    if (invert)
        angle = 1.0f - angle;
    // A quarter turn in radians, since the wedge of one corner covers at most 90 degrees.
    angle *= 1.5707964f;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    // The same cut is applied to positions and texture coordinates, which keeps the picture in
    // place while the wedge grows.
    RadialCut(xy, cs, sn, invert, corner);
    RadialCut(uv, cs, sn, invert, corner);
    return true;
}

// Moves the points to where the ray at the given angle leaves the quad. The larger of cos and sin
// is scaled to 1, which puts the ray's end on the far edge; the other then tells how far along
// that edge. When the ray hits the edge next to the start, two points coincide and the quad
// becomes a triangle.
void Image::RadialCut(System::ArrayOf<Vector3>* xy, float cos, float sin, bool invert, int32_t corner)
{
    using image_detail::Lerp;
    // Callers may pass any corner and array: the indices are taken wide and
    // every access is checked, so a corner that names none raises the index
    // error instead of writing past the points.
    const int64_t c = corner;
    // i0 is the corner turned about, i2 the one opposite, i1 and i3 its neighbours in the order of
    // the points.
    const int32_t i0 = corner, i1 = int32_t((c + 1) % 4), i2 = int32_t((c + 2) % 4), i3 = int32_t((c + 3) % 4);
    System::ArrayOf<Vector3>& x = *ro2ded::NullCheck(xy);
    // At an odd corner i1 lies beside i0 along x and i3 along y; at an even corner it is the other
    // way round. The two halves of this method therefore do the same work with the neighbours
    // exchanged.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                // The new value is computed from i2 and stored in i1 first; i2 is then set to
                // match it.
                x[i1].x = Lerp(x[i0].x, x[i2].x, cos);
                x[i2].x = x[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                x[i2].y = Lerp(x[i0].y, x[i2].y, sin);
                x[i3].y = x[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        // This last step reads the coordinate of i2 that the branches above left alone for the
        // same value of invert, so it still sees the original edge.
        if (!invert)
            x[i3].x = Lerp(x[i0].x, x[i2].x, cos);
        else
            x[i1].y = Lerp(x[i0].y, x[i2].y, sin);
        return;
    }
    // Traced for corner 0 of a unit quad at 22.5 degrees without invert: sin / cos is about 0.414,
    // i1 and i2 both end at (1, 0.414), and with i3 at (1, 0) the triangle along the bottom edge
    // remains. At 67.5 degrees cos becomes 0.414 instead, only i1 moves, to (0.414, 1), and four
    // different points remain.
    if (cos > sin)
    {
        sin /= cos;
        cos = 1.0f;
        if (!invert)
        {
            x[i1].y = Lerp(x[i0].y, x[i2].y, sin);
            x[i2].y = x[i1].y;
        }
    }
    else if (sin > cos)
    {
        cos /= sin;
        sin = 1.0f;
        if (invert)
        {
            x[i2].x = Lerp(x[i0].x, x[i2].x, cos);
            x[i3].x = x[i2].x;
        }
    }
    else
    {
        // At exactly 45 degrees the ray ends in the opposite corner, so both factors are 1 and i2
        // stays where it is.
        cos = 1.0f;
        sin = 1.0f;
    }
    if (invert)
        x[i3].y = Lerp(x[i0].y, x[i2].y, sin);
    else
        x[i1].x = Lerp(x[i0].x, x[i2].x, cos);
}

// Registers the enum as nested in Image; each name is tied to the C++ constant, so the numbers are
// kept in one place.
void DefineClass(ro2ded::ClassBuilder<Image::Type>& c)
{
    c.NestedIn<Image>("Type")
        .Value("Simple", Image::Type::Simple)
        .Value("Sliced", Image::Type::Sliced)
        .Value("Tiled", Image::Type::Tiled)
        .Value("Filled", Image::Type::Filled);
}

// The order from Horizontal to Radial360 also matters to OnAfterDeserializeImpl, which passes
// these two as the bounds for a stored value.
void DefineClass(ro2ded::ClassBuilder<Image::FillMethod>& c)
{
    c.NestedIn<Image>("FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical)
        .Value("Radial90", Image::FillMethod::Radial90)
        .Value("Radial180", Image::FillMethod::Radial180)
        .Value("Radial360", Image::FillMethod::Radial360);
}

RO2DED_DEPRECATED_USE_BEGIN
void Image::DefineClass(ro2ded::ClassBuilder<Image>& c)
{
    // AddQuad and RadialCut are overloaded, so taking their address needs a cast to one exact
    // signature; these types name the four.
    typedef void (*QuadOfPoints)(VertexHelper*, System::ArrayOf<Vector3>*, Color32, System::ArrayOf<Vector3>*);
    typedef void (*QuadOfCorners)(VertexHelper*, Vector2, Vector2, Color32, Vector2, Vector2);
    typedef bool (*CutQuad)(System::ArrayOf<Vector3>*, System::ArrayOf<Vector3>*, float, bool, int32_t);
    typedef void (*CutPoints)(System::ArrayOf<Vector3>*, float, float, bool, int32_t);
    // An attribute belongs to the field or method named just before it, so entries cannot be
    // reordered without their attributes. m_OverrideSprite and m_AlphaHitTestMinimumThreshold
    // carry no SerializeField, unlike the other settings. For layout, only the preferred sizes are
    // computed from the sprite; the remaining layout slots go to shared fixed answers.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Image")
        .Parent<MaskableGraphic>()
        .Implements<ISerializationCallbackReceiver>()
        .Implements<ILayoutElement>()
        .Implements<ICanvasRaycastFilter>()
        .Attribute<ComponentMenuAttribute>(&image_detail::NewMenu)
        .Field("m_Sprite", &Image::m_Sprite, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        // Older scene data stores the sprite as "m_Frame".
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Frame">)
        .Field("m_OverrideSprite", &Image::m_OverrideSprite, ro2ded::kFieldPrivate)
        .Field("m_Type", &Image::m_Type, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_PreserveAspect", &Image::m_PreserveAspect, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FillCenter", &Image::m_FillCenter, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FillMethod", &Image::m_FillMethod, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FillAmount", &Image::m_FillAmount, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FillClockwise", &Image::m_FillClockwise, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FillOrigin", &Image::m_FillOrigin, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_AlphaHitTestMinimumThreshold", &Image::m_AlphaHitTestMinimumThreshold, ro2ded::kFieldPrivate)
        .StaticField("s_ETC1DefaultMaterial", &Image::s_ETC1DefaultMaterial, ro2ded::kFieldFamily)
        .StaticField("s_VertScratch", &Image::s_VertScratch, ro2ded::kFieldPrivate)
        .StaticField("s_UVScratch", &Image::s_UVScratch, ro2ded::kFieldPrivate)
        .StaticField("s_Xy", &Image::s_Xy, ro2ded::kFieldPrivate)
        .StaticField("s_Uv", &Image::s_Uv, ro2ded::kFieldPrivate)
        .Method("get_sprite", &Image::get_sprite)
        .Method("set_sprite", &Image::set_sprite)
        .Method("get_overrideSprite", &Image::get_overrideSprite)
        .Method("set_overrideSprite", &Image::set_overrideSprite)
        .Method("get_activeSprite", &Image::get_activeSprite)
        .Method("get_type", &Image::get_type)
        .Method("set_type", &Image::set_type)
        .Method("get_preserveAspect", &Image::get_preserveAspect)
        .Method("set_preserveAspect", &Image::set_preserveAspect)
        .Method("get_fillCenter", &Image::get_fillCenter)
        .Method("set_fillCenter", &Image::set_fillCenter)
        .Method("get_fillMethod", &Image::get_fillMethod)
        .Method("set_fillMethod", &Image::set_fillMethod)
        .Method("get_fillAmount", &Image::get_fillAmount)
        .Method("set_fillAmount", &Image::set_fillAmount)
        .Method("get_fillClockwise", &Image::get_fillClockwise)
        .Method("set_fillClockwise", &Image::set_fillClockwise)
        .Method("get_fillOrigin", &Image::get_fillOrigin)
        .Method("set_fillOrigin", &Image::set_fillOrigin)
        .Method("get_alphaHitTestMinimumThreshold", &Image::get_alphaHitTestMinimumThreshold)
        .Method("set_alphaHitTestMinimumThreshold", &Image::set_alphaHitTestMinimumThreshold)
        .Method("get_eventAlphaThreshold", &Image::get_eventAlphaThreshold)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead "
                                    "(DazazUpgradable) -> alphaHitTestMinimumThreshold">)
        .Method("set_eventAlphaThreshold", &Image::set_eventAlphaThreshold)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead "
                                    "(DazazUpgradable) -> alphaHitTestMinimumThreshold">)
        .Method("get_hasBorder", &Image::get_hasBorder)
        .Method("get_pixelsPerUnit", &Image::get_pixelsPerUnit)
        .Method("get_defaultETC1GraphicMaterial", &Image::get_defaultETC1GraphicMaterial)
        .Method("GetDrawingDimensions", &Image::GetDrawingDimensions)
        .Method("GetAdjustedBorders", &Image::GetAdjustedBorders)
        .Method("GenerateSimpleSprite", &Image::GenerateSimpleSprite)
        .Method("GenerateSlicedSprite", &Image::GenerateSlicedSprite)
        .Method("GenerateTiledSprite", &Image::GenerateTiledSprite)
        .Method("GenerateFilledSprite", &Image::GenerateFilledSprite)
        .Method("AddQuad", static_cast<QuadOfPoints>(&Image::AddQuad))
        .Method("AddQuad", static_cast<QuadOfCorners>(&Image::AddQuad))
        .Method("RadialCut", static_cast<CutQuad>(&Image::RadialCut))
        .Method("RadialCut", static_cast<CutPoints>(&Image::RadialCut))
        .Override(Graphic::get_mainTextureSlot, &Image::get_mainTextureImpl)
        .Override(Graphic::get_materialSlot, &Image::get_materialImpl)
        .Override(Graphic::SetNativeSizeSlot, &Image::SetNativeSizeImpl)
        .Override(Graphic::OnPopulateMeshHelperSlot, &Image::OnPopulateMeshHelperImpl)
        .Override(Graphic::UpdateMaterialSlot, &Image::UpdateMaterialImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Image::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Image::OnAfterDeserializeImpl)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &Image::NoLayoutInput)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &Image::NoLayoutInput)
        .Override(ILayoutElement::get_minWidthSlot, &Image::ZeroSize)
        .Override(ILayoutElement::get_minHeightSlot, &Image::ZeroSize)
        .Override(ILayoutElement::get_preferredWidthSlot, &Image::get_preferredWidthImpl)
        .Override(ILayoutElement::get_preferredHeightSlot, &Image::get_preferredHeightImpl)
        .Override(ILayoutElement::get_flexibleWidthSlot, &Image::NoFlexibleSize)
        .Override(ILayoutElement::get_flexibleHeightSlot, &Image::NoFlexibleSize)
        .Override(ILayoutElement::get_layoutPrioritySlot, &Image::ZeroPriority)
        .Override(ICanvasRaycastFilter::IsRaycastLocationValidSlot, &Image::IsRaycastLocationValidImpl);
}
RO2DED_DEPRECATED_USE_END
} // namespace DazazEngine::UI
