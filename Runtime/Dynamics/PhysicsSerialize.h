#pragma once

#include "Runtime/math/Quaternionf.h"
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

// The stored "Quaternionf" form (x, y, z, w).
struct PhysicsStoredQuaternionf : Quaternionf
{
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline PhysicsStoredQuaternionf& AsStored(Quaternionf& q)
{
    return static_cast<PhysicsStoredQuaternionf&>(q);
}
