/*
 * Draws legacy screen text and reports the rectangle it covers. RenderGUIElement settles the font
 * and material, GetGenerator turns the current fields into a request for a laid-out mesh, and the
 * mesh is drawn under temporary device matrices. GetScreenRect makes the same request but works
 * out the rectangle from the generator's bounds, so a change of placement must be made in both
 * methods to keep drawing and hit testing together. The pixel-correct flag picks between
 * whole-pixel placement and placement scaled by the transform.
 */
#include "Runtime/Text/GUIText.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/StoredTextLayout.h"
#include "Runtime/Text/TextColorTransfer.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/strings/UTF16String.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(TextRenderingPrivate::GUIText, 132, 0);

namespace gui_text
{
// Position, colour and uv0.
const int kTextMeshChannels = 13;

// The built-in font, looked up once per process and kept.
TextRendering::Font* DefaultFont()
{
    static PPtr<TextRendering::Font> font;
    // A lookup that gave nothing is tried again on the next call, since the kept reference still
    // resolves to null.
    if (font.Get() == nullptr)
        font = TextRendering::GetBuiltinFont();
    return font.Get();
}
} // namespace gui_text

namespace TextRenderingPrivate
{
GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode), m_Text(label) {}

GUIText::~GUIText() = default;

void GUIText::Reset()
{
    Super::Reset();
    m_Anchor = 0;
    m_PixelCorrect = true;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

bool GUIText::GetFontAndMaterial(TextRendering::Font*& font, Material*& material)
{
    font = m_Font.Get();
    material = m_Material.Get();
    if (font != nullptr && material == nullptr)
        material = font->GetDefaultMaterial().Get();
    if (font == nullptr || material == nullptr)
    {
        TextRendering::Font* fallback = gui_text::DefaultFont();
        if (fallback == nullptr)
        {
            LogString("Couldn't load default font!");
            font = nullptr;
            material = nullptr;
            return false;
        }
        Material* fallbackMaterial = fallback->GetDefaultMaterial().Get();
        if (fallbackMaterial == nullptr)
        {
            LogString("Couldn't load default font material!");
            font = nullptr;
            material = nullptr;
            return false;
        }
        // Only the missing half is replaced, so an element with a material but no font keeps its
        // material and takes just the built-in font.
        if (font == nullptr)
            font = fallback;
        if (material == nullptr)
            material = fallbackMaterial;
    }
    return true;
}

TextMeshGenerator* GUIText::GetGenerator(TextRendering::Font& font, Vector2f& offset)
{
    // The request points into this temporary UTF-16 copy, so the copy must outlive the Get call
    // below.
    const UTF16String text(m_Text.c_str(), m_Text.size(), kMemTempAlloc);
    TextMeshRequest request;
    request.text = text.GetChars();
    request.length = text.GetLength();
    request.font = &font;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.pixelCorrect = m_PixelCorrect;
    request.color = m_Color;
    request.fontSize = m_FontSize;
    request.wrapWidth = 0.0f;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.pixelsPerPoint = 1.0f;
    request.fontStyle = m_FontStyle;
    TextMeshGenerator* generator = TextMeshGenerator::Get(request);
    if (generator != nullptr)
    {
        const Rectf& bounds = generator->GetBounds();
        // For bounds of 100 by 20 the rectangle handed over is 0, 0, -100, 40. Without a generator
        // the caller's offset stays as it was.
        offset = generator->GetRawTextOffset(Rectf(0.0f, 0.0f, -bounds.width, 2.0f * bounds.height));
    }
    return generator;
}

Vector3f GUIText::GetTextScale(const TextRendering::Font& font) const
{
    const Vector3f lossy = GetGameObject().GetTransform()->GetWorldScaleLossy();
    const float pixelScale = font.GetImpl().GetPixelScale();
    // A lossy scale of 2 and a pixel scale of 1 give 0.1, -0.1, 1. The negative y turns the mesh's
    // downward y into the screen's upward y, and the transform's z scale is ignored.
    return Vector3f(lossy.x * pixelScale * 0.05f, lossy.y * pixelScale * -0.05f, 1.0f);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context)
{
    TextRendering::Font* font = nullptr;
    Material* material = nullptr;
    // The empty test comes first, so an element without text neither looks up a font nor logs a
    // missing one.
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return;
    Vector2f offset;
    TextMeshGenerator* generator = GetGenerator(*font, offset);
    if (generator == nullptr || generator->GetMesh() == nullptr ||
        generator->GetMesh()->GetSharedData().GetIndexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const float w = generator->GetBounds().width;
    // Alignment 1 moves the origin right by half the block's width and 2 by the full width. In
    // pixel-correct mode the half is rounded to keep the text on whole pixels: a width of 25 moves
    // by 13, not 12.5.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? std::floor(w / 2.0f + 0.5f) : w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;

    const Vector3f p = GetGameObject().GetTransform()->GetPosition();
    Matrix4x4f projection, view;
    if (!m_PixelCorrect)
    {
        // The projection spans 0 to 1 both ways, so the position acts as a viewport fraction and
        // the offset, in mesh units, must be scaled first. As s.y is negative, subtracting the y
        // term raises the text: an offset of 10 at -0.05 adds 0.5.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        const Vector3f s = GetTextScale(*font);
        view.SetTranslate(Vector3f(p.x + offset.x * s.x, p.y - offset.y * s.y, 0.0f));
        view.Scale(s);
    }
    else
    {
        projection.SetOrtho(0.0f, cameraRect.width, 0.0f, cameraRect.height, -1.0f, 100.0f);
        // Adding 0.5 before the floor rounds to the nearest pixel: with no pixel offset, 0.5 of an
        // 801-pixel width is 400.5 and lands on 401.
        view.SetTranslate(Vector3f(std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f),
                                   std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f), 0.0f));
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        // The offset is applied under the flip, so its y is negated here to come out upward, as
        // GetScreenRect adds it.
        view.Translate(Vector3f(offset.x, -offset.y, 0.0f));
    }
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f::identity);

    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        material->SetPass(pass, context);
        DrawMeshThroughDynamicBuffer(gui_text::kTextMeshChannels, *generator->GetMesh());
    }

    // Put back for whatever draws next, as GUILayer::Render does not set the matrices between
    // elements.
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    // Unlike drawing, the rectangle needs no material, so only the font falls back.
    TextRendering::Font* font = m_Font.Get() != nullptr ? m_Font.Get() : gui_text::DefaultFont();
    if (m_Text.empty() || font == nullptr)
        return Rectf();
    Vector2f offset;
    TextMeshGenerator* generator = GetGenerator(*font, offset);
    if (generator == nullptr)
        return Rectf();
    ScreenManager* screen = GetScreenManager();
    const float screenWidth = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float screenHeight = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    const Vector3f p = GetGameObject().GetTransform()->GetPosition();
    const float w = generator->GetBounds().width, h = generator->GetBounds().height;
    Rectf rect;
    if (m_PixelCorrect)
    {
        rect.x = offset.x + std::floor(screenWidth * p.x + m_PixelOffset.x + 0.5f);
        rect.y = offset.y + std::floor(screenHeight * p.y + m_PixelOffset.y + 0.5f);
        rect.width = w;
        // The block hangs down from its origin, hence the negative height, which the end of the
        // method turns round.
        rect.height = -h;
    }
    else
    {
        const Vector3f s = GetTextScale(*font);
        rect.x = (p.x + offset.x * s.x) * screenWidth;
        rect.y = (p.y - offset.y * s.y) * screenHeight;
        rect.width = w * s.x * screenWidth;
        rect.height = h * s.y * screenHeight;
    }
    // HitTest needs a positive height: y 300 with height -20 becomes y 280 with height 20, the
    // same area.
    if (rect.height < 0.0f)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(AsSerialized(m_PixelOffset), "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    TransferTextColor(transfer, m_Color);
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    // Compiled only for readers, so writing stores the fields unchecked and unchanged.
    if constexpr (TransferFunction::kIsReading)
    {
        // These numbers place the text and space its layout: a stored value
        // that is not finite takes a new element's.
        const StoredValueSite site(*this);
        const float origin[2] = {0.0f, 0.0f};
        StoredValueCheck::CheckComponents(site, "m_PixelOffset", &m_PixelOffset.x, 2, StoredValueContract::Finite(),
                                          origin);
        CheckStoredTextLayout(site, m_LineSpacing, m_TabSize, m_FontSize, m_FontStyle, m_Anchor, m_Alignment);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(GUIText)
} // namespace TextRenderingPrivate
