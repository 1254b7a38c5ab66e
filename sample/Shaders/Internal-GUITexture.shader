// The built-in GUI texture shader: the texture tinted by the vertex colour,
// where a colour of 0.5 leaves the texture as it is, blended over what is
// drawn and never hidden by it.
Shader Hidden/Internal-GUITexture
Property _MainTex 2D white
Queue Transparent
Pass GUITEXTURE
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
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
out lowp vec4 result;
void main() { result = 2.0 * colour * texture(_MainTex, uv); }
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
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.colour = in._glesColor;
    out.uv = in._glesMultiTexCoord0.xy * globals._MainTex_ST.xy + globals._MainTex_ST.zw;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 result;
    result = 2.0 * in.colour * _MainTex.sample(sampler_MainTex, in.uv);
    return half4(result);
}
ENDMETAL
