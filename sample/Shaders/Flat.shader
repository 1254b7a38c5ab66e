// One colour, unlit: the material's _Color on every pixel of the object.
Shader Harbour/Flat
Property _Color Color 1 1 1 1
Pass FLAT
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 colour;
void main() { colour = _Color; }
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
    float4 _Color;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
};
struct VertexOutput
{
    float4 position [[position]];
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(constant FGlobals& globals [[buffer(0)]])
{
    return half4(globals._Color);
}
ENDMETAL
