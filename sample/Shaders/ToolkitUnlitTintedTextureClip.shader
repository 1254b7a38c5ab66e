// The default UI shader clipped by a mask texture spread over the clip
// rectangle.
Shader Hidden/Toolkit/Unlit Tinted (TextureClip)
Property _MainTex 2D white
Property _ClipTex 2D white
Property _ClipRange0 Vector 0 0 1 1
Queue Transparent
Pass TINTED
ZTest Always
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
uniform highp vec4 _ClipRange0;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clip0;
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    clip0 = (_glesVertex.xy * _ClipRange0.zw + _ClipRange0.xy) * 0.5 + vec2(0.5);
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clip0;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _ClipTex;
out lowp vec4 result;
void main()
{
    lowp vec4 c = colour * texture(_MainTex, uv);
    c.a *= texture(_ClipTex, clip0).a;
    result = c;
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
    float4 _ClipRange0;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float4 _glesColor [[attribute(2)]];
    float4 _glesMultiTexCoord0 [[attribute(3)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float4 colour;
    float2 uv;
    float2 clip0;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.colour = in._glesColor;
    out.uv = in._glesMultiTexCoord0.xy;
    out.clip0 = (in._glesVertex.xy * globals._ClipRange0.zw + globals._ClipRange0.xy) * 0.5 + float2(0.5);
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]], texture2d<float> _ClipTex [[texture(1)]], sampler sampler_ClipTex [[sampler(1)]])
{
    float4 result;
    float4 c = in.colour * _MainTex.sample(sampler_MainTex, in.uv);
    c.a *= _ClipTex.sample(sampler_ClipTex, in.clip0).a;
    result = c;
    return half4(result);
}
ENDMETAL
