// What realtime GI draws its albedo and emission with for materials that
// have no meta pass of their own: a white surface that emits nothing, laid
// out in the lightmap space the meta controls choose (x: the baked lightmap
// UVs, y: the realtime ones).
Shader Hidden/Internal-DefaultMeta
Pass META
LightMode Meta
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord1;
in highp vec4 _glesMultiTexCoord2;
uniform highp vec4 dazaz_LightmapST;
uniform highp vec4 dazaz_DynamicLightmapST;
uniform highp vec4 dazaz_MetaVertexControl;
void main()
{
    highp vec2 uv = vec2(0.0);
    if (dazaz_MetaVertexControl.x > 0.0)
        uv = _glesMultiTexCoord1.xy * dazaz_LightmapST.xy + dazaz_LightmapST.zw;
    if (dazaz_MetaVertexControl.y > 0.0)
        uv = _glesMultiTexCoord2.xy * dazaz_DynamicLightmapST.xy + dazaz_DynamicLightmapST.zw;
    // The target spans 0..1 in both directions.
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform highp vec4 dazaz_MetaFragmentControl;
uniform highp float dazaz_OneOverOutputBoost;
uniform highp float dazaz_MaxOutputValue;
out lowp vec4 result;
void main()
{
    // Albedo: white raised to the boost, kept below the largest value the
    // kit takes; emission: black.
    highp vec3 albedo = clamp(pow(vec3(1.0), vec3(dazaz_OneOverOutputBoost)), 0.0, dazaz_MaxOutputValue);
    result = dazaz_MetaFragmentControl.x > 0.0 ? vec4(albedo, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
ENDGLSL
METALPROGRAM
#include <metal_stdlib>
using namespace metal;
struct VGlobals
{
    float4 dazaz_LightmapST;
    float4 dazaz_DynamicLightmapST;
    float4 dazaz_MetaVertexControl;
};
struct FGlobals
{
    float4 dazaz_MetaFragmentControl;
    float dazaz_OneOverOutputBoost;
    float dazaz_MaxOutputValue;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float4 _glesMultiTexCoord1 [[attribute(4)]];
    float4 _glesMultiTexCoord2 [[attribute(5)]];
};
struct VertexOutput
{
    float4 position [[position]];
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    float2 uv = float2(0.0);
    if (globals.dazaz_MetaVertexControl.x > 0.0)
        uv = in._glesMultiTexCoord1.xy * globals.dazaz_LightmapST.xy + globals.dazaz_LightmapST.zw;
    if (globals.dazaz_MetaVertexControl.y > 0.0)
        uv = in._glesMultiTexCoord2.xy * globals.dazaz_DynamicLightmapST.xy + globals.dazaz_DynamicLightmapST.zw;
    // The target spans 0..1 in both directions.
    out.position = float4(uv * 2.0 - 1.0, 0.0, 1.0);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]])
{
    float4 result;
    // Albedo: white raised to the boost, kept below the largest value the
    // kit takes; emission: black.
    float3 albedo = clamp(pow(float3(1.0), float3(globals.dazaz_OneOverOutputBoost)), 0.0, globals.dazaz_MaxOutputValue);
    result = globals.dazaz_MetaFragmentControl.x > 0.0 ? float4(albedo, 1.0) : float4(0.0, 0.0, 0.0, 1.0);
    return half4(result);
}
ENDMETAL
