#pragma once

// The service of the cloth module for code that must not depend on it (physics
// and skinned meshes). The module installs its ClothModule at start-up and
// clears the slot at shutdown; users ask the getter every time and skip the
// call when it answers null (module absent). The operations are added here by
// the module that implements them.
class ICloth
{
public:
    virtual ~ICloth() {}
};

// Null while the module is absent.
ICloth* GetClothModule();
void SetClothModule(ICloth* module);
