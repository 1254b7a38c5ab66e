// The default material of UI graphics: the texture tinted by the vertex
// colour and the material colour, blended over what is drawn and never
// hidden by it. Stencil masks set the stencil test and colour mask through
// the material; a rect mask's clip rectangle (canvas space) drops what lies
// outside it; alpha clipping drops transparent pixels of stencil writers.
Shader UI/Default
Property _MainTex 2D white
Property _Color Color 1 1 1 1
Property _StencilComp Float 8
Property _Stencil Float 0
Property _StencilOp Float 0
Property _StencilWriteMask Float 255
Property _StencilReadMask Float 255
Property _ColorMask Float 15
Property _UseUIAlphaClip Float 0
Queue Transparent
Pass UIDEFAULT
ZTest Always
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
Stencil Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] ReadMask [_StencilReadMask] WriteMask [_StencilWriteMask]
ColorMask [_ColorMask]
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
uniform highp vec4 _MainTex_ST;
uniform lowp vec4 _Color;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 canvasPosition;
void main()
{
    colour = _glesColor * _Color;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    canvasPosition = _glesVertex.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 canvasPosition;
uniform lowp sampler2D _MainTex;
uniform highp float _UseClipRect;
uniform highp vec4 _ClipRect;
uniform highp float _UseUIAlphaClip;
out lowp vec4 result;
void main()
{
    result = colour * texture(_MainTex, uv);
    if (_UseClipRect > 0.5 && (canvasPosition.x < _ClipRect.x || canvasPosition.y < _ClipRect.y ||
                               canvasPosition.x >= _ClipRect.z || canvasPosition.y >= _ClipRect.w))
        discard;
    if (_UseUIAlphaClip > 0.5 && result.a < 0.001)
        discard;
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
    float4 _Color;
};
struct FGlobals
{
    float _UseClipRect;
    float4 _ClipRect;
    float _UseUIAlphaClip;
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
    float2 canvasPosition;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.colour = in._glesColor * globals._Color;
    out.uv = in._glesMultiTexCoord0.xy * globals._MainTex_ST.xy + globals._MainTex_ST.zw;
    out.canvasPosition = in._glesVertex.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 result;
    result = in.colour * _MainTex.sample(sampler_MainTex, in.uv);
    if (globals._UseClipRect > 0.5 && (in.canvasPosition.x < globals._ClipRect.x || in.canvasPosition.y < globals._ClipRect.y ||
                               in.canvasPosition.x >= globals._ClipRect.z || in.canvasPosition.y >= globals._ClipRect.w))
        discard_fragment();
    if (globals._UseUIAlphaClip > 0.5 && result.a < 0.001)
        discard_fragment();
    return half4(result);
}
ENDMETAL
