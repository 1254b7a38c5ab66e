#pragma once

#include <algorithm>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/math/Vector2f.h"

// Size over lifetime: render-time factors on the start size.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() { Reset(); }

    static const char* GetTypeString() { return "SizeModule"; }

    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* c : {&curve, &y, &z})
            c->Reset(kMinMaxCurveCurve, 1.0f);
        separateAxes = false;
    }
    void CheckConsistency() {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    MinMaxCurve curve, y, z;
    bool separateAxes = false;
};

// Size by speed: the same factors over the speed mapped through range.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() { Reset(); }

    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* c : {&curve, &y, &z})
            c->Reset(kMinMaxCurveCurve, 1.0f);
        range = Vector2f(0, 1);
        separateAxes = false;
    }
    // The lower end moves below the upper one (the rotation module moves the
    // upper end instead).
    void CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(AsSerialized(range), "range", kVectorBodyMetaFlag);
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    MinMaxCurve curve, y, z;
    Vector2f range = Vector2f(0, 1);
    bool separateAxes = false;
};
