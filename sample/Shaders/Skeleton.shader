// Skeletons: vertex colour times the atlas page, blended as premultiplied
// colour (the skeleton renderer premultiplies its vertex colours), tested
// against the scene's depth so that what stands in front hides it.
Shader Harbour/Skeleton
Property _MainTex 2D white
Queue Transparent
Pass SKELETON
ZWrite Off
Cull Off
Blend One OneMinusSrcAlpha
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
    result = colour * texture(_MainTex, uv);
}
#endif
ENDGLSL
