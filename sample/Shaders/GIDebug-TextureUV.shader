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
