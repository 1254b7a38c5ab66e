// The native side of "DazazEngine.TerrainData" and "DazazEngine.Terrain":
// the asset's limits, sizes, heights and trees, the component's data and
// position. Rectangles from scripts are checked before the height field is
// read.

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainScriptingClasses.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace TerrainBindingsDetail
{
// The limits of terrain assets the scripts see.
constexpr int kMaximumResolution = 34816;
// These limits are only reported through the getters below; no call here clamps or checks a value
// against them.
constexpr int kMinimumDetailResolutionPerPatch = 8;
constexpr int kMaximumDetailResolutionPerPatch = 1000;
constexpr int kMaximumDetailPatchCount = 10000;
constexpr int kMinimumAlphamapResolution = 16;
constexpr int kMaximumAlphamapResolution = 2048;
constexpr int kMinimumBaseMapResolution = 16;
constexpr int kMaximumBaseMapResolution = 2048;

// The fields of a managed TreePrototype, after its header.
struct ScriptingTreePrototype
{
    // Order and types must match the managed class, because GetTreePrototypes copies this struct
    // over an object's fields in one block.
    ScriptingObjectPtr prefab;
    float bendFactor;
};

// The prefab reference is resolved here and handed on as a script wrapper, as a managed field
// cannot hold the native reference.
void TreePrototypeToScripting(const TreePrototype& prototype, ScriptingTreePrototype& out)
{
    out.prefab = GetScriptingWrapper(prototype.prefab.Get());
    out.bendFactor = prototype.bendFactor;
}

// Entry of the calls on a TerrainData object: the native asset comes back as a reference or the
// lookup raises, so callers need no null check.
TerrainData& Data(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<TerrainData>(self);
}

// Like the other limit getters it takes no object, so scripts can ask without having a terrain
// asset.
int GetMaximumResolution()
{
    return kMaximumResolution;
}
int GetMinimumDetailResolutionPerPatch()
{
    return kMinimumDetailResolutionPerPatch;
}
int GetMaximumDetailResolutionPerPatch()
{
    return kMaximumDetailResolutionPerPatch;
}
int GetMaximumDetailPatchCount()
{
    return kMaximumDetailPatchCount;
}
int GetMinimumAlphamapResolution()
{
    return kMinimumAlphamapResolution;
}
int GetMaximumAlphamapResolution()
{
    return kMaximumAlphamapResolution;
}
int GetMinimumBaseMapResolution()
{
    return kMinimumBaseMapResolution;
}
int GetMaximumBaseMapResolution()
{
    return kMaximumBaseMapResolution;
}

// The bound GetHeights tests xBase + width against, so xBase 0 with this width covers a full row.
int GetHeightmapWidth(ScriptingObjectPtr self)
{
    return Data(self).GetHeightmap().GetWidth();
}
int GetHeightmapHeight(ScriptingObjectPtr self)
{
    return Data(self).GetHeightmap().GetHeight();
}
// Vectors go back through a pointer from the caller, not as a return value; GetSize and
// GetPosition do the same.
void GetHeightmapScale(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Data(self).GetHeightmap().GetScale();
}
void GetSize(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Data(self).GetHeightmap().GetSize();
}

// Element [r, c] is the normalized height at x = xBase + c, z = yBase + r.
ScriptingArrayPtr GetHeights(ScriptingObjectPtr self, int xBase, int yBase, int width, int height)
{
    const Heightmap& heightmap = Data(self).GetHeightmap();
    // In 64 bits: the sums of script values must not wrap into range.
    const SInt64 xEnd = SInt64(xBase) + width, yEnd = SInt64(yBase) + height;
    // The ends are exclusive. On a map 33 wide, xBase 30 with width 3 ends at 33 and passes, while
    // width 4 raises. The tests for negative ends catch extents below minus the base: xBase 2 with
    // width -5 ends at -3.
    if (xBase < 0 || yBase < 0 || xEnd < 0 || yEnd < 0 || xEnd > heightmap.GetWidth() || yEnd > heightmap.GetHeight())
        RaiseArgumentException("Trying to access out-of-bounds terrain height information.");
    // A negative extent with an end still in range gives an empty side.
    const int columns = width > 0 ? width : 0;
    const int rows = height > 0 ? height : 0;
    // Rows are the first dimension and come from height. With xBase 2 and width -1 the end is 1,
    // which passes the check above and gives an array of zero columns.
    ScriptingArrayPtr array = NewScriptingArray2D(GetCommonScriptingClasses().floatClass, rows, columns);
    // Nothing is read for an empty side; the caller still gets the empty array.
    if (array != nullptr && rows > 0 && columns > 0)
        heightmap.GetHeights(xBase, yBase, columns, rows, ScriptingArrayElements<float>(array));
    return array;
}

ScriptingArrayPtr GetTreeInstances(ScriptingObjectPtr self)
{
    // A reference to the database's own list, so the copy into the managed array below is the only
    // one made here.
    const dynamic_array<TreeInstance>& trees = Data(self).GetTreeDatabase().GetInstances();
    ScriptingClassPtr klass = GetTerrainScriptingClasses().treeInstance;
    if (klass == nullptr)
        RaiseNullException("The TreeInstance class is not loaded.");
    // The element size is that of the native struct, and the trees are copied as one block, so the
    // managed TreeInstance must have the same layout.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(TreeInstance), int32_t(trees.size()));
    // An empty list may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (array != nullptr && !trees.empty())
        std::memcpy(ScriptingArrayElements<TreeInstance>(array), trees.data(), trees.size() * sizeof(TreeInstance));
    return array;
}

ScriptingArrayPtr GetTreePrototypes(ScriptingObjectPtr self)
{
    const dynamic_array<TreePrototype>& prototypes = Data(self).GetTreeDatabase().GetTreePrototypes();
    ScriptingClassPtr klass = GetTerrainScriptingClasses().treePrototype;
    if (klass == nullptr)
        RaiseNullException("The TreePrototype class is not loaded.");
    // Unlike the trees, prototypes are managed objects: the array holds references, and each
    // element is created on its own.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), int32_t(prototypes.size()));
    // The array is tested in the loop condition, so a failed allocation skips the loop and returns
    // null.
    for (size_t i = 0; array != nullptr && i < prototypes.size(); ++i)
    {
        ScriptingObjectPtr element = NewScriptingObject(klass);
        // A prototype whose object cannot be made leaves its slot unset; the later ones keep their
        // own indices.
        if (element == nullptr)
            continue;
        ScriptingTreePrototype fields;
        TreePrototypeToScripting(prototypes[i], fields);
        // A managed object starts with its header, so the fields are written just past it.
        std::memcpy(reinterpret_cast<char*>(element) + ro2ded::kObjectHeaderSize, &fields, sizeof(fields));
        SetScriptingArrayElement(array, int32_t(i), element);
    }
    return array;
}

float GetAlphamapResolution(ScriptingObjectPtr self)
{
    // Scripts receive this count as a float, which holds whole numbers exactly up to 16777216, far
    // above the alphamap maximum of 2048.
    return float(Data(self).GetSplatDatabase().GetAlphamapResolution());
}

ScriptingObjectPtr GetTerrainData(ScriptingObjectPtr self)
{
    // Here self is the Terrain component and not the asset, so Data() cannot be used to resolve
    // it.
    return GetScriptingWrapper(GetNativeOrRaise<Terrain>(self).GetTerrainData());
}

void GetPosition(ScriptingObjectPtr self, Vector3f* out)
{
    *out = GetNativeOrRaise<Terrain>(self).GetPosition();
}

// Adjacent string literals are joined by the compiler, so name must be a literal: "get_size" would
// become "DazazEngine.TerrainData::get_size".
#define TERRAIN_DATA_CALL(name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine.TerrainData::" name, &function                                                                    \
    }
