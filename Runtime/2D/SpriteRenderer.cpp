/*
 * Draws a sprite either from the mesh the sprite asset shares or, in the other draw modes, from a
 * mesh generated for this renderer to fit m_Size. Property changes lead to UpdateRenderData, which
 * starts the generator behind m_GenerationFence, refreshes the bounds and tells the game object.
 * Each frame's preparation makes the data ready and FillSpriteNode stores retained mesh and buffer
 * references in a render node, which the draw callbacks read and ReleaseSpriteRenderNode gives
 * back. Drawing copies vertices into the dynamic buffer with tint and flips applied, joining
 * neighbouring nodes where limits allow. The fence must be synced before the generated mesh is
 * read or replaced.
 */
#include "Runtime/2D/SpriteRenderer.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRendererAnimationBinding.h"
#include "Runtime/2D/SpriteTiling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(SpriteRenderer, 212, kClassSealed);

// Sent by SendTilingPropertyChange with a pointer to a SpriteTilingProperty as its data.
MessageIdentifier kSpriteTilingPropertyChange("OnSpriteTilingPropertyChange");

namespace SpriteRenderer_cpp
{
constexpr int kTextureDimension2D = 2;
// Output vertex of the sprite draw: position, colour, first uv.
constexpr UInt32 kSpriteVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Created on first use by SlicedList and deleted in CleanupClass. It holds plain pointers and owns
// none of the entries.
dynamic_array<SpriteRenderData*>* gSlicedRenderData = nullptr;
SpriteRendererAnimationBinding* gAnimationBinding = nullptr;

dynamic_array<SpriteRenderData*>& SlicedList()
{
    if (gSlicedRenderData == nullptr)
        gSlicedRenderData = RequireAllocation(NewWithLabel<dynamic_array<SpriteRenderData*>>(kMemSprites, kMemSprites),
                                              "the sliced sprite render data list");
    return *gSlicedRenderData;
}

// An entry must be unregistered before its render data is deleted, because OnScenesLoaded
// dereferences whatever the list holds.
void RegisterSlicedRenderData(SpriteRenderData* rd)
{
    dynamic_array<SpriteRenderData*>& list = SlicedList();
    for (SpriteRenderData* entry : list)
        if (entry == rd)
        {
            WarningString("Attempt to insert 9Slice RenderData twice");
            break;
        }
    list.push_back(rd);
}

// Fills the gap with the last entry, so removal does not keep the list's order. A pointer that is
// not in the list is ignored.
void UnregisterSlicedRenderData(SpriteRenderData* rd)
{
    dynamic_array<SpriteRenderData*>& list = SlicedList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == rd)
        {
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

// A loaded scene gets fresh device data for every generated mesh.
void OnScenesLoaded()
{
    for (SpriteRenderData* rd : SlicedList())
    {
        // Only marks the work. Until PrepareRenderData(false) has run, the query form reports a
        // renderer in a generated draw mode as not ready, so jobs leave it to the main thread.
        rd->uvsNeedRegenerating = true;
        rd->meshNeedsUpload = true;
    }
}

const FastPropertyName& MainTexName()
{
    static FastPropertyName name("_MainTex");
    return name;
}
const FastPropertyName& MainTexTexelSizeName()
{
    static FastPropertyName name("_MainTex_TexelSize");
    return name;
}

// The size in units at which the sprite shows its rectangle once: 64 pixels at 32 pixels per unit
// give 2. It becomes m_Size when a sprite is first assigned.
Vector2f NaturalSize(const Sprite& sprite)
{
    const float ppu = sprite.GetPixelsToUnits();
    return Vector2f(sprite.GetRect().width / ppu, sprite.GetRect().height / ppu);
}

float Width(const AABB& box)
{
    return box.m_Extent.x * 2.0f;
}
float Height(const AABB& box)
{
    return box.m_Extent.y * 2.0f;
}
// The centre follows the sign of the scale while the extent uses its magnitude, so a mirrored box
// keeps non-negative extents. Scale -2 turns centre 1, extent 3 into centre -2, extent 6.
AABB ScaleBox(const AABB& box, const Vector3f& s)
{
    return AABB(
        Vector3f(box.m_Center.x * s.x, box.m_Center.y * s.y, box.m_Center.z * s.z),
        Vector3f(box.m_Extent.x * std::fabs(s.x), box.m_Extent.y * std::fabs(s.y), box.m_Extent.z * std::fabs(s.z)));
}
// A new extent of zero keeps the old scale on that axis rather than making
// it infinite.
float Ratio(float scale, float oldSize, float newSize)
{
    // Keeps the visible size when the unscaled one changes: scale 1 with old size 4 and new size 2
    // gives 2.
    return newSize != 0.0f ? scale * oldSize / newSize : scale;
}

constexpr UInt32 kNormalBit = 1u << kShaderChannelNormal;
constexpr UInt32 kTangentBit = 1u << kShaderChannelTangent;

// The four layouts a sprite draw writes: position, colour and first uv, with
// generated normals and tangents when the pass reads them.
StaticVertexFormat gSpriteFormats[4] = {StaticVertexFormat(kSpriteVertexChannels),
                                        StaticVertexFormat(kSpriteVertexChannels | kNormalBit),
                                        StaticVertexFormat(kSpriteVertexChannels | kTangentBit),
                                        StaticVertexFormat(kSpriteVertexChannels | kNormalBit | kTangentBit)};

// The tint as the vertices carry it: in linear space when the project
// renders in linear colour, since vertex colours are not converted later.
// The four channels go as one: not a number becomes 0 (the byte the library
// rounding's out-of-range result gave), the rest is clamped to [0, 1] and
// rounded half away from zero, exact in double for a value in [0, 255].
UInt32 PackedTint(const float color[4], bool linear)
{
    typedef float Floats __attribute__((vector_size(16)));
    typedef double Doubles __attribute__((vector_size(32)));
    typedef int Ints __attribute__((vector_size(16)));
    Floats c;
    std::memcpy(&c, color, sizeof(c));
    // The loop stops at three because alpha is not a colour and stays linear.
    if (linear)
        for (int k = 0; k < 3; ++k)
            c[k] = GammaToLinearSpace(c[k]);
    const Floats zero = {0.0f, 0.0f, 0.0f, 0.0f}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    // A comparison with not a number is false, so the select takes zero here; this step has to
    // test c > zero for that to work.
    c = c > zero ? c : zero;
    c = c > one ? one : c;
    const Doubles half = {0.5, 0.5, 0.5, 0.5};
    // Adding a half and then truncating does the rounding: 0.5 * 255 = 127.5, plus 0.5 is 128.
    const Ints bytes = __builtin_convertvector(__builtin_convertvector(c * 255.0f, Doubles) + half, Ints);
    // The first component lands in the lowest byte and alpha in the highest, the order the vertex
    // writers receive as one 32-bit value.
    return UInt32(bytes[0]) | UInt32(bytes[1]) << 8 | UInt32(bytes[2]) << 16 | UInt32(bytes[3]) << 24;
}

// What one draw writes per vertex for the pass's channels.
struct SpriteDrawLayout
{
    UInt32 channels;
    UInt32 stride;
    UInt64 flags;
    VertexDeclaration* declaration;
};

// Vertices carry only the channels of the chosen sprite format, and the stride comes from packing
// exactly those. The declaration may cover more, so stride and declaration must not be derived
// from one another.
SpriteDrawLayout ChooseDrawLayout(UInt32 requested)
{
    const StaticVertexFormat& format = GetSpriteVertexFormat(requested);
    SpriteDrawLayout layout;
    layout.channels = format.GetChannelMask();
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    VertexChannelsLayout table = {};
    ChannelInfo packed[kShaderChannelCount];
    layout.stride = BuildPackedChannels(layout.channels, formats, packed);
    std::memcpy(table.channels, packed, sizeof(table.channels));
    // Normals and tangents are generated by the vertex writer, since the sprite mesh stores only
    // positions and texture coordinates; the flags ask for them just when the layout has room.
    layout.flags = kBatchVertexColor | kBatchVertexNegativeGenerated |
                   ((layout.channels & kNormalBit) ? UInt32(kBatchVertexGenerateNormal) : 0u) |
                   ((layout.channels & kTangentBit) ? UInt32(kBatchVertexGenerateTangent) : 0u);
    // Channels the pass reads beyond these (further uvs) come from the
    // format's own rules; before graphics start there is no format yet.
    MeshVertexFormat* meshFormat = format.GetVertexFormat();
    layout.declaration = meshFormat != nullptr
                             ? meshFormat->GetVertexDeclaration(requested | layout.channels, nullptr, false)
                             : GetGfxDevice().GetVertexDeclaration(table);
    return layout;
}
} // namespace SpriteRenderer_cpp

namespace SpriteRenderer_cpp
{
// Fills the context in stages and returns early at the first one that fails, so the caller can
// tell no renderer, a renderer whose sprite does not resolve, and a full answer apart.
UI::RectTransformSpriteContext SpriteContextOf(GameObject& gameObject)
{
    UI::RectTransformSpriteContext context;
    SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return context;
    context.hasSpriteRenderer = true;
    PPtr<Sprite> pointer;
    pointer.SetInstanceID(renderer->GetSpriteID());
    // Resolves the sprite from its ID rather than using the renderer's cached pointer.
    Sprite* sprite = pointer;
    if (sprite == nullptr)
        return context;
    context.spriteResolves = true;
    context.size = NaturalSize(*sprite);
    const AABB bounds = sprite->GetBounds();
    const Vector3f lo = bounds.GetMin();
    context.boundsMin = Vector2f(lo.x, lo.y);
    return context;
}
// RectTransform code reaches sprites through this function pointer; the matching cleanup sets it
// to null again.
void InstallRectTransformQuery(void*)
{
    UI::SetRectTransformSpriteQuery(&SpriteContextOf);
}
void RemoveRectTransformQuery(void*)
{
    UI::SetRectTransformSpriteQuery(nullptr);
}
// Constructing this static object is what ties the two functions to engine start-up and shutdown.
InitCleanupRegistration gRectTransformQueryRegistration(&InstallRectTransformQuery, &RemoveRectTransformQuery);
} // namespace SpriteRenderer_cpp

const dynamic_array<SpriteRenderData*>& GetSlicedRenderDataList()
{
    return SpriteRenderer_cpp::SlicedList();
}

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeSprite, label, mode), m_SpriteUser(this)
{
    // Created in every draw mode, even though the simple one does not draw from it. Code such as
    // UpdateRenderData relies on it being present until CleanupBeforeDestroy.
    m_OwnRenderData =
        RequireAllocation(NewWithLabel<SpriteRenderData>(label, label), "a sprite renderer's render data");
    SpriteRenderer_cpp::RegisterSlicedRenderData(m_OwnRenderData);
}

