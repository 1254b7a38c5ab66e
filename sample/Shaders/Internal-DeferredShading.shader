// The built-in deferred shading passes. Pass 0 lights the G-buffer: each
// light's diffuse term times the albedo at the pixels its volume covers,
// from the camera depth and the G-buffer normals, blended by the material's
// _SrcBlend/_DstBlend: added into an HDR light buffer (One One), or encoded
// as exp2(-light) and multiplied into the LDR one (DstColor Zero). Pass 1
// decodes the LDR light buffer into the camera target where the G-buffer
// drew (stencil bit 0x80); the background keeps the camera's clear colour.
Shader Hidden/Internal-DeferredShading
Property _SrcBlend Float 1
Property _DstBlend Float 1
Property _StencilNonBackground Float 128
Pass LIGHT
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
    // volumes give their own view-space position (z backward).
    highp vec3 view = (dazaz_MatrixV * world).xyz;
    ray = mix(view, vec3(_glesNormal.xy, -_glesNormal.z), _LightAsQuad);
    gl_Position = dazaz_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp mat4 dazaz_MatrixInvV;
uniform highp mat4 dazaz_WorldToLight;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
out highp vec4 result;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = ray * (eye / -ray.z);
    highp vec3 world = (dazaz_MatrixInvV * vec4(view, 1.0)).xyz;
    highp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    highp vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    highp vec3 toLight = _LightPos.xyz - world;
    // Directional lights' dazaz_WorldToLight tiles the cookie over x and y
    // and flattens z: its third row is zero.
    bool directional = dazaz_WorldToLight[2][2] == 0.0 && dazaz_WorldToLight[0][2] == 0.0 &&
                       dazaz_WorldToLight[1][2] == 0.0;
    highp float atten = directional ? 1.0 : max(0.0, 1.0 - dot(toLight, toLight) * _LightPos.w);
    highp vec3 direction = directional ? -_LightDir.xyz : normalize(toLight);
    highp vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
    result = _SrcBlend == 1.0 ? vec4(light, 1.0) : vec4(exp2(-light), 1.0);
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
    float4 _ZBufferParams;
    float4 _ScreenParams;
    float4x4 dazaz_MatrixInvV;
    float4x4 dazaz_WorldToLight;
    float4 _LightPos;
    float4 _LightDir;
    float4 _LightColor;
    float _SrcBlend;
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
    // volumes give their own view-space position (z backward).
    float3 view = (globals.dazaz_MatrixV * world).xyz;
    out.ray = mix(view, float3(in._glesNormal.xy, -in._glesNormal.z), globals._LightAsQuad);
    out.position = globals.dazaz_MatrixVP * world;
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler sampler_CameraDepthTexture [[sampler(0)]], texture2d<float> _CameraGBufferTexture0 [[texture(1)]], sampler sampler_CameraGBufferTexture0 [[sampler(1)]], texture2d<float> _CameraGBufferTexture2 [[texture(2)]], sampler sampler_CameraGBufferTexture2 [[sampler(2)]])
{
    float4 result;
    float2 uv = in.position.xy / globals._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(sampler_CameraDepthTexture, uv).r;
    float eye = 1.0 / (globals._ZBufferParams.z * depth + globals._ZBufferParams.w);
    float3 view = in.ray * (eye / -in.ray.z);
    float3 world = (globals.dazaz_MatrixInvV * float4(view, 1.0)).xyz;
    float3 albedo = _CameraGBufferTexture0.sample(sampler_CameraGBufferTexture0, uv).rgb;
    float3 normal = normalize(_CameraGBufferTexture2.sample(sampler_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    float3 toLight = globals._LightPos.xyz - world;
    // Directional lights' globals.dazaz_WorldToLight tiles the cookie over x and y
    // and flattens z: its third row is zero.
    bool directional = globals.dazaz_WorldToLight[2][2] == 0.0 && globals.dazaz_WorldToLight[0][2] == 0.0 &&
                       globals.dazaz_WorldToLight[1][2] == 0.0;
    float atten = directional ? 1.0 : max(0.0, 1.0 - dot(toLight, toLight) * globals._LightPos.w);
    float3 direction = directional ? -globals._LightDir.xyz : normalize(toLight);
    float3 light = albedo * globals._LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
    result = globals._SrcBlend == 1.0 ? float4(light, 1.0) : float4(exp2(-light), 1.0);
    return half4(result);
}
ENDMETAL
Pass FINAL
ZTest Always
ZWrite Off
Cull Off
Stencil Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out highp vec2 uv;
void main()
{
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
uniform highp sampler2D _LightBuffer;
out lowp vec4 result;
void main() { result = vec4(-log2(max(texture(_LightBuffer, uv).rgb, vec3(1.0 / 1024.0))), 1.0); }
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
    float4 _glesMultiTexCoord0 [[attribute(3)]];
};
struct VertexOutput
{
    float4 position [[position]];
    float2 uv;
};
vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals [[buffer(0)]])
{
    VertexOutput out;
    out.uv = in._glesMultiTexCoord0.xy;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], texture2d<float> _LightBuffer [[texture(0)]], sampler sampler_LightBuffer [[sampler(0)]])
{
    float4 result;
    result = float4(-log2(max(_LightBuffer.sample(sampler_LightBuffer, in.uv).rgb, float3(1.0 / 1024.0))), 1.0);
    return half4(result);
}
ENDMETAL
