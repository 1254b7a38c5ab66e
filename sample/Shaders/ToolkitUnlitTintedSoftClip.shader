// The default UI shader inside one clipping panel, for clip settings passed
// as the main texture's offset and scale and a sharpness.
Shader Toolkit/Unlit Tinted (SoftClip)
Property _MainTex 2D white
Property _ClipSharpness Vector 1000 1000 0 0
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
uniform highp vec4 _MainTex_ST;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clip0;
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    clip0 = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clip0;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _ClipSharpness;
out lowp vec4 result;
// 1 inside, falling to 0 over the soft edge at the clip border.
highp float Edge(highp vec2 p, highp vec2 sharpness) { highp vec2 f = (vec2(1.0) - abs(p)) * sharpness; return clamp(min(f.x, f.y), 0.0, 1.0); }
void main()
{
    lowp vec4 c = colour * texture(_MainTex, uv);
    c.a *= Edge(clip0, _ClipSharpness.xy);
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
    float4 _MainTex_ST;
};
struct FGlobals
{
    float4 _ClipSharpness;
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
    out.clip0 = in._glesVertex.xy * globals._MainTex_ST.xy + globals._MainTex_ST.zw;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 result;
    float4 c = in.colour * _MainTex.sample(sampler_MainTex, in.uv);
    c.a *= Edge(in.clip0, globals._ClipSharpness.xy);
    result = c;
    return half4(result);
}
ENDMETAL