SpriteRenderer::~SpriteRenderer()
{
    // Null when CleanupBeforeDestroy has already run, which keeps the data from being unregistered
    // and deleted twice.
    if (m_OwnRenderData != nullptr)
    {
        SpriteRenderer_cpp::UnregisterSlicedRenderData(m_OwnRenderData);
        DeleteWithLabel(m_OwnRenderData, GetMemoryLabel());
        m_OwnRenderData = nullptr;
    }
}

void SpriteRenderer::InitializeClass()
{
    // The two entry points share PrepareRun: the first may upload and warn, the second only takes
    // renderers that are already prepared.
    RegisterPrepareRenderNodesCallbacks(kRendererTypeSprite, &SpriteRenderer::PrepareRenderNodes,
                                        &SpriteRenderer::PrepareRenderNodesJob, nullptr, nullptr);
    GetRendererTransformUpdater().RegisterType(kRendererTypeSprite, &SpriteRenderer::UpdateTransformInfos,
                                               &CreateRendererUpdateJobData, &CreateRendererUpdateJobDataForOne,
                                               &DestroyRendererUpdateJobData);
    GetGlobalCallbacks().scenesUnloaded.Register(&SpriteRenderer_cpp::OnScenesLoaded);
    IAnimation* animation = GetAnimationModule();
    // The null test keeps a repeated initialization from allocating a second binding and losing
    // the first.
    if (animation != nullptr && SpriteRenderer_cpp::gAnimationBinding == nullptr)
    {
        SpriteRenderer_cpp::gAnimationBinding = RequireAllocation(
            NewWithLabel<SpriteRendererAnimationBinding>(kMemAnimation), "the SpriteRendererAnimationBinding");
        animation->RegisterAnimationBinding(SpriteRenderer::GetClassTypeRecord(), kSpriteRendererSpriteBinding,
                                            SpriteRenderer_cpp::gAnimationBinding);
    }
}

const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding()
{
    return SpriteRenderer_cpp::gAnimationBinding;
}

void SpriteRenderer::CleanupClass()
{
    UnregisterPrepareRenderNodesCallbacks(kRendererTypeSprite);
    GetGlobalCallbacks().scenesUnloaded.Unregister(&SpriteRenderer_cpp::OnScenesLoaded);
    IAnimation* animation = GetAnimationModule();
    // The module's entry is replaced by null before the binding is deleted, so it is not left with
    // a pointer to freed memory.
    if (animation != nullptr && SpriteRenderer_cpp::gAnimationBinding != nullptr)
        animation->RegisterAnimationBinding(SpriteRenderer::GetClassTypeRecord(), kSpriteRendererSpriteBinding,
                                            nullptr);
    DeleteWithLabel(SpriteRenderer_cpp::gAnimationBinding, kMemAnimation);
    SpriteRenderer_cpp::gAnimationBinding = nullptr;
    DeleteWithLabel(SpriteRenderer_cpp::gSlicedRenderData, kMemSprites);
    // Clearing the pointer matters because SlicedList creates the list again whenever it finds
    // null.
    SpriteRenderer_cpp::gSlicedRenderData = nullptr;
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    m_DrawMode = kSpriteDrawModeSimple;
    // Set together with the mode, so that the next AwakeAfterLoad does not take the reset for a
    // draw mode change and rescale the transform.
    m_PreviousDrawMode = kSpriteDrawModeSimple;
    m_SpriteTileMode = kSpriteTileModeContinuous;
    m_AdaptiveModeThreshold = 0.5f;
    m_Size = Vector2f(1, 1);
}

void SpriteRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The mode, size and threshold shape the generated geometry and the
    // bounds; a stored value outside them takes Reset's.
    const StoredValueSite site(*this);
    using StoredValueCheck::Check;
    const float white[4] = {1, 1, 1, 1};
    const float unitSize[2] = {1, 1};
    StoredValueCheck::CheckComponents(site, "m_Color", &m_Color.r, 4, StoredValueContract::Finite(), white);
    m_DrawMode =
        Check(site, "m_DrawMode", m_DrawMode, StoredValueContract::Between(kSpriteDrawModeSimple, kSpriteDrawModeTiled),
              kSpriteDrawModeSimple);
    // Only finiteness is required. A negative size passes, and GetLocalBounds sorts the edges it
    // produces.
    StoredValueCheck::CheckComponents(site, "m_Size", &m_Size.x, 2, StoredValueContract::Finite(), unitSize);
    m_AdaptiveModeThreshold = StoredValueCheck::Finite(site, "m_AdaptiveModeThreshold", m_AdaptiveModeThreshold, 0.5f);
    m_SpriteTileMode = Check(site, "m_SpriteTileMode", m_SpriteTileMode,
                             StoredValueContract::Between(kSpriteTileModeContinuous, kSpriteTileModeAdaptive),
                             kSpriteTileModeContinuous);
}

void SpriteRenderer::ResetFromContext()
{
    // One slot is all a sprite may have: both preparation paths turn away renderers with two or
    // more materials.
    SetMaterialCount(1);
    if (GraphicsSettings* settings = GetGraphicsSettings())
        SetMaterial(settings->GetSpritesDefaultMaterial(false), 0);
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        m_DrawMode = kSpriteDrawModeSimple;
        // Runs while m_LocalAABB still describes the previous mode, so the transform can be
        // rescaled to keep the visible size. m_Size changes only afterwards.
        UpdateRenderData(true);
    }
    if (Sprite* sprite = m_Sprite)
        m_Size = SpriteRenderer_cpp::NaturalSize(*sprite);
}

void SpriteRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateMaterialProperties();
    // Must precede the size and geometry steps below, which read m_CachedSprite rather than the
    // stored pointer.
    RefreshCachedSprite();
    bool drawModeChanged = false;
    if ((int(mode) & 7) == 0)
    {
        // A sprite that was not there when m_WasSpriteAssigned was last recorded brings its
        // natural size. UpdateRenderData then sets the flag, so later loads keep the stored
        // m_Size.
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = SpriteRenderer_cpp::NaturalSize(*m_CachedSprite);
        // m_PreviousDrawMode is not serialized, so after a load it still has the mode from before
        // and shows whether the stored one differs.
        drawModeChanged = m_PreviousDrawMode != m_DrawMode;
    }
    m_PreviousDrawMode = m_DrawMode;
    // The generator may still be working from the old settings; it has to finish before the render
    // data is rebuilt.
    SyncJobFence(m_GenerationFence);
    UpdateRenderData(drawModeChanged);
}

void SpriteRenderer::CleanupBeforeDestroy()
{
    // Taken off the sprite's list first, so the sprite no longer refers to a renderer that is
    // going away.
    m_SpriteUser.Unlink();
    m_CachedSprite = nullptr;
    Super::CleanupBeforeDestroy();
    // A running generator holds its own reference to the mesh data.
    m_GenerationFence.Clear();
    if (m_OwnRenderData != nullptr)
    {
        SpriteRenderer_cpp::UnregisterSlicedRenderData(m_OwnRenderData);
        DeleteWithLabel(m_OwnRenderData, GetMemoryLabel());
        m_OwnRenderData = nullptr;
    }
}

void SpriteRenderer::OnSpriteDestroyed()
{
    // The cached pointer must not outlive the sprite. With it cleared, GetLocalBounds returns an
    // empty box at the origin and nothing more is drawn, while m_Sprite keeps its ID and can
    // resolve again later.
    m_SpriteUser.Unlink();
    m_CachedSprite = nullptr;
    UpdateLocalBounds(m_DrawMode);
}

// --- Properties -------------------------------------------------------------------

void SpriteRenderer::SetSprite(InstanceID sprite)
{
    if (m_Sprite.GetInstanceID() == sprite)
        return;
    // Only going from no sprite to a sprite adopts the natural size; replacing one sprite with
    // another keeps the size that was set. This happens before UpdateRenderData because the
    // generator reads m_Size.
    if (m_Sprite.GetInstanceID() == kInstanceIDNone)
    {
        PPtr<Sprite> next;
        next.SetInstanceID(sprite);
        if (Sprite* resolved = next)
            m_Size = SpriteRenderer_cpp::NaturalSize(*resolved);
    }
    // The ID is stored first since both calls below resolve m_Sprite again, and UpdateRenderData
    // in turn needs the refreshed cache.
    m_Sprite.SetInstanceID(sprite);
    UpdateMaterialProperties();
    RefreshCachedSprite();
    UpdateRenderData(false);
}

void SpriteRenderer::SetFlipX(bool flip)
{
    if (m_FlipX == flip)
        return;
    m_FlipX = flip;
    // The mesh is left as it is: flips are applied when vertices are written for drawing, so only
    // the bounds depend on them here.
    UpdateLocalBounds(m_DrawMode);
}

void SpriteRenderer::SetFlipY(bool flip)
{
    if (m_FlipY == flip)
        return;
    m_FlipY = flip;
    UpdateLocalBounds(m_DrawMode);
}

void SpriteRenderer::SetDrawMode(int mode)
{
    if (m_DrawMode == mode)
        return;
    m_DrawMode = mode;
    // The mode still takes effect after the warning.
    if (mode != kSpriteDrawModeSimple && m_CachedSprite != nullptr &&
        (m_CachedSprite->GetRenderData().settingsRaw & SpriteRenderData::kSettingTightMesh) != 0)
        WarningString("Sprite Tiling might not appear correctly because the Sprite used is not generated with "
                      "Full Rect. To fix this, change the Mesh Type in the Sprite's import setting to Full Rect",
                      GetInstanceID());
    // Passing true rescales the transform so that the sprite covers the same extent as in the old
    // mode.
    UpdateRenderData(true);
}