// Functions of different signatures share one entry type, so the compiler cannot check them
// against the script declarations. A changed parameter list must be changed on both sides.
const ScriptingInternalCall kTerrainDataCalls[] = {
    TERRAIN_DATA_CALL("Internal_GetMaximumResolution", GetMaximumResolution),
    TERRAIN_DATA_CALL("Internal_GetMinimumDetailResolutionPerPatch", GetMinimumDetailResolutionPerPatch),
    TERRAIN_DATA_CALL("Internal_GetMaximumDetailResolutionPerPatch", GetMaximumDetailResolutionPerPatch),
    TERRAIN_DATA_CALL("Internal_GetMaximumDetailPatchCount", GetMaximumDetailPatchCount),
    TERRAIN_DATA_CALL("Internal_GetMinimumAlphamapResolution", GetMinimumAlphamapResolution),
    TERRAIN_DATA_CALL("Internal_GetMaximumAlphamapResolution", GetMaximumAlphamapResolution),
    TERRAIN_DATA_CALL("Internal_GetMinimumBaseMapResolution", GetMinimumBaseMapResolution),
    TERRAIN_DATA_CALL("Internal_GetMaximumBaseMapResolution", GetMaximumBaseMapResolution),
    TERRAIN_DATA_CALL("get_heightmapWidth", GetHeightmapWidth),
    TERRAIN_DATA_CALL("get_heightmapHeight", GetHeightmapHeight),
    TERRAIN_DATA_CALL("INTERNAL_get_heightmapScale", GetHeightmapScale),
    TERRAIN_DATA_CALL("INTERNAL_get_size", GetSize),
    TERRAIN_DATA_CALL("GetHeights", GetHeights),
    TERRAIN_DATA_CALL("get_treeInstances", GetTreeInstances),
    TERRAIN_DATA_CALL("get_treePrototypes", GetTreePrototypes),
    TERRAIN_DATA_CALL("GetAlphamapResolutionInternal", GetAlphamapResolution),
};
#undef TERRAIN_DATA_CALL
// Defined after its table: within one source file, objects that need dynamic initialisation are
// set up in order of definition.
const InternalCallGroup kTerrainDataGroup("DazazEngine.TerrainData", kTerrainDataCalls);

// Two script names lead to the same getter, so a change to GetTerrainData affects both.
const ScriptingInternalCall kTerrainCalls[] = {
    {"DazazEngine.Terrain::GetTerrainDataInternal", &GetTerrainData},
    {"DazazEngine.Terrain::get_terrainData", &GetTerrainData},
    {"DazazEngine.Terrain::INTERNAL_CALL_GetPosition", &GetPosition},
};
const InternalCallGroup kTerrainGroup("DazazEngine.Terrain", kTerrainCalls);
} // namespace TerrainBindingsDetail
