/*
 * Turns the text properties of a component into a mesh of its own and gives that mesh to the
 * MeshRenderer beside it. Setters, loading and font texture refreshes all end in UpdateMesh, which
 * asks TextMeshGenerator for a cached layout and copies its mesh through a matrix holding the
 * anchor offset, the character size and the flip of y. The cached mesh is shared by equal
 * requests, so the component changes only its copy. Position, size and depth are thus not part of
 * the layout, and changing them reuses the cached record.
 */
#include "Runtime/Text/TextMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/StoredTextLayout.h"
#include "Runtime/Text/TextColorTransfer.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/strings/UTF16String.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(TextRenderingPrivate::TextMesh, 102, 0);

namespace text_mesh
{
// Hidden objects that are never saved.
const int kHideAndDontSave = 61;
} // namespace text_mesh

namespace TextRenderingPrivate
{
TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode), m_Text(label) {}

TextMesh::~TextMesh() = default;

void TextMesh::InitializeClass()
{
    RegisterMessageHandler<&TextMesh::OnDidAddComponent>(kOnDidAddComponent);
    // Hands the font code two static functions, one that empties the layout cache and one that
    // refills every component. Rebuilding without the flush would find the old records again, with
    // texture coordinates of the earlier font texture.
    TextRendering::SetTextMeshRefreshHandlers(&TextMeshGenerator::Flush, &TextMesh::RebuildAllTextMeshes);
}

void TextMesh::CleanupClass()
{
    // The handlers go first, so the font code can't call back into a cache that is being torn
    // down.
    TextRendering::SetTextMeshRefreshHandlers(nullptr, nullptr);
    TextMeshGenerator::CleanupCache();
}

void TextMesh::Reset()
{
    // Text, font, font size, style, colour and the rich text flag are not touched here, and no
    // mesh is rebuilt.
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::CleanupBeforeDestroy()
{
    // The component is the mesh's only owner, and clearing the pointer keeps a second call from
    // deleting it twice.
    if (m_Mesh != nullptr)
    {
        Object::Delete(m_Mesh);
        m_Mesh = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void TextMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsActive())
    {
        // SetupMaterial may create the mesh while it is still empty. UpdateMesh then fills the
        // same object, so the ID the renderer received stays valid.
        SetupMaterial();
        UpdateMesh();
    }
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        // Made once and refilled on each update, so its instance ID stays the same until
        // CleanupBeforeDestroy.
        m_Mesh = static_cast<Mesh*>(Object::CreateByType(Mesh::GetClassTypeRecord(), kInstanceIDNone, kMemFont));
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        m_Mesh->SetHideFlags(text_mesh::kHideAndDontSave);
    }
    return m_Mesh;
}

TextRendering::Font* TextMesh::GetFont() const
{
    return TextRendering::GetFontOrDefault(m_Font);
}

void TextMesh::SetupMaterial()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !IsActive())
        return;
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    if (renderer == nullptr)
        return;
    renderer->SetFilterMeshID(GetMesh()->GetInstanceID());
    // Only a first slot whose ID resolves to no object is filled; a material that exists is kept,
    // and a renderer without slots gets none.
    if (renderer->GetMaterialCount() > 0 && PPtr<Object>::FromInstanceID(renderer->GetMaterialID(0)).Get() == nullptr)
    {
        if (TextRendering::Font* font = GetFont())
            renderer->SetMaterial(font->GetDefaultMaterialID(), 0);
    }
}

