#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// The script face of terrains and wind zones: a terrain's data asset and
// position, the asset's sizes, heights, trees and limits, and the wind
// settings that animate trees and grass.
namespace DazazEngine
{
struct TreePrototype;

// One tree of a terrain, in the engine's 40-byte record layout.
struct TreeInstance
{
    Vector3 position;
    float widthScale;
    float heightScale;
    float rotation;
    Color32 color;
    Color32 lightmapColor;
    int32_t prototypeIndex;
    float temporaryDistance;

    static void DefineClass(ro2ded::ClassBuilder<TreeInstance>& c);
};
static_assert(sizeof(TreeInstance) == 40);

struct TerrainData : Object
{
    // The engine's limits, read once by the class constructor.
    static inline int32_t kMaximumResolution = 0;
    static inline int32_t kMinimumDetailResolutionPerPatch = 0;
    static inline int32_t kMaximumDetailResolutionPerPatch = 0;
    static inline int32_t kMaximumDetailPatchCount = 0;
    static inline int32_t kMinimumAlphamapResolution = 0;
    static inline int32_t kMaximumAlphamapResolution = 0;
    static inline int32_t kMinimumBaseMapResolution = 0;
    static inline int32_t kMaximumBaseMapResolution = 0;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ClassConstructor();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor); }

    int32_t get_heightmapWidth();
    int32_t get_heightmapHeight();
    Vector3 get_heightmapScale();
    Vector3 get_size();
    // [height, width]: element [y, x] is the sample at (xBase + x, yBase + y).
    System::Array2D<float>* GetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height);
    System::ArrayOf<TreeInstance>* get_treeInstances();
    System::ArrayOf<TreePrototype*>* get_treePrototypes();
    int32_t GetAlphamapResolutionInternal();

    static void DefineClass(ro2ded::ClassBuilder<TerrainData>& c);
};

struct Terrain : Behaviour
{
    TerrainData* get_terrainData();
    TerrainData* GetTerrainDataInternal();
    Vector3 TerrainGetPosition();

    static void DefineClass(ro2ded::ClassBuilder<Terrain>& c);
};

enum class WindZoneMode : int32_t
{
    Directional = 0,
    Spherical = 1,
};
void DefineClass(ro2ded::ClassBuilder<WindZoneMode>& c);

struct WindZone : Component
{
    WindZoneMode get_mode();
    void set_mode(WindZoneMode value);
    float get_radius();
    void set_radius(float value);
    float get_windMain();
    void set_windMain(float value);
    float get_windTurbulence();
    void set_windTurbulence(float value);
    float get_windPulseMagnitude();
    void set_windPulseMagnitude(float value);
    float get_windPulseFrequency();
    void set_windPulseFrequency(float value);

    static void DefineClass(ro2ded::ClassBuilder<WindZone>& c);
};
} // namespace DazazEngine
