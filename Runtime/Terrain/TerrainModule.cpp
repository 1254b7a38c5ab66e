// The terrain module's process-wide names and caches: the shader properties
// the terrain shaders must declare, the change message and the start and
// stop hooks of the shared patch patterns.
#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Terrain/TerrainPatchIndexCache.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/MessageIdentifier.h"

namespace TerrainProperties
{
// The extern declarations in the included header give these constants external linkage; a
// namespace-scope const without one would be private to this translation unit, and other users
// would fail to link.
const FastPropertyName kDetailMainTex("_MainTex");
const FastPropertyName kCutoff("_Cutoff");
// Same shader name as kDetailMainTex and kBaseMapMainTex, with a separate constant for each use.
const FastPropertyName kDetailAtlasMainTex("_MainTex");
const FastPropertyName kMaxDistanceSqr("_maxDistanceSqr");
const FastPropertyName kCameraPosition("_CameraPosition");
const FastPropertyName kWaveAndDistance("_WaveAndDistance");
const FastPropertyName kWavingTint("_WavingTint");
const FastPropertyName kCameraRight("_CameraRight");
const FastPropertyName kCameraUp("_CameraUp");
} // namespace TerrainProperties

namespace TerrainProperties
{
const FastPropertyName kControl("_Control");
const FastPropertyName kSpecColor("_SpecColor");
const FastPropertyName kShininess("_Shininess");
const FastPropertyName kSmoothness("_Smoothness");
const FastPropertyName kSpecularTex("_SpecularTex");
const FastPropertyName kMetallicTex("_MetallicTex");
// Element n names the property ending in digit n, so one layer index 0..3 picks matching entries
// from the five arrays below.
const FastPropertyName kSplat[4] = {FastPropertyName("_Splat0"), FastPropertyName("_Splat1"),
                                    FastPropertyName("_Splat2"), FastPropertyName("_Splat3")};
const FastPropertyName kNormal[4] = {FastPropertyName("_Normal0"), FastPropertyName("_Normal1"),
                                     FastPropertyName("_Normal2"), FastPropertyName("_Normal3")};
const FastPropertyName kSpecular[4] = {FastPropertyName("_Specular0"), FastPropertyName("_Specular1"),
                                       FastPropertyName("_Specular2"), FastPropertyName("_Specular3")};
const FastPropertyName kMetallic[4] = {FastPropertyName("_Metallic0"), FastPropertyName("_Metallic1"),
                                       FastPropertyName("_Metallic2"), FastPropertyName("_Metallic3")};
const FastPropertyName kLayerSmoothness[4] = {FastPropertyName("_Smoothness0"), FastPropertyName("_Smoothness1"),
                                              FastPropertyName("_Smoothness2"), FastPropertyName("_Smoothness3")};
const FastPropertyName kBaseMapMainTex("_MainTex");
} // namespace TerrainProperties

// The message carries a single int, so a sender must supply exactly that argument type.
const MessageIdentifier kOnTerrainChanged("OnTerrainChanged", MessageIdentifier::kSendToScripts,
                                          GetPlainTypeRecord(kPlainTypeInt), "TerrainChangedFlags");

namespace
{
// Allocates only the empty pattern table; the strips are built one at a time when Get first asks
// for them. The user pointer is ignored.
void StartPatchPatterns(void*)
{
    TerrainPatchIndexCache::Initialize();
}
// Frees the strips together with the table, so a pointer obtained from Get must not be used after
// this hook.
void StopPatchPatterns(void*)
{
    TerrainPatchIndexCache::Cleanup();
}
// A namespace-scope object, so its constructor hands over both hooks during static initialization
// without an explicit call.
const InitCleanupRegistration kPatchPatternHooks(&StartPatchPatterns, &StopPatchPatterns, 0);
} // namespace

namespace TerrainProperties
{
const FastPropertyName kWind("_Wind");
const FastPropertyName kWindQuality("_WindQuality");
const FastPropertyName kWindEnabled("_WindEnabled");
} // namespace TerrainProperties
