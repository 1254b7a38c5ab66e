/*
 * Declares the proxy volume's accessors, which have no fields behind them: a value is read from or
 * written to the engine at the moment of the call, so reading a property twice means two engine
 * calls.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script face of the light-probe proxy volume component: its box, grid
// and refresh settings, one internal call per accessor.
namespace DazazEngine
{
struct LightProbeProxyVolume : Behaviour
{
    Bounds get_boundsGlobal();
    Vector3 get_sizeCustom();
    void set_sizeCustom(Vector3 value);
    Vector3 get_originCustom();
    void set_originCustom(Vector3 value);
    // The modes are int32_t in C++ though their managed signatures name nested enumerations; the
    // setters' contracts, not the type, limit the values.
    int32_t get_boundingBoxMode();
    void set_boundingBoxMode(int32_t value);
    int32_t get_resolutionMode();
    void set_resolutionMode(int32_t value);
    int32_t get_probePositionMode();
    void set_probePositionMode(int32_t value);
    int32_t get_refreshMode();
    void set_refreshMode(int32_t value);
    float get_probeDensity();
    void set_probeDensity(float value);
    int32_t get_gridResolutionX();
    void set_gridResolutionX(int32_t value);
    int32_t get_gridResolutionY();
    void set_gridResolutionY(int32_t value);
    int32_t get_gridResolutionZ();
    void set_gridResolutionZ(int32_t value);
    void Update();
    static bool get_isFeatureSupported();

    static void DefineClass(ro2ded::ClassBuilder<LightProbeProxyVolume>& c);
};
} // namespace DazazEngine
