#pragma once

#include "Runtime/ParticleSystem/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/CollisionModule.h"
#include "Runtime/ParticleSystem/ColorModule.h"
#include "Runtime/ParticleSystem/CustomDataModule.h"
#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/ForceModule.h"
#include "Runtime/ParticleSystem/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/LightsModule.h"
#include "Runtime/ParticleSystem/NoiseModule.h"
#include "Runtime/ParticleSystem/RotationModule.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/SizeModule.h"
#include "Runtime/ParticleSystem/SubModule.h"
#include "Runtime/ParticleSystem/TrailModule.h"
#include "Runtime/ParticleSystem/TriggerModule.h"
#include "Runtime/ParticleSystem/UVModule.h"
#include "Runtime/ParticleSystem/VelocityModule.h"

// The 22 modules of one system, by value, in memory order (the stored order
// differs; see Transfer). Constructed with their defaults: only the initial,
// shape and emission modules come out enabled.
struct ParticleSystemModules
{
    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    CustomDataModule customData;

    // Every module's defaults, in stored order. Object references, the
    // limit-velocity curves and the force module's enabled flag keep their
    // values; the sub-emitter list is emptied and the live lights released.
    void Reset()
    {
        ForEachStored([](auto& module, const char*) { module.Reset(); });
    }
    // The load-time clamps in stored order; the emission module's bursts use
    // the system's (already clamped) duration.
    void ClampAfterTransfer(float lengthInSec)
    {
        ForEachStored([&](auto& module, const char*) { ClampOne(module, lengthInSec); });
    }
    // Each module node after the other, each followed by its clamp; the
    // initial module is always stored enabled.
    template <class TransferFunction> void Transfer(TransferFunction& transfer, float lengthInSec)
    {
        ForEachStored(
            [&](auto& module, const char* name)
            {
                transfer.Transfer(module, name);
                ClampOne(module, lengthInSec);
            });
    }

    // f(module, stored node name) in stored order.
    template <class F> void ForEachStored(F&& f)
    {
        f(initial, "InitialModule");
        f(shape, "ShapeModule");
        f(emission, "EmissionModule");
        f(size, "SizeModule");
        f(rotation, "RotationModule");
        f(color, "ColorModule");
        f(uv, "UVModule");
        f(velocity, "VelocityModule");
        f(inheritVelocity, "InheritVelocityModule");
        f(force, "ForceModule");
        f(externalForces, "ExternalForcesModule");
        f(clampVelocity, "ClampVelocityModule");
        f(noise, "NoiseModule");
        f(sizeBySpeed, "SizeBySpeedModule");
        f(rotationBySpeed, "RotationBySpeedModule");
        f(colorBySpeed, "ColorBySpeedModule");
        f(collision, "CollisionModule");
        f(trigger, "TriggerModule");
        f(sub, "SubModule");
        f(lights, "LightsModule");
        f(trail, "TrailModule");
        f(customData, "CustomDataModule");
    }

private:
    template <class Module> static void ClampOne(Module& module, float lengthInSec)
    {
        if constexpr (requires { module.CheckConsistency(lengthInSec); })
            module.CheckConsistency(lengthInSec);
        else
            module.CheckConsistency();
    }
};
