// The camera blur's pass: four diagonal taps _BlurSize texels from the
// pixel, averaged. Run a->b->a, each pair widens the blur.
Shader Hidden/GameBlur
Property _MainTex 2D white
Property _BlurSize Float 1
Pass BLUR
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out highp vec2 uv;
void main()
{
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
uniform highp float _BlurSize;
uniform highp vec4 _MainTex_TexelSize;
out lowp vec4 result;
void main()
{
    highp vec2 d = _BlurSize * _MainTex_TexelSize.xy;
    result = 0.25 * (texture(_MainTex, uv + d) + texture(_MainTex, uv - d) + texture(_MainTex, uv + vec2(d.x, -d.y)) +
                     texture(_MainTex, uv + vec2(-d.x, d.y)));
}
#endif
ENDGLSL
METALPROGRAM
#include <metal_stdlib>
using namespace metal;
struct VGlobals
{
    float4x4 dazaz_ObjectToWorld;
    float4x4 dazaz_MatrixVP;
};
struct FGlobals
{
    float _BlurSize;
    float4 _MainTex_TexelSize;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float4 _glesMultiTexCoord0 [[attribute(3)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float2 uv;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.uv = in._glesMultiTexCoord0.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 result;
    float2 d = globals._BlurSize * globals._MainTex_TexelSize.xy;
    result = 0.25 * (_MainTex.sample(sampler_MainTex, in.uv + d) + _MainTex.sample(sampler_MainTex, in.uv - d) + _MainTex.sample(sampler_MainTex, in.uv + float2(d.x, -d.y)) +
                     _MainTex.sample(sampler_MainTex, in.uv + float2(-d.x, d.y)));
    return half4(result);
}
ENDMETAL
