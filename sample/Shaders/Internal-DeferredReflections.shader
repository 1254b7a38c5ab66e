// The built-in deferred reflections. Pass 0 draws one reflection source
// (the scene's default reflection as a full-screen quad, or a probe's box)
// into "Deferred Reflections": the cube map seen along the view ray
// mirrored about the G-buffer normal, times the G-buffer's specular colour,
// with the source's weight in alpha (1 inside its box, fading to 0 over its
// blend distance), blended by the material's _SrcBlend/_DstBlend. Pass 1
// adds the result into the light buffer: plainly into an HDR one (One One),
// encoded as exp2(-reflection) into the LDR one (DstColor Zero).
Shader Hidden/Internal-DeferredReflections
Property _SrcBlend Float 1
Property _DstBlend Float 0
Pass PROBE
ZWrite Off
Blend [_SrcBlend] [_DstBlend]
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixV;
uniform highp mat4 dazaz_MatrixVP;
uniform highp float _LightAsQuad;
out highp vec3 ray;
void main()
{
    highp vec4 world = dazaz_ObjectToWorld * _glesVertex;
    // Quads carry the camera-space point behind each corner (z forward);
    // boxes give their own view-space position (z backward).
    highp vec3 view = (dazaz_MatrixV * world).xyz;
    ray = mix(view, vec3(_glesNormal.xy, -_glesNormal.z), _LightAsQuad);
    gl_Position = dazaz_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp samplerCube dazaz_SpecCube0;
uniform highp vec4 dazaz_SpecCube0_HDR;
uniform highp vec4 dazaz_SpecCube0_BoxMin;
uniform highp vec4 dazaz_SpecCube0_BoxMax;
uniform highp vec4 dazaz_SpecCube1_ProbePosition;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 dazaz_MatrixInvV;
out highp vec4 result;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = ray * (eye / -ray.z);
    highp vec3 world = (dazaz_MatrixInvV * vec4(view, 1.0)).xyz;
    highp vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    highp vec3 specular = texture(_CameraGBufferTexture1, uv).rgb;
    highp vec3 direction = reflect(normalize(world - _WorldSpaceCameraPos.xyz), normal);
    highp vec3 colour = texture(dazaz_SpecCube0, direction).rgb * dazaz_SpecCube0_HDR.x * specular;
    // Outside the box the weight falls off over the blend distance.
    highp vec3 outside = max(max(dazaz_SpecCube0_BoxMin.xyz - world, world - dazaz_SpecCube0_BoxMax.xyz), 0.0);
    highp float weight = clamp(1.0 - length(outside) / dazaz_SpecCube1_ProbePosition.w, 0.0, 1.0);
    result = vec4(colour, weight);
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
    float _LightAsQuad;
};
struct FGlobals
{
    float4 dazaz_SpecCube0_HDR;
    float4 dazaz_SpecCube0_BoxMin;
    float4 dazaz_SpecCube0_BoxMax;
    float4 dazaz_SpecCube1_ProbePosition;
    float4 _ZBufferParams;
    float4 _ScreenParams;
    float4 _WorldSpaceCameraPos;
    float4x4 dazaz_MatrixInvV;
};
struct VertexInput
{
    float4 _glesVertex [[attribute(0)]];
    float3 _glesNormal [[attribute(1)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float3 ray;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    float4 world = globals.dazaz_ObjectToWorld * in._glesVertex;
    // Quads carry the camera-space point behind each corner (z forward);
    // boxes give their own view-space position (z backward).
    float3 view = (globals.dazaz_MatrixV * world).xyz;
    out.ray = mix(view, float3(in._glesNormal.xy, -in._glesNormal.z), globals._LightAsQuad);
    out.position = globals.dazaz_MatrixVP * world;
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler sampler_CameraDepthTexture [[sampler(0)]], texture2d<float> _CameraGBufferTexture1 [[texture(1)]], sampler sampler_CameraGBufferTexture1 [[sampler(1)]], texture2d<float> _CameraGBufferTexture2 [[texture(2)]], sampler sampler_CameraGBufferTexture2 [[sampler(2)]], texturecube<float> dazaz_SpecCube0 [[texture(3)]], sampler samplerdazaz_SpecCube0 [[sampler(3)]])
{
    float4 result;
    float2 uv = in.position.xy / globals._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(sampler_CameraDepthTexture, uv).r;
    float eye = 1.0 / (globals._ZBufferParams.z * depth + globals._ZBufferParams.w);
    float3 view = in.ray * (eye / -in.ray.z);
    float3 world = (globals.dazaz_MatrixInvV * float4(view, 1.0)).xyz;
    float3 normal = normalize(_CameraGBufferTexture2.sample(sampler_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    float3 specular = _CameraGBufferTexture1.sample(sampler_CameraGBufferTexture1, uv).rgb;
    float3 direction = reflect(normalize(world - globals._WorldSpaceCameraPos.xyz), normal);
    float3 colour = dazaz_SpecCube0.sample(samplerdazaz_SpecCube0, direction).rgb * globals.dazaz_SpecCube0_HDR.x * specular;
    // Outside the box the weight falls off over the blend distance.
    float3 outside = max(max(globals.dazaz_SpecCube0_BoxMin.xyz - world, world - globals.dazaz_SpecCube0_BoxMax.xyz), 0.0);
    float weight = clamp(1.0 - length(outside) / globals.dazaz_SpecCube1_ProbePosition.w, 0.0, 1.0);
    result = float4(colour, weight);
    return half4(result);
}
ENDMETAL
Pass COMPOSITE
ZTest Always
ZWrite Off
Cull Off
Blend [_SrcBlend] [_DstBlend]
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
uniform highp float _SrcBlend;
out highp vec4 result;
void main()
{
    highp vec3 reflection = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    result = _SrcBlend == 1.0 ? vec4(reflection, 1.0) : vec4(exp2(-reflection), 1.0);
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
    float4 _ScreenParams;
    float _SrcBlend;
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
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _CameraReflectionsTexture [[texture(0)]], sampler sampler_CameraReflectionsTexture [[sampler(0)]])
{
    float4 result;
    float3 reflection = _CameraReflectionsTexture.sample(sampler_CameraReflectionsTexture, in.position.xy / globals._ScreenParams.xy).rgb;
    result = globals._SrcBlend == 1.0 ? float4(reflection, 1.0) : float4(exp2(-reflection), 1.0);
    return half4(result);
}
ENDMETAL
