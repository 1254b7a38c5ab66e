// The lamp's sparks: each billboard in its particle's colour, its alpha
// fading it over what is drawn behind; drawn after the opaque scene and
// never hiding it.
Shader Harbour/Particle
Queue Transparent
Pass PARTICLE
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out lowp vec4 colour;
void main()
{
    colour = _glesColor;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 fragment;
void main() { fragment = colour; }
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
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float4 _glesColor [[attribute(2)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float4 colour;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.colour = in._glesColor;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]])
{
    float4 fragment;
    fragment = in.colour;
    return half4(fragment);
}
ENDMETAL
