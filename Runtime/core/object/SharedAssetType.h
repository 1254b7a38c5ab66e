#pragma once

struct TypeRecord;

// True for objects that scenes share rather than own: materials, sprites,
// animation clips, textures and meshes, with their subclasses. Scene
// integration asks it of every object it loads.
bool IsSharedAssetType(const TypeRecord* type);
