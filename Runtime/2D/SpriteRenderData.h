#pragma once

#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

// The drawable part of a sprite: the texture it samples, where it sits there
// and the mesh covering it (positions in sprite units and first texture
// coordinates; 16-bit indices, one sub-mesh).
class SpriteRenderData
{
public:
    enum SettingsBits
    {
        kSettingPacked = 1 << 0,
        kSettingPackingMode = 1 << 1,
        kSettingRotationShift = 2,
        kSettingRotationMask = 0xF << 2,
        kSettingTightMesh = 1 << 6
    };

    explicit SpriteRenderData(MemoryLabel label = kMemSprites);
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    const SharedMeshData& GetMesh() const { return *m_Mesh; }
    // The mesh made private to this render data before writing.
    SharedMeshData& GetMeshForWrite();

    // Positions (sprite units, z 0) and indices; texture coordinates follow
    // from uvTransform and the texture.
    void SetMesh(const Vector3f* positions, size_t vertexCount, const UInt16* indices, size_t indexCount);
    void RegenerateUVs(const Vector2f& pivot, const Rectf& rect);

    UInt32 GetVertexCount() const { return m_Mesh->m_VertexData.GetVertexCount(); }
    Vector3f GetPosition(UInt32 i) const;
    Vector2f GetUV(UInt32 i) const;
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetPackingRotation() const { return (settingsRaw & kSettingRotationMask) >> kSettingRotationShift; }
    void Cleanup();

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    Vector2f atlasRectOffset = Vector2f(-1.0f, -1.0f);
    Vector4f uvTransform = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    UInt32 settingsRaw = 0;
    bool uvsNeedRegenerating = false;
    bool meshNeedsUpload = false;

private:
    MemoryLabel m_Label;
    SharedMeshData* m_Mesh;
};

// Resizes a sprite mesh to count vertices with exactly the position and first
// texture-coordinate channels, or to count 16-bit indices.
void ResizeSpriteMeshVertices(SharedMeshData& mesh, UInt32 count);
void ResizeSpriteMeshIndices(SharedMeshData& mesh, UInt32 count);

// Texture coordinates of sprite vertices: uvTransform (sx, ox, sy, oy) maps a
// position to texture pixels; packing rotations 1-4 mirror or swap them.
void GenerateSpriteUVs(Vector2f* uvs, const Vector3f* positions, size_t count, int textureWidth, int textureHeight,
                       const Vector2f& pivot, const Rectf& rect, const Vector4f& uvTransform, const Rectf& textureRect,
                       const Vector2f& textureRectOffset, int packingRotation);
