#pragma once

#include "Runtime/core/Types.h"

// The service of an external culling module that may replace the frustum
// tests of a camera's cull. No implementation is registered on this
// platform: the slot answers null and every caller uses its own plane tests.
class IExternalCulling
{
public:
    virtual ~IExternalCulling() {}
    // Compacts indices (into the node and bounds arrays of one culling list)
    // to those the module sees; returns how many are left.
    virtual int CullNodeList(const void* nodes, const void* bounds, int* indices, int count) = 0;
    // Sets or clears bit 7 of each sphere's state byte (spheres as centre
    // xyz and radius).
    virtual void CullSpheres(const float* spheres, UInt8* states, int count) = 0;
};

// Null while the module is absent.
IExternalCulling* GetExternalCullingModule();
void SetExternalCullingModule(IExternalCulling* module);
