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
