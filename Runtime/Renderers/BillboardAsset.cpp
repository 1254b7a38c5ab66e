/*
 * Keeps a billboard's outline, size and atlas images in a reference-counted block that render
 * nodes may still be reading. Code that changes the block calls MakeUnique first, so whoever holds
 * a reference from AcquireSharedData keeps an unchanged snapshot. Bounds depend on the size alone,
 * so the size setters notify the registered users while the array setters do not. Loading runs
 * through Transfer, which replaces unusable values, and then AwakeAfterLoad, which tells the
 * users.
 */
#include "Runtime/Renderers/BillboardAsset.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

IMPLEMENT_REGISTER_CLASS(BillboardAsset, 226, kClassSealed);

// An empty index list passes, so drawing code has to test for emptiness itself. With 4 vertices,
// {0, 1, 2} passes, {0, 1} fails on its count and {0, 1, 4} on its range.
bool AreBillboardIndicesValid(const SharedBillboardData& data)
{
    if (data.indices.size() % 3 != 0)
        return false;
    for (UInt16 index : data.indices)
        if (index >= data.vertices.size())
            return false;
    return true;
}

BillboardAsset::BillboardAsset(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Data(RequireAllocation(NewWithLabel<SharedBillboardData>(label, label), "shared billboard data"))
{
}

BillboardAsset::~BillboardAsset()
{
    // Drops only the asset's own reference; a render node that holds another keeps the data alive.
    ThreadSharedObject::Release(m_Data, GetMemoryLabel());
}

void BillboardAsset::Reset()
{
    Super::Reset();
    MakeUnique();
    m_Data->width = m_Data->height = m_Data->bottom = 0.0f;
    m_Data->imageTexCoords.clear();
    m_Data->vertices.clear();
    m_Data->indices.clear();
}

void BillboardAsset::MakeUnique()
{
    // A count of 1 means that no snapshot is out, so the block can be edited in place.
    if (m_Data->GetRefCount() == 1)
        return;
    SharedBillboardData* copy =
        RequireAllocation(NewWithLabel<SharedBillboardData>(GetMemoryLabel(), *m_Data), "shared billboard data");
    // Released only after the copy is made, because the copy reads from it. Remaining holders keep
    // the old block.
    ThreadSharedObject::Release(m_Data, GetMemoryLabel());
    m_Data = copy;
}

void BillboardAsset::NotifyChanged()
{
    // The loop walks a copy of the list, so a callback may add or remove users without breaking
    // the iteration.
    for (AssetUser* user : std::vector<AssetUser*>(m_Users))
        user->OnAssetBoundsChanged();
}

void BillboardAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyChanged();
}

void BillboardAsset::CleanupBeforeDestroy()
{
    std::vector<AssetUser*> users;
    // The member list is emptied before the callbacks, so a RemoveUser call made from one of them
    // finds nothing to erase.
    users.swap(m_Users);
    for (AssetUser* user : users)
        user->OnAssetDeleted();
    Super::CleanupBeforeDestroy();
}

void BillboardAsset::SetWidth(float value)
{
    // An unchanged value returns before MakeUnique and costs neither a copy nor a round of
    // notifications.
    if (m_Data->width == value)
        return;
    MakeUnique();
    m_Data->width = value;
    NotifyChanged();
}

void BillboardAsset::SetHeight(float value)
{
    if (m_Data->height == value)
        return;
    MakeUnique();
    m_Data->height = value;
    NotifyChanged();
}

void BillboardAsset::SetBottom(float value)
{
    if (m_Data->bottom == value)
        return;
    MakeUnique();
    m_Data->bottom = value;
    NotifyChanged();
}

template <typename T> void BillboardAsset::SetArray(dynamic_array<T>& array, const T* values, size_t count)
{
    array.assign(values, values + count);
}

void BillboardAsset::SetImageTexCoords(const Vector4f* values, size_t count)
{
    MakeUnique();
    SetArray(m_Data->imageTexCoords, values, count);
}

void BillboardAsset::SetVertices(const Vector2f* values, size_t count)
{
    MakeUnique();
    SetArray(m_Data->vertices, values, count);
}

