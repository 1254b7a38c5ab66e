// The marking pass of deferred light volumes: it draws nothing but depth
// tested faces; the loop sets the stencil operations and colour writes.
Shader Hidden/Internal-StencilWrite
Pass MARK
ZWrite Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }
#endif
#ifdef FRAGMENT
out lowp vec4 result;
void main() { result = vec4(0.0); }
#endif
ENDGLSL
