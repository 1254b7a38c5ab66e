// The plain lit surface engine code falls back to and terrains draw their
// far patches with (the base map): the albedo texture tinted by _Color,
// lit by the scene's main directional light (Lambert) over a flat ambient
// term.
Shader Diffuse
Property _Color Color 1 1 1 1
Property _MainTex 2D white
Property _Ambient Color 0.25 0.25 0.3 1
Pass FORWARD
LightMode ForwardBase
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_WorldToObject;
uniform highp mat4 dazaz_MatrixVP;
out highp vec3 worldNormal;
out highp vec2 uv;
void main()
{
    // Normals go to world space through the inverse transpose.
    worldNormal = normalize((vec4(_glesNormal, 0.0) * dazaz_WorldToObject).xyz);
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 worldNormal;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _Ambient;
// The main light: its direction towards the light (w 0) and its colour.
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
out lowp vec4 colour;
void main()
{
    lowp vec3 albedo = texture(_MainTex, uv).rgb * _Color.rgb;
    highp float lambert = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    colour = vec4(albedo * (_Ambient.rgb + _LightColor0.rgb * lambert), 1.0);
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
    float4 _Color;
    float4 _Ambient;
    float4 _WorldSpaceLightPos0;
    float4 _LightColor0;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float3 _glesNormal [[attribute(1)]];
    float4 _glesMultiTexCoord0 [[attribute(3)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float3 worldNormal;
    float2 uv;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    // Normals go to world space through the inverse transpose.
    out.worldNormal = normalize((float4(in._glesNormal, 0.0) * globals.dazaz_WorldToObject).xyz);
    out.uv = in._glesMultiTexCoord0.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 colour;
    float3 albedo = _MainTex.sample(sampler_MainTex, in.uv).rgb * globals._Color.rgb;
    float lambert = max(0.0, dot(normalize(in.worldNormal), globals._WorldSpaceLightPos0.xyz));
    colour = float4(albedo * (globals._Ambient.rgb + globals._LightColor0.rgb * lambert), 1.0);
    return half4(colour);
}
ENDMETAL
