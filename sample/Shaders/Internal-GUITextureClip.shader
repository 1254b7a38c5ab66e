// The immediate-mode GUI's backgrounds: the style's texture tinted by the
// vertex colour, cut to the clip rectangle (the clip texture's alpha, 0
// outside it), blended over what is drawn.
Shader Hidden/Internal-GUITextureClip
Property _MainTex 2D white
Queue Transparent
Pass GUI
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
uniform highp mat4 dazaz_MatrixV;
uniform highp mat4 dazaz_MatrixVP;
uniform highp mat4 dazaz_GUIClipTextureMatrix;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clipUV;
void main()
{
    highp vec4 world = dazaz_ObjectToWorld * _glesVertex;
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    // The clip rectangle is in GUI pixels, where the view (a text's offset)
    // has placed the vertex.
    clipUV = (dazaz_GUIClipTextureMatrix * (dazaz_MatrixV * world)).xy;
    gl_Position = dazaz_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clipUV;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
out lowp vec4 result;
void main()
{
    result = colour * texture(_MainTex, uv);
    result.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
ENDGLSL
METALPROGRAM
#include <metal_stdlib>
using namespace metal;
struct VGlobals
{
    float4x4 dazaz_ObjectToWorld;
    float4x4 dazaz_MatrixV;
    float4x4 dazaz_MatrixVP;
    float4x4 dazaz_GUIClipTextureMatrix;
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
    float2 clipUV;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    float4 world = globals.dazaz_ObjectToWorld * in._glesVertex;
    out.colour = in._glesColor;
    out.uv = in._glesMultiTexCoord0.xy;
    // The clip rectangle is in GUI pixels, where the view (a text's offset)
    // has placed the vertex.
    out.clipUV = (globals.dazaz_GUIClipTextureMatrix * (globals.dazaz_MatrixV * world)).xy;
    out.position = globals.dazaz_MatrixVP * world;
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]], texture2d<float> _GUIClipTexture [[texture(1)]], sampler sampler_GUIClipTexture [[sampler(1)]])
{
    float4 result;
    result = in.colour * _MainTex.sample(sampler_MainTex, in.uv);
    result.a *= _GUIClipTexture.sample(sampler_GUIClipTexture, in.clipUV).a;
    return half4(result);
}
ENDMETAL