void SpriteRenderer::SetSize(const Vector2f& size)
{
    // There is no test for an unchanged value, so outside the simple mode each call starts a new
    // mesh generation.
    m_Size = size;
    UpdateRenderData(false);
}

void SpriteRenderer::SetAdaptiveModeThreshold(float threshold)
{
    // Differences up to 1e-6 are ignored to save a regeneration. A threshold that is not a number
    // fails the comparison too and is not stored.
    if (std::fabs(m_AdaptiveModeThreshold - threshold) > 1e-6f)
    {
        m_AdaptiveModeThreshold = threshold;
        UpdateRenderData(false);
    }
}

void SpriteRenderer::SetSpriteTileMode(int mode)
{
    if (m_SpriteTileMode == mode)
        return;
    m_SpriteTileMode = mode;
    UpdateRenderData(false);
}

// --- Sprite, bounds and geometry ----------------------------------------------------

void SpriteRenderer::RefreshCachedSprite()
{
    Sprite* sprite = m_Sprite;
    // Compares resolved pointers, not IDs, so a sprite that was destroyed or loaded since the last
    // call is noticed even if m_Sprite has the same ID.
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    UpdateLocalBounds(m_DrawMode);
    // The renderer has a single link object, which must leave the old sprite's list before it can
    // join the new one.
    m_SpriteUser.Unlink();
    if (sprite != nullptr)
        sprite->AddRenderer(m_SpriteUser);
}

void SpriteRenderer::UpdateMaterialProperties()
{
    using namespace SpriteRenderer_cpp;
    // Without a sprite the block keeps its earlier values, which does no harm to drawing because a
    // renderer with no cached sprite makes no node.
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    ShaderPropertySheet* sheet = GetWritablePropertyBlock();
    if (sheet == nullptr)
        return;
    sheet->Reserve(2);
    Texture2D* texture = sprite->GetRenderData().texture;
    if (texture != nullptr)
    {
        const Vector2f texel = texture->GetTexelSize();
        sheet->SetTextureWithDimension(MainTexName(), SInt32(texture->GetTextureID().m_ID), kTextureDimension2D, 0);
        sheet->SetVector(MainTexTexelSizeName(),
                         Vector4f(texel.x, texel.y, float(texture->GetDataWidth()), float(texture->GetDataHeight())));
    }
    else
    {
        // Zeros overwrite what an earlier texture left in the block, so the draw does not sample
        // the previous sprite's texture.
        sheet->SetTextureWithDimension(MainTexName(), 0, kTextureDimension2D, 0);
        sheet->SetVector(MainTexTexelSizeName(), Vector4f(0, 0, 0, 0));
    }
    // Comes last so that the hash covers the values just written.
    sheet->ComputeHash();
}

// Outside the simple mode the box comes from m_Size and the pivot alone, without the mesh, so it
// is right even while the generator is still running.
AABB SpriteRenderer::GetLocalBounds(int drawMode) const
{
    if (m_CachedSprite == nullptr)
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (drawMode == kSpriteDrawModeSimple)
        return m_CachedSprite->GetBounds(Vector2f(0, 0), m_FlipX, m_FlipY);
    const Vector2f& pivot = m_CachedSprite->GetPivot();
    const float sx = m_FlipX ? -1.0f : 1.0f, sy = m_FlipY ? -1.0f : 1.0f;
    // With pivot 0.25 and size 4 the edges are -1 and 3. Flipped they become 1 and -3, which is
    // why the corners below are sorted with min and max.
    const float x0 = -sx * pivot.x * m_Size.x, x1 = sx * (1.0f - pivot.x) * m_Size.x;
    const float y0 = -sy * pivot.y * m_Size.y, y1 = sy * (1.0f - pivot.y) * m_Size.y;
    // The flat sprite gets a depth of 0.2 so that its box has some volume.
    const Vector3f lo(std::min(x0, x1), std::min(y0, y1), -0.1f);
    const Vector3f hi(std::max(x0, x1), std::max(y0, y1), 0.1f);
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

void SpriteRenderer::UpdateLocalBounds(int drawMode)
{
    m_LocalAABB = GetLocalBounds(drawMode);
    // The stored box has to be updated before the base class is told that it changed.
    BoundsChanged();
}

// Chooses a local scale that keeps the visible width and height across a draw mode change. It
// needs m_LocalAABB to hold the old mode's bounds still, so it must run before UpdateLocalBounds.
// Depth scale is left alone, and bounds that are not finite leave the transform untouched.
void SpriteRenderer::RescaleForDrawModeChange()
{
    using namespace SpriteRenderer_cpp;
    if (m_CachedSprite == nullptr || !IsFiniteAABB(m_LocalAABB) || GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = GetGameObject().GetTransform();
    if (transform == nullptr)
        return;
    const Vector3f s = transform->GetLocalScale();
    const AABB oldBox = ScaleBox(m_LocalAABB, s);
    AABB newBox = GetLocalBounds(m_DrawMode);
    Vector3f scale;
    if (m_DrawMode == kSpriteDrawModeSimple)
    {
        // Both boxes carry the current scale here, so it cancels and the result is s times old
        // size over new size: scale 1, old width 4 and natural width 2 give 2. A scale of zero
        // makes the new width zero, and Ratio then returns that zero.
        newBox = ScaleBox(newBox, s);
        scale = Vector3f(Ratio(s.x, Width(oldBox), Width(newBox)), Ratio(s.y, Height(oldBox), Height(newBox)), s.z);
    }
    else
        scale = Vector3f(Ratio(1.0f, Width(oldBox), Width(newBox)), Ratio(1.0f, Height(oldBox), Height(newBox)), s.z);
    transform->SetLocalScale(scale);
}

// Starts over with a new object, which has an empty mesh and both pending flags set. The caller
// must sync the generation fence first, and the list entry is exchanged along with the object.
void SpriteRenderer::ReplaceOwnRenderData()
{
    SpriteRenderer_cpp::UnregisterSlicedRenderData(m_OwnRenderData);
    DeleteWithLabel(m_OwnRenderData, GetMemoryLabel());
    m_OwnRenderData = RequireAllocation(NewWithLabel<SpriteRenderData>(GetMemoryLabel(), GetMemoryLabel()),
                                        "a sprite renderer's render data");
    SpriteRenderer_cpp::RegisterSlicedRenderData(m_OwnRenderData);
}

// Brings geometry, bounds and listeners in line with the current properties. It works from
// m_CachedSprite, so callers refresh that first. In the simple mode the sprite's own mesh is used
// and no generation starts.
void SpriteRenderer::UpdateRenderData(bool drawModeChanged)
{
    if (m_CachedSprite == nullptr)
    {
        // Recorded so that the next AwakeAfterLoad that finds a sprite gives it its natural size.
        m_WasSpriteAssigned = false;
        // Nothing was generated, so there is no geometry to discard and no job to wait for.
        if (m_OwnRenderData->GetVertexCount() == 0)
            return;
        SyncJobFence(m_GenerationFence);
        ReplaceOwnRenderData();
        return;
    }
    m_WasSpriteAssigned = true;
    // Has to come before UpdateLocalBounds below, which overwrites the old bounds that the rescale
    // measures against.
    if (drawModeChanged)
        RescaleForDrawModeChange();
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        // An earlier job may still be writing the mesh for the previous settings.
        SyncJobFence(m_GenerationFence);
        const SpriteRenderData& source = m_CachedSprite->GetRenderData();
        // Render nodes take textures, uvTransform and settings from whichever render data they
        // draw, so the generated one needs the sprite's values.
        m_OwnRenderData->texture = source.texture;
        m_OwnRenderData->alphaTexture = source.alphaTexture;
        m_OwnRenderData->uvTransform = source.uvTransform;
        m_OwnRenderData->textureRect = source.textureRect;
        m_OwnRenderData->textureRectOffset = source.textureRectOffset;
        m_OwnRenderData->settingsRaw = source.settingsRaw;
        // The generator writes positions and texture coordinates into a
        // private mesh it holds until its job ends.
        m_OwnRenderData->ReleaseGPUData();
        // AcquireWriteableData hands over a retained private mesh. A later GetMeshForWrite on the
        // render data would therefore copy it while the generator still holds it.
        GenerateSlicedMesh(m_GenerationFence, m_OwnRenderData->AcquireWriteableData(), m_Size, m_DrawMode,
                           m_SpriteTileMode == kSpriteTileModeAdaptive, *m_CachedSprite, m_AdaptiveModeThreshold);
        // ReleaseGPUData has just set this flag, but the generator supplies the coordinates
        // itself, so regenerating would be wrong. meshNeedsUpload stays set and makes
        // PrepareRenderData upload the finished mesh.
        m_OwnRenderData->uvsNeedRegenerating = false;
    }
    UpdateLocalBounds(m_DrawMode);
    SendTilingPropertyChange();
}

// Reports the new draw mode, size, pivot and border to components on the same game object. Without
// a sprite only the simple mode is reported, with the other fields at their defaults.
void SpriteRenderer::SendTilingPropertyChange()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    SpriteTilingProperty property;
    property.drawMode = m_DrawMode;
    if (m_CachedSprite != nullptr)
    {
        const float ppu = m_CachedSprite->GetPixelsToUnits();
        const Vector4f& border = m_CachedSprite->GetBorder();
        // Borders are stored in pixels and sent in units: 8 pixels at 32 pixels per unit become
        // 0.25.
        property.border = Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
        property.pivot = m_CachedSprite->GetPivot();
        property.oldSize = SpriteRenderer_cpp::NaturalSize(*m_CachedSprite);
        property.newSize = m_Size;
        property.adaptiveTiling = m_SpriteTileMode == kSpriteTileModeAdaptive;
        property.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
    }
    else if (m_DrawMode != kSpriteDrawModeSimple)
        return;
    MessageData data;
    // The message points at a local variable, so a receiver must copy what it wants to keep.
    data.SetData(&property, nullptr);
    SendMessageAny(kSpriteTilingPropertyChange, data);
}

