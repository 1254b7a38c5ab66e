#pragma once

// Connects the bundle layer to the layers that reach it through records:
// the bundle table's stored-type lookup, the scene manager's scene-bundle
// lookup and preload ordering, and the bundle entries of the download
// requests' services (cache load, compatibility check, unload, preload
// update). Entries of those records that belong to other layers are kept.
void InstallAssetBundleServices();
