#pragma once

#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"

#include <algorithm>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/math/Vector2f.h"

// Per-particle random streams of the two size modules.
constexpr UInt32 kParticleStreamSize = 0x8D2C8431u;
constexpr UInt32 kParticleStreamSizeBySpeed = 0xF3857F6Fu;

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
    // Stored factors no size can take (NaN, infinities) are replaced.
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // Multiplies the render-time sizes (copies of the buffer's size arrays;
    // y and z only with 3D sizes) of every particle; a negative factor gives
    // size 0.
    void UpdateSizes(const ParticleBuffer& particles, float* sizes[3]) const;
    // The same for one record whose size the caller filled.
    void GetParticleSize(const ParticleRecord& particle, bool uses3D, float size[3]) const;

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
    void CheckConsistency();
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

    void UpdateSizes(const ParticleBuffer& particles, float* sizes[3]) const;
    void GetParticleSize(const ParticleRecord& particle, bool uses3D, float size[3]) const;

    MinMaxCurve curve, y, z;
    Vector2f range = Vector2f(0, 1);
    bool separateAxes = false;
};

class SizeModulePropertyBindings : public ParticleModulePropertyBindings<SizeModule>
{
public:
    SizeModulePropertyBindings();
};

class SizeBySpeedModulePropertyBindings : public ParticleModulePropertyBindings<SizeBySpeedModule>
{
public:
    SizeBySpeedModulePropertyBindings();
};
