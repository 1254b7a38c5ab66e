// The built-in lights of the light pre-pass path: each light's diffuse term
// at the pixels its volume covers, from the camera depth and the
// "Deferred NormalsSpec" normals. Pass 0 multiplies the encoded term
// (exp2(-light)) into the white-cleared LDR light buffer; pass 1 adds the
// plain term into an HDR one. The loop sets stencil, culling and depth.
Shader Hidden/Internal-PrePassLighting
Pass LDR
ZWrite Off
Blend DstColor Zero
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
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp mat4 dazaz_MatrixInvV;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 dazaz_WorldToLight;
out lowp vec4 result;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = ray * (eye / -ray.z);
    highp vec3 world = (dazaz_MatrixInvV * vec4(view, 1.0)).xyz;
    highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    highp vec3 toLight = _LightPos.xyz - world;
    // Point and spot lights fade to nothing at their range; directional
    // lights shine along _LightDir (their dazaz_WorldToLight tiles the
    // cookie over x and y and flattens z, so its third row is zero).
    bool directional = dazaz_WorldToLight[2][2] == 0.0 && dazaz_WorldToLight[0][2] == 0.0 &&
                       dazaz_WorldToLight[1][2] == 0.0;
    highp float atten = directional ? 1.0 : max(0.0, 1.0 - dot(toLight, toLight) * _LightPos.w);
    highp vec3 direction = directional ? -_LightDir.xyz : normalize(toLight);
    highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
    result = vec4(exp2(-light), 1.0);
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
    float4 _LightPos;
    float4 _LightDir;
    float4 _LightColor;
    float4x4 dazaz_WorldToLight;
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
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler sampler_CameraDepthTexture [[sampler(0)]], texture2d<float> _CameraNormalsTexture [[texture(1)]], sampler sampler_CameraNormalsTexture [[sampler(1)]])
{
    float4 result;
    float2 uv = in.position.xy / globals._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(sampler_CameraDepthTexture, uv).r;
    float eye = 1.0 / (globals._ZBufferParams.z * depth + globals._ZBufferParams.w);
    float3 view = in.ray * (eye / -in.ray.z);
    float3 world = (globals.dazaz_MatrixInvV * float4(view, 1.0)).xyz;
    float3 normal = normalize(_CameraNormalsTexture.sample(sampler_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float3 toLight = globals._LightPos.xyz - world;
    // Point and spot lights fade to nothing at their range; directional
    // lights shine along globals._LightDir (their globals.dazaz_WorldToLight tiles the
    // cookie over x and y and flattens z, so its third row is zero).
    bool directional = globals.dazaz_WorldToLight[2][2] == 0.0 && globals.dazaz_WorldToLight[0][2] == 0.0 &&
                       globals.dazaz_WorldToLight[1][2] == 0.0;
    float atten = directional ? 1.0 : max(0.0, 1.0 - dot(toLight, toLight) * globals._LightPos.w);
    float3 direction = directional ? -globals._LightDir.xyz : normalize(toLight);
    float3 light = globals._LightColor.rgb * max(0.0, dot(normal, direction)) * atten;
    result = float4(exp2(-light), 1.0);
    return half4(result);
}
ENDMETAL
Pass HDR
ZWrite Off
Blend One One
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
    highp vec3 view = (dazaz_MatrixV * world).xyz;
    ray = mix(view, vec3(_glesNormal.xy, -_glesNormal.z), _LightAsQuad);
    gl_Position = dazaz_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp mat4 dazaz_MatrixInvV;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 dazaz_WorldToLight;
out highp vec4 result;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = ray * (eye / -ray.z);
    highp vec3 world = (dazaz_MatrixInvV * vec4(view, 1.0)).xyz;
    highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    highp vec3 toLight = _LightPos.xyz - world;
    bool directional = dazaz_WorldToLight[2][2] == 0.0 && dazaz_WorldToLight[0][2] == 0.0 &&
                       dazaz_WorldToLight[1][2] == 0.0;
    highp float atten = directional ? 1.0 : max(0.0, 1.0 - dot(toLight, toLight) * _LightPos.w);
    highp vec3 direction = directional ? -_LightDir.xyz : normalize(toLight);
    result = vec4(_LightColor.rgb * max(0.0, dot(normal, direction)) * atten, 1.0);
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
    float4 _LightPos;
    float4 _LightDir;
    float4 _LightColor;
    float4x4 dazaz_WorldToLight;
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
    float3 view = (globals.dazaz_MatrixV * world).xyz;
    out.ray = mix(view, float3(in._glesNormal.xy, -in._glesNormal.z), globals._LightAsQuad);
    out.position = globals.dazaz_MatrixVP * world;
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler sampler_CameraDepthTexture [[sampler(0)]], texture2d<float> _CameraNormalsTexture [[texture(1)]], sampler sampler_CameraNormalsTexture [[sampler(1)]])
{
    float4 result;
    float2 uv = in.position.xy / globals._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(sampler_CameraDepthTexture, uv).r;
    float eye = 1.0 / (globals._ZBufferParams.z * depth + globals._ZBufferParams.w);
    float3 view = in.ray * (eye / -in.ray.z);
    float3 world = (globals.dazaz_MatrixInvV * float4(view, 1.0)).xyz;
    float3 normal = normalize(_CameraNormalsTexture.sample(sampler_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float3 toLight = globals._LightPos.xyz - world;
    bool directional = globals.dazaz_WorldToLight[2][2] == 0.0 && globals.dazaz_WorldToLight[0][2] == 0.0 &&
                       globals.dazaz_WorldToLight[1][2] == 0.0;
    float atten = directional ? 1.0 : max(0.0, 1.0 - dot(toLight, toLight) * globals._LightPos.w);
    float3 direction = directional ? -globals._LightDir.xyz : normalize(toLight);
    result = float4(globals._LightColor.rgb * max(0.0, dot(normal, direction)) * atten, 1.0);
    return half4(result);
}
ENDMETAL
