/*
 * Draws a texture as one quad whose texture coordinates come from m_UVRect. The setters mark what
 * they affect: a new texture dirties vertices and material, a new rectangle the vertices alone.
 * Mesh building and native sizing both start from get_mainTexture, so they also work with the
 * fallbacks of get_mainTextureImpl. A stored rectangle is repaired after loading, before either of
 * them uses it.
 */
#include "managed/engine/UI/RawImage.h"

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Material.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Texture.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace raw_image_detail
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Raw Image"), 12);
}
} // namespace raw_image_detail

RawImage::RawImage()
{
    // The mesh is filled through the VertexHelper override, so the legacy path is switched off
    // from the start.
    set_useLegacyMeshGeneration(false);
}

void RawImage::set_texture(Texture* value)
{
    if (DazazEngine::Object::ObjectEqual(m_Texture, value))
        return;
    m_Texture = value;
    // The vertices depend on the texture as well as the material does, because the coordinates are
    // scaled by its size and texel size.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    // Exact comparison of all four numbers, so even a tiny shift, as when a texture is scrolled by
    // moving m_XMin, rebuilds the vertices.
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin && m_UVRect.m_Width == value.m_Width &&
        m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

Texture* RawImage::get_mainTextureImpl()
{
    // The order is the element's own texture, then the material's, then plain white, so that an
    // element with neither still has something to tint with its colour.
    if (raw_image_detail::Alive(m_Texture))
        return m_Texture;
    Material* material = get_material();
    if (raw_image_detail::Alive(material) && raw_image_detail::Alive(material->MaterialGetMainTexture()))
        return material->MaterialGetMainTexture();
    return s_WhiteTexture;
}

void RawImage::SetNativeSizeImpl()
{
    Texture* tex = get_mainTexture();
    if (!raw_image_detail::Alive(tex))
        return;
    // A texture 256 wide shown with a rectangle width of 0.5 gives 128. In the default rounding
    // mode nearbyint takes ties to the even number, so 2.5 becomes 2.
    const float w = std::nearbyint(float(tex->get_width()) * m_UVRect.m_Width);
    const float h = std::nearbyint(float(tex->get_height()) * m_UVRect.m_Height);
    RectTransform* rect = get_rectTransform();
    // The anchors are brought together first, since sizeDelta equals the size only when they
    // coincide; on stretched anchors it would be added to the parent's share.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
}

void RawImage::OnPopulateMeshHelperImpl(VertexHelper* vh)
{
    Texture* tex = get_mainTexture();
    // Cleared before the texture is tested, so that an element without one ends with an empty mesh
    // and not with its old quad.
    vh->Clear();
    if (!raw_image_detail::Alive(tex))
        return;
    const Rect r = GetPixelAdjustedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Vector2 texel = tex->get_texelSize();
    // With a texel size of one over the width this factor is 1 and the coordinates pass unchanged;
    // a texture that reports another texel size scales them.
    const float scaleX = float(tex->get_width()) * texel.x;
    const float scaleY = float(tex->get_height()) * texel.y;
    const Color32 colour = Color32::FromColor(get_color());
    const float uMin = m_UVRect.m_XMin, uMax = m_UVRect.m_XMin + m_UVRect.m_Width;
    const float vMin = m_UVRect.m_YMin, vMax = m_UVRect.m_YMin + m_UVRect.m_Height;
    // The corners run bottom-left, top-left, top-right, bottom-right, and the index order below
    // relies on it. A rectangle starting at 0.25 with width 0.5 gives u from 0.25 to 0.75.
    vh->AddVert(Vector3{x0, y0, 0}, colour, Vector2{uMin * scaleX, vMin * scaleY});
    vh->AddVert(Vector3{x0, y1, 0}, colour, Vector2{uMin * scaleX, vMax * scaleY});
    vh->AddVert(Vector3{x1, y1, 0}, colour, Vector2{uMax * scaleX, vMax * scaleY});
    vh->AddVert(Vector3{x1, y0, 0}, colour, Vector2{uMax * scaleX, vMin * scaleY});
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

// A texture rectangle that is not finite would put NaN coordinates into
// every vertex and the native size.
void RawImage::OnAfterDeserializeImpl()
{
    RepairStoredSettings();
    // The replacement is the whole texture, the same as the field's initial value.
    RepairStoredLayoutValue(this, "m_UVRect", m_UVRect, Rect{0.0f, 0.0f, 1.0f, 1.0f});
}

void RawImage::DefineClass(ro2ded::ClassBuilder<RawImage>& c)
{
    // Calls such as get_mainTexture reach the Impl bodies through the slots overridden here.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "RawImage")
        .Parent<MaskableGraphic>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&raw_image_detail::NewMenu)
        .Field("m_Texture", &RawImage::m_Texture, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        // Older scene data stores the texture as "m_Tex".
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Tex">)
        .Field("m_UVRect", &RawImage::m_UVRect, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("get_texture", &RawImage::get_texture)
        .Method("set_texture", &RawImage::set_texture)
        .Method("get_uvRect", &RawImage::get_uvRect)
        .Method("set_uvRect", &RawImage::set_uvRect)
        .Override(Graphic::get_mainTextureSlot, &RawImage::get_mainTextureImpl)
        .Override(Graphic::SetNativeSizeSlot, &RawImage::SetNativeSizeImpl)
        .Override(Graphic::OnPopulateMeshHelperSlot, &RawImage::OnPopulateMeshHelperImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &RawImage::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &RawImage::OnAfterDeserializeImpl);
}
} // namespace DazazEngine::UI
