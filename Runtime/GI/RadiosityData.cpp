/*
 * Loads and frees the records that hold the GI data of one hash. A radiosity load reads only the
 * members that are still null, so calling it again on a partly filled record tries just what is
 * absent. Both release functions end by assigning a default record, which leaves no stale pointer
 * that a later load could take for loaded data.
 */
#include "Runtime/GI/RadiosityData.h"

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
void ReleaseCoreGroup(RadiosityData& data)
{
    Enlighten::ReleaseRadSystemCore(data.system);
    data.system = nullptr;
    // Release is a method call on the image, so a null pointer has to be kept out here.
    if (data.rgbImage != nullptr)
        data.rgbImage->Release();
    data.rgbImage = nullptr;
    ReleaseGITextureImage(data.chartImage);
    data.chartImage = nullptr;
}
} // namespace

bool LoadRadiosityData(RadiosityData& data, const core::string& folder, const Hash128& hash, bool& coreLoaded)
{
    bool all = true;
    if (data.inputWorkspace == nullptr)
        all &= ReadGIInputWorkspaceFile(data.inputWorkspace, folder, hash);
    if (data.visibilityData == nullptr)
        all &= ReadGIVisibilityFile(data.visibilityData, folder, hash);
    // A system already in the record counts as a loaded core, and its files are not read again.
    coreLoaded = data.system != nullptr;
    if (!coreLoaded && ReadGIRadSystemCoreFile(data.system, folder, hash))
    {
        if (ReadGIRGBXTextureFile(data.rgbImage, folder, hash) && ReadGIEcmFile(data.chartImage, folder, hash))
            coreLoaded = true;
        else
            ReleaseRadiosityData(data);
    }
    all &= coreLoaded;
    if (data.materialData == nullptr)
        all &= ReadGIClusterAlbedoFile(data.materialData, folder, hash);
    return all;
}

bool LoadProbeSetData(ProbeSetData& data, const core::string& folder, const Hash128& hash)
{
    if (!ReadGIRadProbeSetCoreFile(data.core, folder, hash))
        return false;
    if (!ReadGIProbeSetPositionsFile(data.positions, folder, hash))
    {
        // The core is loaded by now, so it is given back before failing; no record is left with a
        // core but without positions.
        ReleaseProbeSetData(data);
        return false;
    }
    return true;
}

void ReleaseRadiosityData(RadiosityData& data)
{
    Enlighten::ReleaseInputWorkspace(data.inputWorkspace);
    ReleaseVisibilityData(data.visibilityData);
    data.inputWorkspace = nullptr;
    data.visibilityData = nullptr;
    Enlighten::ReleaseRadSystemCore(data.system);
    data.system = nullptr;
    Enlighten::ReleaseClusterAlbedoWorkspaceMaterialData(data.materialData);
    data.materialData = nullptr;
    ReleaseCoreGroup(data);
    Geo::GeoFree(data.dynamicMaterialWorkspace);
    Geo::GeoFree(data.albedoBuffer);
    Geo::GeoFree(data.emissiveBuffer);
    // The two byte buffers go back under the kMemGI label, unlike the workspace and buffers above,
    // which go to GeoFree.
    if (data.albedoTextureData != nullptr)
        FreeWithLabel(data.albedoTextureData, kMemGI);
    if (data.emissiveTextureData != nullptr)
        FreeWithLabel(data.emissiveTextureData, kMemGI);
    data = RadiosityData();
}

void ReleaseProbeSetData(ProbeSetData& data)
{
    Enlighten::ReleaseRadProbeSetCore(data.core);
    ReleaseProbeSetPositions(data.positions);
    data = ProbeSetData();
}
