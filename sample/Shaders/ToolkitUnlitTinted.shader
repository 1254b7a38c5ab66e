// The UI toolkit's default: vertex colour times the main texture, blended
// over the scene in draw-call order.
Shader Toolkit/Unlit Tinted
Property _MainTex 2D white
Queue Transparent
Pass TINTED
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
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
out lowp vec4 result;
void main()
{
    lowp vec4 c = colour * texture(_MainTex, uv);
    result = c;
}
#endif
ENDGLSL
