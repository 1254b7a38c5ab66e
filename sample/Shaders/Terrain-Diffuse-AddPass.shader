// A terrain's further splat passes: four more layers each, weighed by the
// pass's own control texture and lit as in the first pass, added over what
// the passes before drew (the light is linear in the albedo, so the sum is
// the lit blend of all the layers). As the standard material's.
Shader Hidden/TerrainEngine/Splatmap/Diffuse-AddPass
Property _Control 2D black
Property _Splat0 2D white
Property _Splat1 2D white
Property _Splat2 2D white
Property _Splat3 2D white
Property _MainTex 2D white
Property _Ambient Color 0.25 0.25 0.3 1
Queue Geometry
Pass ADD
LightMode ForwardBase
ZWrite Off
Blend One One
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
    worldNormal = normalize((vec4(_glesNormal, 0.0) * dazaz_WorldToObject).xyz);
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 worldNormal;
in highp vec2 uv;
uniform lowp sampler2D _Control;
uniform lowp sampler2D _Splat0;
uniform lowp sampler2D _Splat1;
uniform lowp sampler2D _Splat2;
uniform lowp sampler2D _Splat3;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
uniform lowp vec4 _Ambient;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
out lowp vec4 colour;
void main()
{
    lowp vec4 weights = texture(_Control, uv);
    lowp vec3 albedo = weights.r * texture(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    albedo += weights.g * texture(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    albedo += weights.b * texture(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    albedo += weights.a * texture(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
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
    float4 _Splat0_ST;
    float4 _Splat1_ST;
    float4 _Splat2_ST;
    float4 _Splat3_ST;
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
    out.worldNormal = normalize((float4(in._glesNormal, 0.0) * globals.dazaz_WorldToObject).xyz);
    out.uv = in._glesMultiTexCoord0.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _Control [[texture(0)]], sampler sampler_Control [[sampler(0)]], texture2d<float> _Splat0 [[texture(1)]], sampler sampler_Splat0 [[sampler(1)]], texture2d<float> _Splat1 [[texture(2)]], sampler sampler_Splat1 [[sampler(2)]], texture2d<float> _Splat2 [[texture(3)]], sampler sampler_Splat2 [[sampler(3)]], texture2d<float> _Splat3 [[texture(4)]], sampler sampler_Splat3 [[sampler(4)]])
{
    float4 weights = _Control.sample(sampler_Control, in.uv);
    float3 albedo = weights.r * _Splat0.sample(sampler_Splat0, in.uv * globals._Splat0_ST.xy + globals._Splat0_ST.zw).rgb;
    albedo += weights.g * _Splat1.sample(sampler_Splat1, in.uv * globals._Splat1_ST.xy + globals._Splat1_ST.zw).rgb;
    albedo += weights.b * _Splat2.sample(sampler_Splat2, in.uv * globals._Splat2_ST.xy + globals._Splat2_ST.zw).rgb;
    albedo += weights.a * _Splat3.sample(sampler_Splat3, in.uv * globals._Splat3_ST.xy + globals._Splat3_ST.zw).rgb;
    float lambert = max(0.0, dot(normalize(in.worldNormal), globals._WorldSpaceLightPos0.xyz));
    return half4(float4(albedo * (globals._Ambient.rgb + globals._LightColor0.rgb * lambert), 1.0));
}
ENDMETAL
