// One colour, unlit: the material's _Color on every pixel of the object.
Shader Harbour/Flat
Property _Color Color 1 1 1 1
Pass FLAT
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 colour;
void main() { colour = _Color; }
#endif
ENDGLSL
