/*
 * Connects terrain data, terrains and wind zones to the engine's internal calls and registers
 * their managed types. A call slot is bound once at namespace scope, and the methods forward to it
 * with the object as first argument. TerrainData's methods first make sure its class constructor
 * has run, which fills the static limits from the engine; Terrain and WindZone have no such step.
 * Vectors come back through an out pointer, which one helper turns into a return value. Wind
 * setters go through checked calls, while getters and terrain calls use plain ones.
 */
#include "managed/engine/Terrain.h"

#include <cstddef>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/OcclusionComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
// A managed object is not standard layout (its fields follow the object
// header it derives from); both compilers still give a plain field's offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TreePrototype, m_Prefab) == ro2ded::kObjectHeaderSize &&
                  offsetof(TreePrototype, m_BendFactor) == ro2ded::kObjectHeaderSize + sizeof(void*),
              "the engine writes prefab and bend factor right after the header");
#pragma GCC diagnostic pop

namespace TerrainCalls
{
// Short name for the unchecked call type. Slots that validate an argument spell out
// CheckedInternalCall, so the two kinds are easy to tell apart.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// A macro is needed because the prefix joins by literal concatenation, which works on literals and
// not on variables. DATA_CALL("get_heightmapWidth()") becomes
// "DazazEngine.TerrainData::get_heightmapWidth()".
#define DATA_CALL(name) "DazazEngine.TerrainData::" name
// The eight limit calls take no object, as the limits belong to the class and not to one terrain
// asset. ClassConstructor is their one caller here.
Call<int32_t()> maximumResolution(DATA_CALL("Internal_GetMaximumResolution()"));
Call<int32_t()> minimumDetailResolutionPerPatch(DATA_CALL("Internal_GetMinimumDetailResolutionPerPatch()"));
Call<int32_t()> maximumDetailResolutionPerPatch(DATA_CALL("Internal_GetMaximumDetailResolutionPerPatch()"));
Call<int32_t()> maximumDetailPatchCount(DATA_CALL("Internal_GetMaximumDetailPatchCount()"));
Call<int32_t()> minimumAlphamapResolution(DATA_CALL("Internal_GetMinimumAlphamapResolution()"));
Call<int32_t()> maximumAlphamapResolution(DATA_CALL("Internal_GetMaximumAlphamapResolution()"));
Call<int32_t()> minimumBaseMapResolution(DATA_CALL("Internal_GetMinimumBaseMapResolution()"));
Call<int32_t()> maximumBaseMapResolution(DATA_CALL("Internal_GetMaximumBaseMapResolution()"));
Call<int32_t(TerrainData*)> heightmapWidth(DATA_CALL("get_heightmapWidth()"));
Call<int32_t(TerrainData*)> heightmapHeight(DATA_CALL("get_heightmapHeight()"));
// The text lists just the vector, because the object of an instance method is implicit there; the
// C++ signature has to spell it out as the first parameter. The & in the text corresponds to the
// Vector3 pointer.
Call<void(TerrainData*, Vector3*)> heightmapScale(DATA_CALL("INTERNAL_get_heightmapScale(DazazEngine.Vector3&)"));
Call<void(TerrainData*, Vector3*)> size(DATA_CALL("INTERNAL_get_size(DazazEngine.Vector3&)"));
// The four integers are xBase, yBase, width and height, in that order. They share one type, so the
// compiler would not notice a swap.
Call<System::Array2D<float>*(TerrainData*, int32_t, int32_t, int32_t, int32_t)>
    heights(DATA_CALL("GetHeights(System.Int32,System.Int32,System.Int32,System.Int32)"));
Call<System::ArrayOf<TreeInstance>*(TerrainData*)> treeInstances(DATA_CALL("get_treeInstances()"));
Call<System::ArrayOf<TreePrototype*>*(TerrainData*)> treePrototypes(DATA_CALL("get_treePrototypes()"));
// This call answers with a float, though the wrapper around it returns an integer. The signature
// has to keep the float, because reading the result as an int32_t would give a wrong number.
Call<float(TerrainData*)> alphamapResolution(DATA_CALL("GetAlphamapResolutionInternal()"));
#undef DATA_CALL
Call<TerrainData*(Terrain*)> terrainData("DazazEngine.Terrain::get_terrainData()");
Call<TerrainData*(Terrain*)> terrainDataInternal("DazazEngine.Terrain::GetTerrainDataInternal()");
// Here the terrain does appear in the text, unlike in the size call above: this declaration takes
// it as an ordinary argument. The C++ signature has the same shape in both cases, so Get serves
// both.
Call<void(Terrain*, Vector3*)>
    position("DazazEngine.Terrain::INTERNAL_CALL_GetPosition(DazazEngine.Terrain,DazazEngine.Vector3&)");
// A setting that is not finite would bend every tree and push every particle
// nowhere: such a value is refused and the zone keeps its old one.
#define WIND_CALL(name) "DazazEngine.WindZone::" name
Call<WindZoneMode(WindZone*)> getMode(WIND_CALL("get_mode()"));
// The rule names the managed enum, whose values are registered further down: 0 for Directional and
// 1 for Spherical. A new mode has to be added to that registration as well as to the C++ enum.
ro2ded::CheckedInternalCall<void(WindZone*, WindZoneMode)> setMode(WIND_CALL("set_mode(DazazEngine.WindZoneMode)"),
                                                                   "[enum DazazEngine.WindZoneMode]");
Call<float(WindZone*)> getRadius(WIND_CALL("get_radius()"));
// The rule asks for a finite number and sets no range, so 0 and -1 both satisfy it while NaN and
// the infinities do not.
ro2ded::CheckedInternalCall<void(WindZone*, float)> setRadius(WIND_CALL("set_radius(System.Single)"), "[finite]");
Call<float(WindZone*)> getWindMain(WIND_CALL("get_windMain()"));
ro2ded::CheckedInternalCall<void(WindZone*, float)> setWindMain(WIND_CALL("set_windMain(System.Single)"), "[finite]");
Call<float(WindZone*)> getWindTurbulence(WIND_CALL("get_windTurbulence()"));
ro2ded::CheckedInternalCall<void(WindZone*, float)> setWindTurbulence(WIND_CALL("set_windTurbulence(System.Single)"),
                                                                      "[finite]");
Call<float(WindZone*)> getWindPulseMagnitude(WIND_CALL("get_windPulseMagnitude()"));
ro2ded::CheckedInternalCall<void(WindZone*, float)>
    setWindPulseMagnitude(WIND_CALL("set_windPulseMagnitude(System.Single)"), "[finite]");
Call<float(WindZone*)> getWindPulseFrequency(WIND_CALL("get_windPulseFrequency()"));
ro2ded::CheckedInternalCall<void(WindZone*, float)>
    setWindPulseFrequency(WIND_CALL("set_windPulseFrequency(System.Single)"), "[finite]");
#undef WIND_CALL

// Self is deduced from both arguments and has to come out the same, so pairing a Terrain slot with
// a TerrainData object does not compile.
template <typename Self> Vector3 Get(Call<void(Self*, Vector3*)>& call, Self* self)
{
    // Starting from zero keeps the result defined even if the call returns without writing to it.
    Vector3 value{0.0f, 0.0f, 0.0f};
    call(self, &value);
    return value;
}
} // namespace TerrainCalls

