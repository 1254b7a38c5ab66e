#pragma once

#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

// The drawable part of a sprite: the texture it samples, where it sits there
// and the mesh covering it (positions in sprite units and first texture
// coordinates; 16-bit indices, one sub-mesh).
typedef dynamic_array<dynamic_array<Vector2f>>* SpriteOutlineListPtr;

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
    void UnshareData() { GetMeshForWrite(); }
    // Device buffers in use by draws in flight are left to them: a fresh,
    // empty rendering data takes their place.
    void UnshareRenderingData();
    // The mesh, retained: the caller releases it.
    SharedMeshData* AcquireReadOnlyData() const;
    SharedMeshData* AcquireWriteableData();
    SharedMeshRenderingData& GetRenderingData() const { return *m_RenderingData; }

    // A rectangle quad of rect (texture pixels) about the pivot, pivotOffset
    // being the pivot minus the rectangle centre in pixels.
    void GenerateQuadMesh(const Rectf& rect, const Vector2f& pivotOffset, float pixelsPerUnit);
    // The tight mesh traced from the texture's alpha; the quad when that
    // gives no triangles (then false).
    bool GenerateMesh(const Rectf& rect, const Vector2f& pivotOffset, bool tight, bool isPolygon, UInt32 extrude,
                      float pixelsPerUnit, float detail, SpriteOutlineListPtr outlines, Rectf* tightRect);
    // Script geometry (already checked): points in sprite-rectangle pixels.
    void SetVertices(const Vector2f* points, size_t count, const Rectf& spriteRect, const Vector2f& pivot,
                     float pixelsPerUnit);
    void SetIndices(const UInt16* indices, size_t count);
    // Texture coordinates again when pending or forced, once the texture
    // resolves (the flag stays set until it does).
    void UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    // Device buffers rebuilt from the mesh when an upload is pending.
    void UploadToGPU();
    void ReleaseGPUData();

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
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    UInt32 settingsRaw = 0;
    bool uvsNeedRegenerating = true;
    bool meshNeedsUpload = true;

private:
    MemoryLabel m_Label;
    SharedMeshData* m_Mesh;
    SharedMeshRenderingData* m_RenderingData;
};

// Resizes a sprite mesh to count vertices with exactly the position and first
// texture-coordinate channels, or to count 16-bit indices.
void ResizeSpriteMeshVertices(SharedMeshData& mesh, UInt32 count);
void ResizeSpriteMeshIndices(SharedMeshData& mesh, UInt32 count);
// Replaces the sub-meshes by one triangle list of all indices and vertices.
void SetSpriteSingleSubMesh(SharedMeshData& mesh, UInt32 indexCount, UInt32 vertexCount);

// Texture coordinates of sprite vertices: uvTransform (sx, ox, sy, oy) maps a
// position to texture pixels; packing rotations 1-4 mirror or swap them.
void GenerateSpriteUVs(Vector2f* uvs, const Vector3f* positions, size_t count, int textureWidth, int textureHeight,
                       const Vector2f& pivot, const Rectf& rect, const Vector4f& uvTransform, const Rectf& textureRect,
                       const Vector2f& textureRectOffset, int packingRotation);
