// The built-in error shader: magenta, for materials whose shader is missing
// or does not run on the device.
Shader Hidden/InternalErrorShader
Pass ERROR
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }
#endif
#ifdef FRAGMENT
out lowp vec4 colour;
void main() { colour = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
ENDGLSL
