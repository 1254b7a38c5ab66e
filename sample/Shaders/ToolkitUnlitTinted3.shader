// The default UI shader inside 3 nested clipping panels: each level fades
// the colour out over its soft edge.
Shader Hidden/Toolkit/Unlit Tinted 3
Property _MainTex 2D white
Property _ClipRange0 Vector 0 0 1 1
Property _ClipArgs0 Vector 1000 1000 0 1
Property _ClipRange1 Vector 0 0 1 1
Property _ClipArgs1 Vector 1000 1000 0 1
Property _ClipRange2 Vector 0 0 1 1
Property _ClipArgs2 Vector 1000 1000 0 1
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
uniform highp vec4 _ClipArgs0;
uniform highp vec4 _ClipRange1;
uniform highp vec4 _ClipArgs1;
uniform highp vec4 _ClipRange2;
uniform highp vec4 _ClipArgs2;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clip0;
out highp vec2 clip1;
out highp vec2 clip2;
// The point turned by the angle whose sine and cosine are rot.
highp vec2 Turn(highp vec2 v, highp vec2 rot) { return vec2(v.x * rot.y + v.y * rot.x, v.y * rot.y - v.x * rot.x); }
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    clip0 = _glesVertex.xy * _ClipRange0.zw + _ClipRange0.xy;
    clip1 = Turn(_glesVertex.xy, _ClipArgs1.zw) * _ClipRange1.zw + _ClipRange1.xy;
    clip2 = Turn(_glesVertex.xy, _ClipArgs2.zw) * _ClipRange2.zw + _ClipRange2.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clip0;
in highp vec2 clip1;
in highp vec2 clip2;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _ClipArgs0;
uniform highp vec4 _ClipArgs1;
uniform highp vec4 _ClipArgs2;
out lowp vec4 result;
// 1 inside, falling to 0 over the soft edge at the clip border.
highp float Edge(highp vec2 p, highp vec2 sharpness) { highp vec2 f = (vec2(1.0) - abs(p)) * sharpness; return clamp(min(f.x, f.y), 0.0, 1.0); }
void main()
{
    lowp vec4 c = colour * texture(_MainTex, uv);
    highp float f = 1.0;
    f = min(f, Edge(clip0, _ClipArgs0.xy));
    f = min(f, Edge(clip1, _ClipArgs1.xy));
    f = min(f, Edge(clip2, _ClipArgs2.xy));
    c.a *= f;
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
    float4 _ClipArgs0;
    float4 _ClipRange1;
    float4 _ClipArgs1;
    float4 _ClipRange2;
    float4 _ClipArgs2;
};
struct FGlobals
{
    float4 _ClipArgs0;
    float4 _ClipArgs1;
    float4 _ClipArgs2;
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
    float2 clip1;
    float2 clip2;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.colour = in._glesColor;
    out.uv = in._glesMultiTexCoord0.xy;
    out.clip0 = in._glesVertex.xy * globals._ClipRange0.zw + globals._ClipRange0.xy;
    out.clip1 = Turn(in._glesVertex.xy, globals._ClipArgs1.zw) * globals._ClipRange1.zw + globals._ClipRange1.xy;
    out.clip2 = Turn(in._glesVertex.xy, globals._ClipArgs2.zw) * globals._ClipRange2.zw + globals._ClipRange2.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 result;
    float4 c = in.colour * _MainTex.sample(sampler_MainTex, in.uv);
    float f = 1.0;
    f = min(f, Edge(in.clip0, globals._ClipArgs0.xy));
    f = min(f, Edge(in.clip1, globals._ClipArgs1.xy));
    f = min(f, Edge(in.clip2, globals._ClipArgs2.xy));
    c.a *= f;
    result = c;
    return half4(result);
}
ENDMETAL