// --- Drawing -------------------------------------------------------------------

SpriteRenderData* SpriteRenderer::GetRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    // This object belongs to the sprite and serves all renderers showing it, so callers must not
    // change it for one renderer's sake.
    if (m_DrawMode == kSpriteDrawModeSimple)
        return &m_CachedSprite->GetRenderData();
    // Callers read the mesh next, so the generator has to be done by now.
    SyncJobFence(m_GenerationFence);
    return m_OwnRenderData;
}

// With queryOnly it just reports whether a node could be built without further work and changes
// nothing, which lets jobs call it. Otherwise it does that work and returns true, even when there
// is no sprite.
bool SpriteRenderer::PrepareRenderData(bool queryOnly)
{
    if (m_CachedSprite == nullptr)
        return !queryOnly;
    if (queryOnly)
    {
        if (m_DrawMode == kSpriteDrawModeSimple)
            return m_CachedSprite->IsRenderDataReady();
        // The empty fence matters as much as the two flags: it means GetRenderData will have
        // nothing to wait for when a job goes on to build the node.
        return !m_OwnRenderData->uvsNeedRegenerating && !m_OwnRenderData->meshNeedsUpload &&
               m_GenerationFence.IsEmpty();
    }
    if (m_DrawMode == kSpriteDrawModeSimple)
        m_CachedSprite->PrepareRenderData();
    else
    {
        SyncJobFence(m_GenerationFence);
        // The generator writes the texture coordinates with the positions.
        m_OwnRenderData->uvsNeedRegenerating = false;
        // Only correct after the sync above, since the upload reads the vertices the generator
        // writes.
        m_OwnRenderData->UploadToGPU();
    }
    return true;
}

// Stores everything a draw needs in the node, so drawing does not go back to the renderer. On
// success the node owns one reference to the mesh and one to the rendering data; on failure no
// reference is left behind.
bool SpriteRenderer::FillSpriteNode(RenderNode& node, RenderNodeScratch& scratch)
{
    SpriteRenderData* rd = GetRenderData();
    if (rd == nullptr)
        return false;
    // Sprites are lit without light or reflection probes.
    node.DisableProbes();
    SharedMeshData* mesh = rd->AcquireReadOnlyData();
    // Drawing takes all indices of the mesh as one range, so a mesh with no sub-mesh or several is
    // refused.
    if (mesh->m_SubMeshes.size() != 1)
    {
        ThreadSharedObject::Release(mesh, mesh->m_Label);
        WarningString("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", GetInstanceID());
        return false;
    }
    // Scratch memory may run out, in which case the mesh reference taken above has to be returned
    // before giving up.
    SpriteNodeData* data = static_cast<SpriteNodeData*>(scratch.Allocate(sizeof(SpriteNodeData)));
    if (data == nullptr)
    {
        ThreadSharedObject::Release(mesh, mesh->m_Label);
        return false;
    }
    data->mesh = mesh;
    data->renderingData = &rd->GetRenderingData();
    // With this reference held, a later UnshareRenderingData gives the render data new buffers and
    // leaves these to the node.
    data->renderingData->Retain();
    data->uvTransform = rd->uvTransform;
    Texture2D* texture = rd->texture;
    Texture2D* alpha = rd->alphaTexture;
    data->drawParams[0] = texture != nullptr ? texture->GetTextureID().m_ID : 0;
    data->drawParams[1] = alpha != nullptr ? alpha->GetTextureID().m_ID : 0;
    data->drawParams[2] = rd->settingsRaw;
    data->drawParams[3] = 0;
    std::memcpy(data->color, &m_Color, sizeof(data->color));
    data->flipX = m_FlipX ? 1 : 0;
    data->flipY = m_FlipY ? 1 : 0;
    node.customData = data;
    node.drawCallback = &DrawSpriteRenderNode;
    node.drawBatchCallback = &DrawSpriteRenderNodeBatch;
    node.cleanupCallback = &ReleaseSpriteRenderNode;
    node.batchFlags[0] = 1;
    // The tint and flips are stored twice: the draw callbacks here read them from the node data,
    // and these copies sit in the node itself.
    std::memcpy(node.spriteColor, data->color, sizeof(node.spriteColor));
    node.flipX = data->flipX;
    node.flipY = data->flipY;
    return true;
}

