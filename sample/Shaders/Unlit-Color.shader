// One flat colour, drawn over everything without depth (debug outlines and
// frames).
Shader Unlit/Color
Property _Color Color 1 1 1 1
Pass COLOR
ZTest Always
ZWrite Off
Cull Off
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
out lowp vec4 result;
void main() { result = _Color; }
#endif
ENDGLSL
