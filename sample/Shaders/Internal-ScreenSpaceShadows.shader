// The built-in screen-space shadow collector of cascaded directional
// shadows: each pixel's position, rebuilt from the camera depth texture along
// its ray to the far plane, looked up in the cascade its view depth falls in.
// The mask holds 1 where lit and 1 - the shadow strength where shadowed;
// pixels beyond the shadow distance are lit.
Shader Hidden/Internal-ScreenSpaceShadows
Pass COLLECT
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
in highp vec4 _glesMultiTexCoord1;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out highp vec2 uv;
out highp vec3 ray;
void main()
{
    uv = _glesMultiTexCoord0.xy;
    ray = _glesMultiTexCoord1.xyz;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
in highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 dazaz_CameraToWorld;
uniform highp mat4 dazaz_WorldToShadow0;
uniform highp mat4 dazaz_WorldToShadow1;
uniform highp mat4 dazaz_WorldToShadow2;
uniform highp mat4 dazaz_WorldToShadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
out lowp vec4 result;
void main()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp vec3 view = ray / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec4 world = dazaz_CameraToWorld * vec4(view, 1.0);
    highp vec4 z = vec4(view.z);
    highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
    highp vec4 coord = (dazaz_WorldToShadow0 * world) * weights.x + (dazaz_WorldToShadow1 * world) * weights.y +
                       (dazaz_WorldToShadow2 * world) * weights.z + (dazaz_WorldToShadow3 * world) * weights.w;
    highp float lit = dot(weights, vec4(1.0)) > 0.0 ? texture(_ShadowMapTexture, coord.xyz) : 1.0;
    result = vec4(mix(_LightShadowData.x, 1.0, lit));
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
    float4 _ZBufferParams;
    float4x4 dazaz_CameraToWorld;
    float4x4 dazaz_WorldToShadow0;
    float4x4 dazaz_WorldToShadow1;
    float4x4 dazaz_WorldToShadow2;
    float4x4 dazaz_WorldToShadow3;
    float4 _LightSplitsNear;
    float4 _LightSplitsFar;
    float4 _LightShadowData;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float4 _glesMultiTexCoord0 [[attribute(3)]];
    float4 _glesMultiTexCoord1 [[attribute(4)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float2 uv;
    float3 ray;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.uv = in._glesMultiTexCoord0.xy;
    out.ray = in._glesMultiTexCoord1.xyz;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler sampler_CameraDepthTexture [[sampler(0)]], depth2d<float> _ShadowMapTexture [[texture(1)]], sampler sampler_ShadowMapTexture [[sampler(1)]])
{
    float4 result;
    float depth = _CameraDepthTexture.sample(sampler_CameraDepthTexture, in.uv).r;
    float3 view = in.ray / (globals._ZBufferParams.x * depth + globals._ZBufferParams.y);
    float4 world = globals.dazaz_CameraToWorld * float4(view, 1.0);
    float4 z = float4(view.z);
    float4 weights = float4(greaterThanEqual(z, globals._LightSplitsNear)) * float4(lessThan(z, globals._LightSplitsFar));
    float4 coord = (globals.dazaz_WorldToShadow0 * world) * weights.x + (globals.dazaz_WorldToShadow1 * world) * weights.y +
                       (globals.dazaz_WorldToShadow2 * world) * weights.z + (globals.dazaz_WorldToShadow3 * world) * weights.w;
    float lit = dot(weights, float4(1.0)) > 0.0 ? _ShadowMapTexture.sample_compare(sampler_ShadowMapTexture, (coord.xyz).xy, (coord.xyz).z) : 1.0;
    result = float4(mix(globals._LightShadowData.x, 1.0, lit));
    return half4(result);
}
ENDMETAL