void TreeInstance::DefineClass(ro2ded::ClassBuilder<TreeInstance>& c)
{
    // Registration follows the struct's order: a 12-byte position, three floats, two 4-byte
    // colours, an int and a float make 12 + 12 + 8 + 4 + 4 = 40 bytes. Moving a member would keep
    // that sum, and so pass the size assertion, yet still break the layout shared with the engine.
    c.Name(kEngineAssembly, kEngineNamespace, "TreeInstance")
        .Field("position", &TreeInstance::position, ro2ded::kFieldPublic)
        .Field("widthScale", &TreeInstance::widthScale, ro2ded::kFieldPublic)
        .Field("heightScale", &TreeInstance::heightScale, ro2ded::kFieldPublic)
        .Field("rotation", &TreeInstance::rotation, ro2ded::kFieldPublic)
        .Field("color", &TreeInstance::color, ro2ded::kFieldPublic)
        .Field("lightmapColor", &TreeInstance::lightmapColor, ro2ded::kFieldPublic)
        .Field("prototypeIndex", &TreeInstance::prototypeIndex, ro2ded::kFieldPublic)
        .Field("temporaryDistance", &TreeInstance::temporaryDistance, ro2ded::kFieldPrivate);
}

// Runs through EnsureClassConstructed, which the instance methods call first. Until then the
// limits hold 0, so C++ code that reads one directly has to call EnsureClassConstructed
// beforehand.
void TerrainData::ClassConstructor()
{
    using namespace TerrainCalls;
    // Uses the slots directly and needs no object. None of these calls goes through a TerrainData
    // method, so the constructor does not ask for its own completion while it is still running.
    kMaximumResolution = maximumResolution();
    kMinimumDetailResolutionPerPatch = minimumDetailResolutionPerPatch();
    kMaximumDetailResolutionPerPatch = maximumDetailResolutionPerPatch();
    kMaximumDetailPatchCount = maximumDetailPatchCount();
    kMinimumAlphamapResolution = minimumAlphamapResolution();
    kMaximumAlphamapResolution = maximumAlphamapResolution();
    kMinimumBaseMapResolution = minimumBaseMapResolution();
    kMaximumBaseMapResolution = maximumBaseMapResolution();
}

