#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class RenderTexture;
struct ShaderKeywordSet;
struct ShaderPassContext;
class ShadowMapJobHeader;
struct BuiltinShaderParamValues;

// Publishes a light's cascades to the passes that receive its shadow: the
// world-to-shadow matrices 1..3 (0 goes with the light's other matrices),
// split distances, split spheres, cascade scales and the single-cascade
// keyword.
void SetShadowReceiverParams(const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
                             const Vector4f splitSpheres[4], BuiltinShaderParamValues& builtins,
                             ShaderKeywordSet& keywords);

// The order key of one caster subset in a shadow map: depth (or a static
// batch's first sub-mesh), sub-mesh, the node's batching key, the shader's
// sort identifier and, on top, whether the caster is two-sided, so that
// two-sided casters of a shader follow its one-sided ones.
UInt64 ShadowCasterSortKey(float depth, bool staticBatch, int firstStaticSubMesh, int subMesh, UInt32 batchKey,
                           UInt32 shaderSortID, bool twoSided);

// One subset to draw into a shadow map view.
struct ShadowCasterDrawEntry
{
    UInt64 key;
    SInt32 caster;
    SInt32 subset;
};

// The sorted entries of one view: the casters whose cascade bit (or, with a
// visibility list, whose own value) has bit 'splitIndex' set, one entry per
// subset, depth measured under viewProjection. A drawing job passes its run
// of casters; casterCount -1 takes them all.
void BuildShadowCasterDrawEntries(const ShadowMapJobHeader& header, int splitIndex, const int* visibility,
                                  const Matrix4x4f& viewProjection, dynamic_array<ShadowCasterDrawEntry>& entries,
                                  int firstCaster = 0, int casterCount = -1);

// A view's casters cut into runs for its drawing jobs: 'jobsPerView' runs of
// equal length, the last taking the rest. Writes (first, count) pairs.
int SplitShadowCasterRuns(int casterCount, int jobsPerView, int* firsts, int* counts);
// Drawing jobs of a map: min(device job count, ceil(casters / 128)) per view.
int ShadowCasterJobsPerView(int casterCount, int deviceJobCount);

// Where one cascade draws in the atlas: its tile, and for a lone cascade a
// scissor one texel inside it so that the map's outer ring keeps the clear
// value (x, y, width, height in texels).
struct ShadowTileRect
{
    int x, y, width, height;
};
void GetShadowCascadeTile(const ShadowMapJobHeader& header, int row, int column, ShadowTileRect& viewport,
                          ShadowTileRect& scissor, bool& useScissor);

// "dazaz_LightShadowBias" for a cascade: depth bias scaled by the projection's
// depth term, and the normal bias in world units of the cascade's texels
// (larger for soft cascaded shadows where the device and quality allow).
Vector4f DirectionalShadowBias(const ShadowMapJobHeader& header, int split, float projectionDepthScale,
                               bool softNormalBiasBoost);

// Casters whose 16-bit renderer flag word holds 1 in bits 2 to 5 (trails,
// lines, particles: no normals to push along) are drawn with the shadow
// bias's normal offset 0.
bool UsesBiasWithoutNormalOffset(UInt32 nodeFlags);

// A point light's face: visibility[c] has bit 0 set when caster c's bounds
// meet the face's side planes.
void GetPointShadowFaceVisibility(const ShadowMapJobHeader& header, int face, int* visibility);

// Draws the light's shadow map: a temporary texture of the header's size and
// format, cleared, with the casters of each valid cascade tile, cube face or
// the spot view drawn into it by device jobs. Null when no texture could be
// had; the caller returns the texture to the pool when done with it.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& renderContext, UInt32 setActiveFlags);