void BillboardAsset::SetIndices(const UInt16* values, size_t count)
{
    // Indices are stored unchecked, so vertices and indices can be set in either order;
    // IsBillboardInstanceDrawable tests them together before a draw.
    MakeUnique();
    SetArray(m_Data->indices, values, count);
}

SharedBillboardData* BillboardAsset::AcquireSharedData()
{
    m_Data->Retain();
    return m_Data;
}

AABB BillboardAsset::GetBounds() const
{
    const SharedBillboardData& d = *m_Data;
    // Width 2, height 4 and bottom 1 give the centre (0, 3, 0) and half sizes (1, 2, 1). Width
    // also serves as depth, so the box holds the outline whichever way it turns about the vertical
    // axis.
    return AABB(Vector3f(0.0f, d.bottom + d.height * 0.5f, 0.0f),
                Vector3f(d.width * 0.5f, d.height * 0.5f, d.width * 0.5f));
}

void BillboardAsset::AddUser(AssetUser* user)
{
    // A user is listed once however often it is added, so one RemoveUser is enough.
    if (std::find(m_Users.begin(), m_Users.end(), user) == m_Users.end())
        m_Users.push_back(user);
}

void BillboardAsset::RemoveUser(AssetUser* user)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), user), m_Users.end());
}

// Stored form of an atlas image rectangle, a view of the same bytes.
struct BillboardStoredVector4f : Vector4f
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
struct BillboardStoredVector2f : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
// Transfer casts whole arrays to these types, so an extra data member in either would change the
// element stride.
static_assert(sizeof(BillboardStoredVector4f) == sizeof(Vector4f) &&
                  sizeof(BillboardStoredVector2f) == sizeof(Vector2f),
              "views of the same bytes");

template <class TransferFunction> void BillboardAsset::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The remapping pass only needs object references, and the material is the one this class
        // adds.
        transfer.Transfer(m_Material, "material");
        return;
    }
    else
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        if constexpr (TransferFunction::kIsReading)
            MakeUnique();
        SharedBillboardData& d = *m_Data;
        transfer.Transfer(d.width, "width");
        transfer.Transfer(d.bottom, "bottom");
        transfer.Transfer(d.height, "height");
        transfer.Transfer(reinterpret_cast<dynamic_array<BillboardStoredVector4f>&>(d.imageTexCoords),
                          "imageTexCoords");
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Older data flag rotated images in a list of their own; now the
            // signs of z and w carry it.
            dynamic_array<UInt8> rotated(kMemTempAlloc);
            transfer.Transfer(rotated, "rotated");
            // The two stored lists may differ in length, so only images that have a flag are
            // touched. A flagged z of 0.25 becomes -0.25.
            const size_t count = std::min(rotated.size(), d.imageTexCoords.size());
            for (size_t i = 0; i < count; ++i)
                if (rotated[i] != 0)
                {
                    d.imageTexCoords[i].z = -d.imageTexCoords[i].z;
                    d.imageTexCoords[i].w = -d.imageTexCoords[i].w;
                }
        }
        transfer.Transfer(reinterpret_cast<dynamic_array<BillboardStoredVector2f>&>(d.vertices), "vertices");
        transfer.Transfer(d.indices, "indices");
        // Three 16-bit indices take 6 bytes, so the list can end off a four-byte boundary before
        // the material.
        transfer.Align();
        transfer.Transfer(m_Material, "material");
        if constexpr (TransferFunction::kIsReading)
        {
            // The size places the bounds that culling and LOD groups read: a
            // value that is not finite becomes Reset's 0.
            const StoredValueSite site(*this);
            d.width = StoredValueCheck::Finite(site, "width", d.width, 0.0f);
            d.bottom = StoredValueCheck::Finite(site, "bottom", d.bottom, 0.0f);
            d.height = StoredValueCheck::Finite(site, "height", d.height, 0.0f);
            // Stored indices are drawn later: only whole triangles inside the
            // vertices are kept.
            if (!AreBillboardIndicesValid(d))
            {
                ErrorString("Billboard indices do not form triangles inside its vertices; the indices were dropped.",
                            GetInstanceID());
                // Without indices the asset is no longer drawable, but its size, bounds and
                // material stay usable.
                d.indices.clear();
            }
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)
