// The GI debug view's panel: a GI texture decoded for display. _Decode_HDR.x
// above 0 decodes RGBM (colour x x x alpha^y); otherwise the texel is shown
// as it is. Textures that hold linear values are converted for a screen in
// gamma space when _ConvertToLinearSpace is 1.
Shader Hidden/GIDebug/TextureUV
Property _MainTex 2D white
Property _StaticUV1 Float 0
Property _Decode_HDR Vector -1 1 0 0
Property _ConvertToLinearSpace Float 0
Pass TEXTURE
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
uniform highp vec4 dazaz_LightmapST;
uniform highp vec4 dazaz_DynamicLightmapST;
uniform highp float _StaticUV1;
out highp vec2 uv;
void main()
{
    highp vec4 st = _StaticUV1 > 0.5 ? dazaz_LightmapST : dazaz_DynamicLightmapST;
    uv = _glesMultiTexCoord0.xy * st.xy + st.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
uniform highp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
out highp vec4 result;
void main()
{
    highp vec4 texel = texture(_MainTex, uv);
    highp vec3 colour = texel.rgb;
    if (_Decode_HDR.x > 0.0)
        colour *= _Decode_HDR.x * pow(texel.a, _Decode_HDR.y);
    if (_ConvertToLinearSpace > 0.5)
        colour = pow(max(colour, vec3(0.0)), vec3(1.0 / 2.2));
    result = vec4(colour, 1.0);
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
    float4 dazaz_LightmapST;
    float4 dazaz_DynamicLightmapST;
    float _StaticUV1;
};
struct FGlobals
{
    float4 _Decode_HDR;
    float _ConvertToLinearSpace;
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
    float4 st = globals._StaticUV1 > 0.5 ? globals.dazaz_LightmapST : globals.dazaz_DynamicLightmapST;
    out.uv = in._glesMultiTexCoord0.xy * st.xy + st.zw;
    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);
    return out;
}
fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])
{
    float4 result;
    float4 texel = _MainTex.sample(sampler_MainTex, in.uv);
    float3 colour = texel.rgb;
    if (globals._Decode_HDR.x > 0.0)
        colour *= globals._Decode_HDR.x * pow(texel.a, globals._Decode_HDR.y);
    if (globals._ConvertToLinearSpace > 0.5)
        colour = pow(max(colour, float3(0.0)), float3(1.0 / 2.2));
    result = float4(colour, 1.0);
    return half4(result);
}
ENDMETAL
