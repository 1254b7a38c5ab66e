// The default material of UI graphics: the texture tinted by the vertex
// colour and the material colour, blended over what is drawn and never
// hidden by it.
Shader UI/Default
Property _MainTex 2D white
Property _Color Color 1 1 1 1
Queue Transparent
Pass UIDEFAULT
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
uniform lowp vec4 _Color;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    colour = _glesColor * _Color;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
out lowp vec4 result;
void main() { result = colour * texture(_MainTex, uv); }
#endif
ENDGLSL
