// The GI debug view's overlay: a mesh's lightmap UVs (the baked set when
// _StaticUV1 is 1, the realtime set otherwise) placed by their scale-offset
// and drawn as positions in the unit square the world matrix puts over the
// panel.
Shader Hidden/GIDebug/UV1sAsPositions
Property _Color Color 1 1 1 1
Property _StaticUV1 Float 0
Pass UVS
ZTest Always
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord1;
in highp vec4 _glesMultiTexCoord2;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
uniform highp vec4 dazaz_LightmapST;
uniform highp vec4 dazaz_DynamicLightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 uv = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy * dazaz_LightmapST.xy + dazaz_LightmapST.zw
                                     : _glesMultiTexCoord2.xy * dazaz_DynamicLightmapST.xy + dazaz_DynamicLightmapST.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * vec4(uv, 0.0, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 result;
void main() { result = _Color; }
#endif
ENDGLSL
METALPROGRAM
#include <metal_stdlib>
using namespace metal;
struct VGlobals
{
    float4x4 dazaz_ObjectToWorld;
    float4x4 dazaz_MatrixVP;
    float4 dazaz_LightmapST;
    float4 dazaz_DynamicLightmapST;
    float _StaticUV1;
};
struct FGlobals
{
    float4 _Color;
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
    float2 uv = globals._StaticUV1 > 0.5 ? in._glesMultiTexCoord1.xy * globals.dazaz_LightmapST.xy + globals.dazaz_LightmapST.zw
                                     : in._glesMultiTexCoord2.xy * globals.dazaz_DynamicLightmapST.xy + globals.dazaz_DynamicLightmapST.zw;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * float4(uv, 0.0, 1.0));
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]])
{
    float4 result;
    result = globals._Color;
    return half4(result);
}
ENDMETAL
