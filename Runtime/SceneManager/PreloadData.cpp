/*
 * Stores a list of objects and dependency names, and hands the object ids to the file layer
 * through a function pointer, so that layer needs no knowledge of this class. The pointer is
 * installed and removed by the init and cleanup registration.
 */
#include "Runtime/SceneManager/PreloadData.h"

#include <type_traits>

#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

IMPLEMENT_REGISTER_CLASS(PreloadData, 150, kClassFlagNone);

namespace
{
void GetPreloadDataAssets(Object& object, dynamic_array<InstanceID>& ids)
{
    // An object of another type adds no ids and raises no error. Ids are appended, so whatever the
    // caller already collected stays.
    if (!object.Is<PreloadData>())
        return;
    for (const PPtr<Object>& asset : static_cast<PreloadData&>(object).m_Assets)
        ids.push_back(asset.GetInstanceID());
}

// The global-manager loaders read the preload list through the file layer.
void InstallPreloadAssets(void*)
{
    SetPreloadAssetsFunction(&GetPreloadDataAssets);
}
void RemovePreloadAssets(void*)
{
    SetPreloadAssetsFunction(nullptr);
}
InitCleanupRegistration gPreloadAssetsRegistration(&InstallPreloadAssets, &RemovePreloadAssets);
} // namespace

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Assets(kMemDynamicArray)
{
}

PreloadData::~PreloadData() {}

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Only the asset list holds references.
        TRANSFER(m_Assets);
    }
    else
    {
        Super::Transfer(transfer);
        TRANSFER(m_Assets);
        TRANSFER(m_Dependencies);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
