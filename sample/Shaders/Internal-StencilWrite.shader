// The marking pass of deferred light volumes: it draws nothing but depth
// tested faces; the loop sets the stencil operations and colour writes.
Shader Hidden/Internal-StencilWrite
Pass MARK
ZWrite Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }
#endif
#ifdef FRAGMENT
out lowp vec4 result;
void main() { result = vec4(0.0); }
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
fragment half4 fmain(VertexOutput in [[stage_in]])
{
    float4 result;
    result = float4(0.0);
    return half4(result);
}
ENDMETAL
