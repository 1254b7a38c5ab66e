#pragma once

#include "Runtime/GI/GIDataFiles.h"

// Everything loaded for one radiosity hash; the last five members are made
// on demand by the material updates.
struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    GIVisibilityData* visibilityData = nullptr;
    Enlighten::RadSystemCore* system = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    Geo::GeoRGBXTexture* rgbImage = nullptr;
    GITextureImage* chartImage = nullptr;
    UInt8* albedoTextureData = nullptr;
    UInt8* emissiveTextureData = nullptr;
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;
};

// A probe set's core and positions.
struct ProbeSetData
{
    Enlighten::RadProbeSetCore* core = nullptr;
    ProbeSetPositions* positions = nullptr;
};

// Reads the hash's four system files from folder in order ("iws", "vis",
// the core group "rsc" + "rgb" + "ecm", "caw"). False when any failed (the
// core group is then dropped whole when its "rgb" or "ecm" failed); the
// caller logs and keeps whatever did load.
bool LoadRadiosityData(RadiosityData& data, const core::string& folder, const Hash128& hash, bool& coreLoaded);
// "rpc" then "pos"; a failed "pos" drops the core again.
bool LoadProbeSetData(ProbeSetData& data, const core::string& folder, const Hash128& hash);

// Frees every member and empties the record.
void ReleaseRadiosityData(RadiosityData& data);
void ReleaseProbeSetData(ProbeSetData& data);