void TextMesh::UpdateMesh()
{
    Mesh* mesh = GetMesh();
    TextRendering::Font* font = GetFont();
    // The request only points at these UTF-16 characters, so the string must live until Get
    // returns. The length counts UTF-16 units, not the bytes of m_Text.
    const UTF16String text(m_Text.c_str(), m_Text.size(), kMemTempAlloc);
    TextMeshRequest request;
    request.text = text.GetChars();
    request.length = text.GetLength();
    request.font = font;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.pixelCorrect = false;
    request.color = m_Color;
    request.fontSize = m_FontSize;
    request.wrapWidth = 0.0f;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.pixelsPerPoint = 1.0f;
    request.fontStyle = m_FontStyle;
    TextMeshGenerator* generator = TextMeshGenerator::Get(request);
    // Get returns null when there is no font at all; the mesh then keeps its previous contents.
    if (generator == nullptr || generator->GetMesh() == nullptr)
        return;

    const float w = generator->GetBounds().width, h = generator->GetBounds().height;
    // The odd rectangle makes GetRawTextOffset return 0, -w/2 or -w for x and 0, h/2 or h for y.
    // Lines are aligned around x = 0, so centred or right-aligned text is first moved right until
    // its left edge is at 0. With w = 10, h = 4, centre alignment and anchor 4, x is -5 + 5 = 0
    // and y is 2, so rows 0 to 4 end up between 2 and -2 after the flip, before scaling.
    Vector2f offset = generator->GetRawTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (m_Alignment == 1)
        offset.x += w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    // One factor takes layout units to local units. The offset is multiplied by it because the
    // translation is applied after the scale, while m_OffsetZ goes in unscaled. The negative y
    // turns the layout's y-down space into y-up.
    const float c = font->GetImpl().GetPixelScale() * m_CharacterSize;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(offset.x * c, offset.y * c, m_OffsetZ));
    matrix.Scale(Vector3f(c, -c, c));

    Mesh& source = *generator->GetMesh();
    mesh->CopyTransformedFrom(source, matrix);
    mesh->SetBounds(TransformAABBAffine(source.GetBounds(), matrix));

    // Unlike SetupMaterial, this runs for inactive components too, since setters rebuild them as
    // well, and it leaves the materials alone.
    if (GameObject* go = GetGameObjectPtr())
        if (MeshRenderer* renderer = go->QueryComponent<MeshRenderer>())
            renderer->SetFilterMeshID(mesh->GetInstanceID());
}

void TextMesh::RebuildAllTextMeshes()
{
    // The list is gathered before the loop because UpdateMesh can create new Mesh objects while it
    // runs.
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindAllDerivedObjects(GetClassTypeRecord(), meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->UpdateMesh();
}

void TextMesh::OnDidAddComponent(Dazaz::Component* component)
{
    (void)component;
    // Whatever component was added, the renderer is looked up anew, so a MeshRenderer added after
    // the text still gets its mesh and material.
    SetupMaterial();
}

void TextMesh::SetText(const core::string& text)
{
    if (m_Text == text)
        return;
    m_Text = text;
    UpdateMesh();
}

// Stores a changed value and rebuilds; an equal value changes nothing.
#define TEXT_MESH_SETTER(NAME, TYPE, FIELD, STORED)                                                                    \
    void TextMesh::NAME(TYPE value)                                                                                    \
    {                                                                                                                  \
        if (FIELD == STORED(value))                                                                                    \
            return;                                                                                                    \
        FIELD = STORED(value);                                                                                         \
        UpdateMesh();                                                                                                  \
    }
// The value is converted to the stored type before the comparison, so the test sees what the field
// would hold: an alignment of 65537 narrows to 1 and counts as unchanged when the field is 1.
TEXT_MESH_SETTER(SetFontSize, int, m_FontSize, SInt32)
TEXT_MESH_SETTER(SetFontStyle, int, m_FontStyle, SInt32)
TEXT_MESH_SETTER(SetOffsetZ, float, m_OffsetZ, float)
TEXT_MESH_SETTER(SetAlignment, int, m_Alignment, SInt16)
TEXT_MESH_SETTER(SetAnchor, int, m_Anchor, SInt16)
TEXT_MESH_SETTER(SetCharacterSize, float, m_CharacterSize, float)
TEXT_MESH_SETTER(SetLineSpacing, float, m_LineSpacing, float)
TEXT_MESH_SETTER(SetTabSize, float, m_TabSize, float)
TEXT_MESH_SETTER(SetRichText, bool, m_RichText, bool)
TEXT_MESH_SETTER(SetColor, const ColorRGBA32&, m_Color, ColorRGBA32)
#undef TEXT_MESH_SETTER

void TextMesh::SetFont(InstanceID font)
{
    if (m_Font.GetInstanceID() == font)
        return;
    m_Font.SetInstanceID(font);
    UpdateMesh();
}

template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    // The names and the order of these calls form the stored format. Align follows the single bool
    // so that the font reference starts on an aligned position.
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    TransferTextColor(transfer, m_Color);
    // Runs after all fields are read and only in reading instantiations, so writing stores the
    // values as they are.
    if constexpr (TransferFunction::kIsReading)
    {
        // These numbers become the mesh's matrix and the layout's spacing: a
        // stored value that is not finite takes a new component's.
        const StoredValueSite site(*this);
        m_OffsetZ = StoredValueCheck::Finite(site, "m_OffsetZ", m_OffsetZ, 0.0f);
        m_CharacterSize = StoredValueCheck::Finite(site, "m_CharacterSize", m_CharacterSize, 1.0f);
        CheckStoredTextLayout(site, m_LineSpacing, m_TabSize, m_FontSize, m_FontStyle, m_Anchor, m_Alignment);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)
} // namespace TextRenderingPrivate
