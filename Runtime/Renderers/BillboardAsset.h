#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector4f.h"

// The data of one billboard, shared with render nodes and tree renderers
// that keep a snapshot while the asset is edited (copy on write).
struct SharedBillboardData : public ThreadSharedObject
{
    explicit SharedBillboardData(MemoryLabel label) : imageTexCoords(label), vertices(label), indices(label) {}
    // A fresh copy with its own reference count.
    SharedBillboardData(const SharedBillboardData& other)
        : ThreadSharedObject(), width(other.width), height(other.height), bottom(other.bottom),
          imageTexCoords(other.imageTexCoords), vertices(other.vertices), indices(other.indices)
    {
    }

    float width = 0.0f;
    float height = 0.0f;
    float bottom = 0.0f;
    // Negative z and w mark an image stored rotated in the atlas.
    dynamic_array<Vector4f> imageTexCoords;
    dynamic_array<Vector2f> vertices;
    dynamic_array<UInt16> indices;
};

// Indices form whole triangles inside the vertices.
bool AreBillboardIndicesValid(const SharedBillboardData& data);

// A flat outline, its size and one atlas image per viewing direction, drawn
// with one material.
class BillboardAsset : public NamedObject
{
    REGISTER_CLASS(BillboardAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    BillboardAsset(MemoryLabel label, ObjectCreationMode mode);
    ~BillboardAsset() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    void MakeUnique();
    float GetWidth() const { return m_Data->width; }
    float GetHeight() const { return m_Data->height; }
    float GetBottom() const { return m_Data->bottom; }
    void SetWidth(float value);
    void SetHeight(float value);
    void SetBottom(float value);
    void SetImageTexCoords(const Vector4f* values, size_t count);
    void SetVertices(const Vector2f* values, size_t count);
    void SetIndices(const UInt16* values, size_t count);
    int GetImageCount() const { return static_cast<int>(m_Data->imageTexCoords.size()); }
    int GetVertexCount() const { return static_cast<int>(m_Data->vertices.size()); }
    int GetIndexCount() const { return static_cast<int>(m_Data->indices.size()); }
    const SharedBillboardData& GetData() const { return *m_Data; }
    // The shared data with one more reference; the caller releases it.
    SharedBillboardData* AcquireSharedData();
    AABB GetBounds() const;

    PPtr<Material> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<Material> material) { m_Material = material; }

    void AddUser(AssetUser* user);
    void RemoveUser(AssetUser* user);

private:
    void NotifyChanged();
    template <typename T> void SetArray(dynamic_array<T>& array, const T* values, size_t count);

    SharedBillboardData* m_Data;
    PPtr<Material> m_Material;
    std::vector<AssetUser*> m_Users;
};