bool SpriteRenderer::WarnIfTooManyMaterials() const
{
    // Zero or one material passes silently.
    if (GetMaterialCount() < 2)
        return false;
    WarningString(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                               "to reset the SpriteRenderer's material list.",
                               GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "")
                      .c_str(),
                  GetInstanceID());
    return true;
}

// Adds one renderer outside the batch preparation and returns its node index, or a negative value
// if nothing usable was added. It may upload and wait for the generator, as PrepareRun does on the
// main thread.
int SpriteRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    if (WarnIfTooManyMaterials())
        return -1;
    PrepareRenderData(false);
    if (GetRenderData() == nullptr)
        return -1;
    const int index = FlattenCommonData(queue, request);
    if (index < 0)
        return index;
    if (!FillSpriteNode(queue.nodes[index], *request.scratch))
    {
        // FlattenCommonData left a property sheet reference in the node. It is given back here,
        // and the pointer is cleared so that it cannot be released again.
        ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(queue.nodes[index].customProperties));
        queue.nodes[index].customProperties = nullptr;
        return -1;
    }
    return index;
}

// Builds nodes for a range of renderers, either in a job or on the main thread. Position counts
// renderers looked at and nodeIndex counts nodes completed, so the nodes stay packed even when
// renderers are passed over.
template <bool kJob> void SpriteRenderer::PrepareRun(PrepareRenderNodesContext& context)
{
    for (; context.position < context.end; ++context.position)
    {
        bool stop = false;
        BaseRenderer* base = GetPrepareRenderer(context, kRendererTypeSprite, stop);
        // Leaving the loop here skips the increment, so position still names this renderer when
        // preparation goes on.
        if (stop)
            break;
        if (base == nullptr)
            continue;
        SpriteRenderer& renderer = static_cast<SpriteRenderer&>(static_cast<Renderer&>(*base));
        if (renderer.m_CachedSprite == nullptr)
            continue;
        if constexpr (kJob)
        {
            // Jobs only read data that is ready; the rest goes to the main thread.
            if (!renderer.PrepareRenderData(true) || renderer.GetMaterialCount() >= 2)
            {
                // Renderers with too many materials go this way as well, so that the warning is
                // given by the other instantiation.
                context.AddSkippedIndex();
                continue;
            }
        }
        else
        {
            if (renderer.WarnIfTooManyMaterials())
                continue;
            renderer.PrepareRenderData(false);
        }
        RenderNode& node = context.nodes[context.nodeIndex];
        if (!FlattenPreparedNode(context, renderer, node, kJob))
            continue;
        node.drawCallbackVariant = nullptr;
        if (!renderer.FillSpriteNode(node, *context.scratch))
        {
            ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(node.customProperties));
            node.customProperties = nullptr;
            continue;
        }
        // Advances only after the node is complete; a renderer that failed above leaves its slot
        // to be overwritten by the next.
        ++context.nodeIndex;
    }
}

void SpriteRenderer::PrepareRenderNodes(PrepareRenderNodesContext& context)
{
    PrepareRun<false>(context);
}

void SpriteRenderer::PrepareRenderNodesJob(PrepareRenderNodesContext& context)
{
    PrepareRun<true>(context);
}