int32_t TerrainData::get_heightmapWidth()
{
    // The width does not depend on the limits; the call keeps the managed rule that a class's
    // static constructor runs before its members are used. A new method on this class needs the
    // same first line.
    EnsureClassConstructed();
    return TerrainCalls::heightmapWidth(this);
}
int32_t TerrainData::get_heightmapHeight()
{
    EnsureClassConstructed();
    return TerrainCalls::heightmapHeight(this);
}
Vector3 TerrainData::get_heightmapScale()
{
    EnsureClassConstructed();
    // Passes the slot itself and not its result: Get supplies the out pointer and makes the call.
    return TerrainCalls::Get(TerrainCalls::heightmapScale, this);
}
Vector3 TerrainData::get_size()
{
    EnsureClassConstructed();
    return TerrainCalls::Get(TerrainCalls::size, this);
}
System::Array2D<float>* TerrainData::GetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height)
{
    EnsureClassConstructed();
    // The arguments go on unchecked. The result is indexed row first: GetHeights(10, 20, 3, 2)
    // asks for 2 rows of 3 columns, and element [1, 2] is the sample at (12, 21).
    return TerrainCalls::heights(this, xBase, yBase, width, height);
}
System::ArrayOf<TreeInstance>* TerrainData::get_treeInstances()
{
    EnsureClassConstructed();
    return TerrainCalls::treeInstances(this);
}
System::ArrayOf<TreePrototype*>* TerrainData::get_treePrototypes()
{
    EnsureClassConstructed();
    return TerrainCalls::treePrototypes(this);
}
int32_t TerrainData::GetAlphamapResolutionInternal()
{
    EnsureClassConstructed();
    // The conversion drops any fraction, so 512.0 gives 512 and 512.9 would also give 512.
    return int32_t(TerrainCalls::alphamapResolution(this));
}

void TerrainData::DefineClass(ro2ded::ClassBuilder<TerrainData>& c)
{
    // The static fields are registered by address, so managed code reads the same storage that
    // ClassConstructor fills. They are private to managed code although C++ can reach them.
    c.Name(kEngineAssembly, kEngineNamespace, "TerrainData")
        .Parent<Object>()
        .Constructor<>()
        .StaticField("kMaximumResolution", &kMaximumResolution, ro2ded::kFieldPrivate)
        .StaticField("kMinimumDetailResolutionPerPatch", &kMinimumDetailResolutionPerPatch, ro2ded::kFieldPrivate)
        .StaticField("kMaximumDetailResolutionPerPatch", &kMaximumDetailResolutionPerPatch, ro2ded::kFieldPrivate)
        .StaticField("kMaximumDetailPatchCount", &kMaximumDetailPatchCount, ro2ded::kFieldPrivate)
        .StaticField("kMinimumAlphamapResolution", &kMinimumAlphamapResolution, ro2ded::kFieldPrivate)
        .StaticField("kMaximumAlphamapResolution", &kMaximumAlphamapResolution, ro2ded::kFieldPrivate)
        .StaticField("kMinimumBaseMapResolution", &kMinimumBaseMapResolution, ro2ded::kFieldPrivate)
        .StaticField("kMaximumBaseMapResolution", &kMaximumBaseMapResolution, ro2ded::kFieldPrivate)
        .Method("get_heightmapWidth", &TerrainData::get_heightmapWidth)
        .Method("get_heightmapHeight", &TerrainData::get_heightmapHeight)
        .Method("get_heightmapScale", &TerrainData::get_heightmapScale)
        .Method("get_size", &TerrainData::get_size)
        .Method("GetHeights", &TerrainData::GetHeights)
        .Method("get_treeInstances", &TerrainData::get_treeInstances)
        .Method("get_treePrototypes", &TerrainData::get_treePrototypes)
        .Method("GetAlphamapResolutionInternal", &TerrainData::GetAlphamapResolutionInternal);
}

