// The immediate-mode GUI's shader for its boxes and images: the texture
// tinted by the vertex colour, blended over the game view and cut to the
// GUI's clip rectangle.
Shader Hidden/Internal-GUITextureClip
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
uniform highp mat4 dazaz_MatrixVP;
uniform highp mat4 dazaz_GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clipUV;
void main()
{
    highp vec4 world = dazaz_ObjectToWorld * _glesVertex;
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (dazaz_GUIClipTextureMatrix * world).xy;
    gl_Position = dazaz_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clipUV;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
out lowp vec4 result;
void main()
{
    // Outside the GUI's clip rectangle nothing is drawn.
    if (texture(_GUIClipTexture, clipUV).a < 0.5)
        discard;
    result = colour * texture(_MainTex, uv);
}
#endif
ENDGLSL
