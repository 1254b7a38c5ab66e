// The lamp's sparks: each billboard in its particle's colour, its alpha
// fading it over what is drawn behind; drawn after the opaque scene and
// never hiding it.
Shader Harbour/Particle
Queue Transparent
Pass PARTICLE
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out lowp vec4 colour;
void main()
{
    colour = _glesColor;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 fragment;
void main() { fragment = colour; }
#endif
ENDGLSL
