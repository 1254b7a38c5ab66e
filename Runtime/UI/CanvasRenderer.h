#pragma once

#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/math/Vector4f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class Material;
class Mesh;
class Texture;

namespace UI
{
class Canvas;
class CanvasRenderer;

// A renderer's place in a canvas's batch state (one main, one pop).
struct CanvasRendererLink
{
    Canvas* canvas = nullptr;
    SInt32 entryIndex = -1;
    SInt32 rendererIndex = -1;
    SInt32 absoluteDepth = -1;
    CanvasRenderer* renderer = nullptr;
    bool pop = false;

    bool IsLinked() const { return canvas != nullptr; }
    void Reset()
    {
        canvas = nullptr;
        entryIndex = rendererIndex = absoluteDepth = -1;
    }
};

// The items a renderer's dirty bits refresh in its entries.
enum CanvasRendererDirty
{
    kDirtyRootBounds = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipping = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyEntryIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtySyncInactive = 0x400,
    kDirtyGeometry = 0x800,
};

// Hands one UI element's mesh, materials, textures, colour and clipping to
// its canvas. Changes are recorded as dirty bits and copied into the canvas's
// render entries when the canvas updates.
class CanvasRenderer : public Dazaz::Component
{
    REGISTER_CLASS(CanvasRenderer, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void OnGameObjectDestroying() override;

    // The bits are set even for the same colour.
    void SetColor(const Vector4f& color);
    const Vector4f& GetColor() const { return m_Color; }
    void SetMesh(Mesh* mesh);
    void Clear();
    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterialCount(int count);
    void SetMaterial(Material* material, int index);
    void SetPopMaterialCount(int count);
    void SetPopMaterial(Material* material, int index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    // x, y, width, height.
    void EnableRectClipping(const float rect[4]);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    int GetAbsoluteDepth() const { return m_MainLink.IsLinked() ? m_MainLink.absoluteDepth : -1; }
    bool HasMoved() const { return (m_DirtyBits & 0x407) != 0; }
    // Set by the canvas when it moved as a whole: the next transform change
    // of this renderer needs no geometry rebuild unless pixels are snapped.
    void MarkMoved() { m_Moved = true; }
    UInt16 GetDirtyBits() const { return m_DirtyBits; }

    // Called by the collecting canvas: links the main or the pop link there.
    void LinkTo(Canvas* canvas, bool pop);
    CanvasRendererLink& GetMainLink() { return m_MainLink; }
    CanvasRendererLink& GetPopLink() { return m_PopLink; }
    // Copies the dirty items into the linked entries and clears the bits.
    void SyncToEntries();
    // Re-targets to the nearest canvas above.
    void FindCanvas();

private:
    void SetDirty(UInt16 bits);
    void SetMaterialIn(std::vector<SInt32>& materials, Material* material, int index);
    void ResizeMaterials(std::vector<SInt32>& materials, int count);
    void LeaveCanvas();
    void UpdateContributions();
    void SyncLink(CanvasRendererLink& link, const std::vector<SInt32>& materials, UInt16 bits);
    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged();
    void OnCanvasHierarchyChanged();

    Vector4f m_Color;
    SharedMeshData* m_MeshData = nullptr;
    float m_BoundsMin[3];
    float m_BoundsMax[3];
    std::vector<SubMesh> m_SubMeshes;
    std::vector<SInt32> m_Materials;
    std::vector<SInt32> m_PopMaterials;
    SInt32 m_MainTextureID = 0;
    SInt32 m_AlphaTextureID = 0;
    Vector4f m_TexelSize;
    bool m_AlphaOnly = false;
    UInt16 m_DirtyBits = 0;
    bool m_Cull = false;
    bool m_Clipping = false;
    float m_ClipRect[4] = {0, 0, 0, 0};
    bool m_HasPopInstruction = false;
    bool m_Moved = false;
    Canvas* m_Canvas = nullptr;
    SInt32 m_VertexContribution = 0;
    SInt32 m_IndexContribution = 0;
    CanvasRendererLink m_MainLink;
    CanvasRendererLink m_PopLink;
};
} // namespace UI