TerrainData* Terrain::get_terrainData()
{
    return TerrainCalls::terrainData(this);
}
TerrainData* Terrain::GetTerrainDataInternal()
{
    // Uses a slot of its own and does not share the one behind get_terrainData, since the engine
    // declares the two getters separately.
    return TerrainCalls::terrainDataInternal(this);
}
Vector3 Terrain::TerrainGetPosition()
{
    return TerrainCalls::Get(TerrainCalls::position, this);
}

void Terrain::DefineClass(ro2ded::ClassBuilder<Terrain>& c)
{
    // Managed code sees "GetPosition", while the C++ method is called TerrainGetPosition. Sealed
    // means that no managed class may derive from Terrain.
    c.Name(kEngineAssembly, kEngineNamespace, "Terrain")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_terrainData", &Terrain::get_terrainData)
        .Method("GetTerrainDataInternal", &Terrain::GetTerrainDataInternal)
        .Method("GetPosition", &Terrain::TerrainGetPosition);
}

// A free function, because an enum cannot have a static member as the structs do.
void DefineClass(ro2ded::ClassBuilder<WindZoneMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WindZoneMode")
        .Value("Directional", WindZoneMode::Directional)
        .Value("Spherical", WindZoneMode::Spherical);
}

WindZoneMode WindZone::get_mode()
{
    return TerrainCalls::getMode(this);
}
void WindZone::set_mode(WindZoneMode value)
{
    // The value is handed over as it is; the test against the enum belongs to the checked slot, so
    // calling the slot directly gets the same test.
    TerrainCalls::setMode(this, value);
}
float WindZone::get_radius()
{
    return TerrainCalls::getRadius(this);
}
void WindZone::set_radius(float value)
{
    // As with the other float setters, the finite test sits in the slot's rule. Changing what is
    // accepted means editing that rule and not this body.
    TerrainCalls::setRadius(this, value);
}
float WindZone::get_windMain()
{
    return TerrainCalls::getWindMain(this);
}
void WindZone::set_windMain(float value)
{
    TerrainCalls::setWindMain(this, value);
}
float WindZone::get_windTurbulence()
{
    return TerrainCalls::getWindTurbulence(this);
}
void WindZone::set_windTurbulence(float value)
{
    TerrainCalls::setWindTurbulence(this, value);
}
float WindZone::get_windPulseMagnitude()
{
    return TerrainCalls::getWindPulseMagnitude(this);
}
void WindZone::set_windPulseMagnitude(float value)
{
    TerrainCalls::setWindPulseMagnitude(this, value);
}
float WindZone::get_windPulseFrequency()
{
    return TerrainCalls::getWindPulseFrequency(this);
}
void WindZone::set_windPulseFrequency(float value)
{
    TerrainCalls::setWindPulseFrequency(this, value);
}

void WindZone::DefineClass(ro2ded::ClassBuilder<WindZone>& c)
{
    // The parent is Component, whereas Terrain derives from Behaviour; this has to match the C++
    // base in the header. Properties are registered as separate get_ and set_ methods, so a new
    // setting needs both entries along with its two slots.
    c.Name(kEngineAssembly, kEngineNamespace, "WindZone")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_mode", &WindZone::get_mode)
        .Method("set_mode", &WindZone::set_mode)
        .Method("get_radius", &WindZone::get_radius)
        .Method("set_radius", &WindZone::set_radius)
        .Method("get_windMain", &WindZone::get_windMain)
        .Method("set_windMain", &WindZone::set_windMain)
        .Method("get_windTurbulence", &WindZone::get_windTurbulence)
        .Method("set_windTurbulence", &WindZone::set_windTurbulence)
        .Method("get_windPulseMagnitude", &WindZone::get_windPulseMagnitude)
        .Method("set_windPulseMagnitude", &WindZone::set_windPulseMagnitude)
        .Method("get_windPulseFrequency", &WindZone::get_windPulseFrequency)
        .Method("set_windPulseFrequency", &WindZone::set_windPulseFrequency);
}
} // namespace DazazEngine
