// The built-in GUI texture shader: the texture tinted by the vertex colour,
// where a colour of 0.5 leaves the texture as it is, blended over what is
// drawn and never hidden by it.
Shader Hidden/Internal-GUITexture
Property _MainTex 2D white
Queue Transparent
Pass GUITEXTURE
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
uniform highp vec4 _MainTex_ST;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
out lowp vec4 result;
void main() { result = 2.0 * colour * texture(_MainTex, uv); }
#endif
ENDGLSL
