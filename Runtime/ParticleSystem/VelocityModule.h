#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

// Velocity over lifetime, added for each step.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }

    static const char* GetTypeString() { return "VelocityModule"; }

    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* c : {&x, &y, &z})
            c->Reset(kMinMaxCurveConstant, 0.0f);
        inWorldSpace = false;
    }
    void CheckConsistency() {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};
