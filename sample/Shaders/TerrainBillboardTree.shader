// A terrain's tree billboards: the imposter atlas's image of the tree in the
// quad's colour, cut out below _Cutoff, lit by the main directional light
// over a flat ambient term.
Shader Hidden/TerrainEngine/BillboardTree
Property _MainTex 2D white
Property _Cutoff Float 0.5
Property _Ambient Color 0.25 0.25 0.3 1
Pass TREE
LightMode ForwardBase
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
in lowp vec4 _glesColor;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_WorldToObject;
uniform highp mat4 dazaz_MatrixVP;
out highp vec3 worldNormal;
out lowp vec4 tint;
out highp vec2 uv;
void main()
{
    worldNormal = normalize((vec4(_glesNormal, 0.0) * dazaz_WorldToObject).xyz);
    tint = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 worldNormal;
in lowp vec4 tint;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
uniform lowp float _Cutoff;
uniform lowp vec4 _Ambient;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
out lowp vec4 colour;
void main()
{
    lowp vec4 albedo = texture(_MainTex, uv) * tint;
    if (albedo.a < _Cutoff)
        discard;
    highp float lambert = abs(dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    colour = vec4(albedo.rgb * (_Ambient.rgb + _LightColor0.rgb * lambert), 1.0);
}
#endif
ENDGLSL
METALPROGRAM
#include <metal_stdlib>
using namespace metal;
struct VGlobals
{
    float4x4 dazaz_ObjectToWorld;
    float4x4 dazaz_WorldToObject;
    float4x4 dazaz_MatrixVP;
};
struct FGlobals
{
    float _Cutoff;
    float4 _Ambient;
    float4 _WorldSpaceLightPos0;
    float4 _LightColor0;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float3 _glesNormal [[attribute(1)]];
    float4 _glesColor [[attribute(2)]];
    float4 _glesMultiTexCoord0 [[attribute(3)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float3 worldNormal;
    float4 tint;
    float2 uv;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.worldNormal = normalize((float4(in._glesNormal, 0.0) * globals.dazaz_WorldToObject).xyz);
    out.tint = in._glesColor;
    out.uv = in._glesMultiTexCoord0.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 albedo = _MainTex.sample(sampler_MainTex, in.uv) * in.tint;
    if (albedo.a < globals._Cutoff)
        discard_fragment();
    float lambert = abs(dot(normalize(in.worldNormal), globals._WorldSpaceLightPos0.xyz));
    return half4(float4(albedo.rgb * (globals._Ambient.rgb + globals._LightColor0.rgb * lambert), 1.0));
}
ENDMETAL