namespace SpriteRenderer_cpp
{
// Returns the node's data only if its mesh can be read by the vertex writers, which assume a fixed
// 20-byte vertex with the texture coordinate at byte 12. Callers treat null as nothing to draw.
const SpriteNodeData* DrawableData(const RenderNode& node)
{
    const SpriteNodeData* data = static_cast<const SpriteNodeData*>(node.customData);
    if (data == nullptr || data->mesh == nullptr)
        return nullptr;
    const VertexData& vertices = data->mesh->m_VertexData;
    const ChannelInfo* channels = vertices.GetChannels();
    const StreamInfo& stream = vertices.GetStream(channels[kShaderChannelVertex].stream);
    // The sprite layout: position then first uv, 20 bytes, one stream.
    if (stream.stride != 20 || channels[kShaderChannelTexCoord0].offset != 12 || vertices.GetDataPtr() == nullptr ||
        vertices.GetVertexCount() == 0 || data->mesh->m_IndexBuffer.size() < 2)
        return nullptr;
    return data;
}

// The vertex and index counts of a group whose nodes are all drawable, as
// the batching pass added them up while it checked each node.
struct GroupTotals
{
    UInt32 vertices;
    UInt32 indices;
};

// Writes the nodes' meshes into one chunk of the dynamic buffer, tinted and
// mirrored, and draws it in one call. A batch moves each node by its world
// matrix and draws under identity; a sprite drawn alone (alone) keeps its
// vertices local under the world matrix its caller set, so a shader reading
// the model matrix gets the object's. With known totals every node has been
// found drawable and is not checked again.
void DrawSpriteGroup(const RenderNodeQueue& queue, const RenderNodeItem* entries, const int* nodeIndices, int count,
                     const void* passData, const GroupTotals* known, bool alone)
{
    UInt32 totalVertices = 0, totalIndices = 0;
    if (known != nullptr)
    {
        // The totals must match what the loop below writes, because the chunk is sized from them.
        totalVertices = known->vertices;
        totalIndices = known->indices;
    }
    else
        for (int k = 0; k < count; ++k)
        {
            // Nodes come either as batch entries or as plain indices; the array that is not used
            // is null.
            const int nodeIndex = entries != nullptr ? entries[k].nodeIndex : nodeIndices[k];
            if (const SpriteNodeData* data = DrawableData(queue.nodes[nodeIndex]))
            {
                totalVertices += data->mesh->m_VertexData.GetVertexCount();
                totalIndices += data->mesh->GetIndexCount();
            }
        }
    if (totalVertices == 0 || totalIndices == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr)
        return;
    const UInt32 requested =
        passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : kSpriteVertexChannels;
    const SpriteDrawLayout layout = ChooseDrawLayout(requested);
    DynamicVBOHandle chunk;
    // Space is reserved for the whole group at once. If it cannot be had, the group is not drawn.
    if (!vbo->AcquireChunk(layout.stride, totalVertices, totalIndices, kPrimitiveTriangles, chunk) ||
        chunk.vertexData == nullptr || chunk.indexData == nullptr)
        return;
    const bool linear = IsLinearColorSpaceProject();
    // The vertex kernel depends on the flags alone: chosen once per mirror
    // state for the whole group rather than per sprite.
    const SpriteVertexKernel plainKernel = ChooseSpriteVertexKernel(layout.flags);
    const SpriteVertexKernel mirroredKernel = ChooseSpriteVertexKernel(layout.flags | kBatchVertexMirrorX);
    // Base counts vertices written so far and is added to each mesh's indices; written does the
    // same for the position in the index array.
    UInt32 base = 0, written = 0;
    for (int k = 0; k < count; ++k)
    {
        const RenderNode& node = queue.nodes[entries != nullptr ? entries[k].nodeIndex : nodeIndices[k]];
        const SpriteNodeData* data =
            known != nullptr ? static_cast<const SpriteNodeData*>(node.customData) : DrawableData(node);
        if (data == nullptr)
            continue;
        const VertexData& vertices = data->mesh->m_VertexData;
        const UInt32 vertexCount = vertices.GetVertexCount();
        const UInt32 indexCount = data->mesh->GetIndexCount();
        const UInt32 color = PackedTint(data->color, linear);
        const StreamInfo& stream = vertices.GetStream(vertices.GetChannels()[kShaderChannelVertex].stream);
        const UInt8* source = vertices.GetDataPtr() + stream.offset;
        // The low half carries the vertex options and the high half the packed tint, so one value
        // describes the sprite to the fallback writer.
        const UInt64 flags = layout.flags | (data->flipX ? UInt64(kBatchVertexMirrorX) : 0u) |
                             (data->flipY ? UInt64(kBatchVertexMirrorY) : 0u) | (UInt64(color) << 32);
        UInt8* out = static_cast<UInt8*>(chunk.vertexData) + size_t(base) * layout.stride;
        // One kernel serves a flip on either axis or both, because the actual mirroring is already
        // in the matrix that MirrorBatchMatrix builds from the flags.
        const SpriteVertexKernel kernel = (data->flipX || data->flipY) ? mirroredKernel : plainKernel;
        const Matrix4x4f& placement = alone ? Matrix4x4f::identity : node.worldMatrix;
        // Some flag combinations may have no kernel; the general transform then does the same job
        // from the same source layout.
        if (kernel != nullptr && int(vertexCount) > 0)
        {
            alignas(16) float mirrored[16];
            MirrorBatchMatrix(placement, flags, mirrored);
            kernel(source, source + size_t(vertexCount) * 20, mirrored, out, color);
        }
        else
            TransformBatchVertices(out, placement, int(vertexCount), source, -1, -1, 20, source + 12,
                                   (UInt64(8) << 32) | 20, flags);
        // Indices past the vertices would read outside the chunk.
        const UInt16* indices = data->mesh->GetIndices();
        for (UInt32 i = 0; i < indexCount; ++i)
            chunk.indexData[written + i] = UInt16(base + (indices[i] < vertexCount ? indices[i] : 0));
        base += vertexCount;
        written += indexCount;
    }
    // Closes the chunk with the counts actually written; it must happen before the chunk is drawn.
    vbo->FinishChunk(chunk, base, written);
    if (!alone)
        device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const DynamicDrawRange range = {layout.stride, 0, base, 0, written};
    vbo->DrawChunk(chunk, requested, layout.channels, layout.declaration, &range, 1);
}

// Resolved at start-up with the rest of the renderer's static data.
const FastPropertyName kRendererColorName("_RendererColor");
const FastPropertyName kFlipName("_Flip");
} // namespace SpriteRenderer_cpp

void DrawSpriteRenderNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    (void)subMesh;
    if (!IsGfxDeviceActive())
        return;
    const RenderNode& node = queue.nodes[nodeIndex];
    // Unlike the batch path, no neutral tint and flip are set here afterwards, so the values in
    // this block reach the shader as they are.
    if (node.customProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesCopied(node.customProperties);
    // Without known totals the group checks the node itself, and a node that is not drawable adds
    // nothing.
    SpriteRenderer_cpp::DrawSpriteGroup(queue, nullptr, &nodeIndex, 1, passData, nullptr, true);
}

void DrawSpriteRenderNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData)
{
    using namespace SpriteRenderer_cpp;
    if (batch.count <= 0 || !IsGfxDeviceActive())
        return;
    // An installed batch renderer takes over the whole batch, including its shader properties.
    if (queue.customBatchRenderer != nullptr)
    {
        queue.customBatchRenderer(queue, batch, passData);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const RenderNode& first = queue.nodes[batch.entries[0].nodeIndex];
    // Set once for the whole batch, so the other entries are drawn with the first node's
    // properties as well.
    if (first.customProperties != nullptr)
        device.SetShaderPropertiesCopied(first.customProperties);
    // Colour and flips are in the vertices: the shader's own stay neutral.
    ShaderPropertySheet neutral(kMemTempAlloc);
    neutral.SetVector(kRendererColorName, Vector4f(1, 1, 1, 1));
    neutral.SetVector(kFlipName, Vector4f(1, 1, 0, 0));
    // Set after the node's own properties so that these values win; otherwise tint and flip could
    // be applied both in the vertices and in the shader.
    device.SetShaderPropertiesCopied(&neutral);

    const UInt32 requested =
        passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : kSpriteVertexChannels;
    const UInt32 filled = FillChannelMaskGaps(requested);
    const UInt32 channelCount = UInt32(std::popcount(filled));
    int p = 0;
    // Walks the entries in order and joins only neighbours, which keeps the drawing order. End is
    // at least p + 1, so every pass moves forward.
    while (p < batch.count)
    {
        const SpriteNodeData* data = DrawableData(queue.nodes[batch.entries[p].nodeIndex]);
        int end = p + 1;
        if (data != nullptr && batch.dynamicBatching)
        {
            const SharedMeshData& mesh = *data->mesh;
            const UInt32 vertices = mesh.m_VertexData.GetVertexCount();
            // Larger meshes are cheaper to draw on their own. Three channels allow 300 vertices (3
            // * 300 = 900) and four allow 225. The index limit is in bytes, so it means fewer than
            // 32000 indices. Only the first node of a run is tested here.
            if (vertices < 301 && channelCount * vertices <= 900 && mesh.m_IndexBuffer.size() < 64000)
            {
                VertexChannelFormat formats[kShaderChannelCount];
                mesh.m_VertexData.GetChannelFormats(formats);
                const UInt32 channels = mesh.m_VertexData.GetChannelMask() & filled;
                UInt32 totalVertices = vertices, totalIndices = mesh.GetIndexCount();
                for (; end < batch.count; ++end)
                {
                    const SpriteNodeData* next = DrawableData(queue.nodes[batch.entries[end].nodeIndex]);
                    if (next == nullptr)
                        break;
                    const SharedMeshData& other = *next->mesh;
                    const UInt32 v = other.m_VertexData.GetVertexCount(), i = other.GetIndexCount();
                    // The vertex limit keeps rebased 16-bit indices from wrapping. The node that
                    // would exceed either limit is not lost: it starts the next group.
                    if (totalVertices + v > 65535 || totalIndices + i > 32000)
                        break;
                    // The first node's own mesh (sprites of one asset share it)
                    // has its channels and formats.
                    if (&other != &mesh && ((other.m_VertexData.GetChannelMask() & filled) != channels ||
                                            !ChannelFormatsMatch(other, channels, formats)))
                        break;
                    totalVertices += v;
                    totalIndices += i;
                }
                const GroupTotals totals = {totalVertices, totalIndices};
                // These totals let DrawSpriteGroup skip a second check of each node, which is
                // valid because the loop above admitted only drawable ones.
                DrawSpriteGroup(queue, batch.entries + p, nullptr, end - p, passData, &totals, false);
                p = end;
                continue;
            }
        }
        // A node that cannot be drawn adds nothing: its group would be empty.
        if (data != nullptr)
        {
            const RenderNode& node = queue.nodes[batch.entries[p].nodeIndex];
            // A sprite drawn alone keeps local vertices, so its matrix must be on the device
            // before the group is drawn.
            device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
            const GroupTotals totals = {data->mesh->m_VertexData.GetVertexCount(), data->mesh->GetIndexCount()};
            DrawSpriteGroup(queue, batch.entries + p, nullptr, 1, passData, &totals, true);
        }
        p = end;
    }
}

const StaticVertexFormat& GetSpriteVertexFormat(UInt32 requestedChannels)
{
    using namespace SpriteRenderer_cpp;
    // Bit 0 stands for normals and bit 1 for tangents, matching the order of gSpriteFormats: a
    // pass that reads both gets entry 3.
    const int index = ((requestedChannels & kNormalBit) ? 1 : 0) | ((requestedChannels & kTangentBit) ? 2 : 0);
    return gSpriteFormats[index];
}

// Describes the uploaded buffers for a draw that reads them directly rather than through the
// dynamic buffer. It returns false, with the output cleared, when there is no rendering data,
// vertex format, mesh or vertex.
bool GetSpriteNodeStreams(GfxDevice& device, const SpriteNodeData& data, UInt32 channels, MeshBuffers& out)
{
    out.Clear();
    const SharedMeshRenderingData* buffers = data.renderingData;
    if (buffers == nullptr || buffers->m_VertexFormat == nullptr || data.mesh == nullptr)
        return false;
    const UInt32 vertexCount = data.mesh->m_VertexData.GetVertexCount();
    if (vertexCount == 0)
        return false;
    out.indexBuffer = buffers->m_IndexBuffer;
    for (const SharedMeshRenderingData::Stream& s : buffers->m_VertexStreams)
        if (s.buffer == nullptr || !out.AddStream(s.buffer, UInt32(s.stride)))
            break;
    // Missing channels read the device's default data in the streams the
    // declaration numbers after the sprite's own, in channel order: float
    // normals and tangents facing the camera, and one buffer for the rest.
    // A missing uv above one the sprite has reads that one instead.
    const UInt32 present = data.mesh->m_VertexData.GetChannelMask();
    // Channels the device does not support are left out, as no stream could serve them.
    const UInt32 missing = channels & ~present & UInt32(GetGraphicsCaps().supportedVertexChannels);
    bool slotAdded[2] = {false, false};
    bool texCoordBelow = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const bool texCoord = c >= kShaderChannelTexCoord0 && c <= kShaderChannelTexCoord3;
        if ((missing & (1u << c)) != 0 && !(texCoord && texCoordBelow))
        {
            const int slot = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
            // Each default buffer is added at most once, however many missing channels share it.
            if (!slotAdded[slot])
            {
                slotAdded[slot] = true;
                const GfxDevice::DefaultVertexBuffer defaults =
                    device.GetDefaultVertexBuffer(slot == 1 ? GfxDevice::kDefaultVertexBufferSpriteNormalsTangents
                                                            : GfxDevice::kDefaultVertexBufferColors,
                                                  int(vertexCount));
                out.AddStream(defaults.buffer, defaults.stride);
            }
        }
        // Updated after the test above, so it speaks only of lower coordinates. A sprite with the
        // first uv therefore adds no default stream for a missing second one.
        if (texCoord && (present & (1u << c)) != 0)
            texCoordBelow = true;
    }
    // The declaration has to be asked for with the same channel mask that was used to add the
    // default streams, or their numbering would not agree.
    out.vertexDecl = buffers->m_VertexFormat->GetVertexDeclaration(channels, nullptr, true);
    return true;
}

// Returns the two references FillSpriteNode took. The data block itself came from the scratch
// allocator and is not freed here, and clearing the pointers makes a second call do nothing.
void ReleaseSpriteRenderNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[nodeIndex];
    SpriteNodeData* data = static_cast<SpriteNodeData*>(node.customData);
    if (data == nullptr)
        return;
    if (data->mesh != nullptr)
        ThreadSharedObject::Release(data->mesh, data->mesh->m_Label);
    if (data->renderingData != nullptr)
        ThreadSharedObject::Release(data->renderingData, data->renderingData->m_Label);
    data->mesh = nullptr;
    data->renderingData = nullptr;
}

void SpriteRenderer::UpdateTransformInfos(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                          unsigned count)
{
    // Handles items first to first + count - 1, so separate calls can cover separate parts of one
    // list.
    for (unsigned k = first; k < first + count; ++k)
    {
        Transform* transform = items[k].hierarchy->transforms[items[k].index];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        SpriteRenderer* renderer = go != nullptr ? go->QueryComponent<SpriteRenderer>() : nullptr;
        // A transform without a game object or sprite renderer is passed over without writing
        // anything.
        if (renderer == nullptr)
            continue;
        Matrix4x4f world;
        ::GetLocalToWorldMatrix(items[k], world);
        // A mirrored transform never reverses the sprite's face culling.
        const UInt32 type = ::GetWorldTransformType(items[k]) & ~UInt32(RenderNode::kOddNegativeScale);
        RendererTransformUpdater::WriteTransformInfo(*renderer, world, type, *data);
    }
}

// The names and the order of the fields define the stored form, so changing either affects
// existing data. The alignment calls follow the small boolean fields so that the next value starts
// on a boundary.
template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(AsSerialized(m_Color), "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
    transfer.Align();
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    transfer.Transfer(AsSerialized(m_Size), "m_Size", 0x200000);
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    // Stored so that AwakeAfterLoad can tell a sprite that was already assigned, whose size must
    // be kept, from one that has just appeared.
    transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned", 0x800001);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)
