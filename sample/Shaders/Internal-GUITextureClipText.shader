// The immediate-mode GUI's text: the text colour with the glyph coverage of
// the font texture as alpha, cut to the clip rectangle.
Shader Hidden/Internal-GUITextureClipText
Property _MainTex 2D white
Queue Transparent
Pass GUI
ZTest Always
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixV;
uniform highp mat4 dazaz_MatrixVP;
uniform highp mat4 dazaz_GUIClipTextureMatrix;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clipUV;
void main()
{
    highp vec4 world = dazaz_ObjectToWorld * _glesVertex;
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    // The clip rectangle is in GUI pixels, where the view (a text's offset)
    // has placed the vertex.
    clipUV = (dazaz_GUIClipTextureMatrix * (dazaz_MatrixV * world)).xy;
    gl_Position = dazaz_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clipUV;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform lowp vec4 _Color;
out lowp vec4 result;
void main()
{
    result = vec4(_Color.rgb, _Color.a * texture(_MainTex, uv).a * texture(_GUIClipTexture, clipUV).a);
}
#endif
ENDGLSL
