#pragma once

#include "Runtime/math/Vector3f.h"

// The stored "Vector3f" form (x, y, z) of the physics classes' vectors.
struct PhysicsStoredVector3f : Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline PhysicsStoredVector3f& AsStored(Vector3f& v)
{
    return static_cast<PhysicsStoredVector3f&>(v);
}
