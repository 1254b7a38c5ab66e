// The GI debug view's overlay: a mesh's lightmap UVs (the baked set when
// _StaticUV1 is 1, the realtime set otherwise) placed by their scale-offset
// and drawn as positions in the unit square the world matrix puts over the
// panel.
Shader Hidden/GIDebug/UV1sAsPositions
Property _Color Color 1 1 1 1
Property _StaticUV1 Float 0
Pass UVS
ZTest Always
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord1;
in highp vec4 _glesMultiTexCoord2;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
uniform highp vec4 dazaz_LightmapST;
uniform highp vec4 dazaz_DynamicLightmapST;
uniform highp float _StaticUV1;
void main()
{
    highp vec2 uv = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy * dazaz_LightmapST.xy + dazaz_LightmapST.zw
                                     : _glesMultiTexCoord2.xy * dazaz_DynamicLightmapST.xy + dazaz_DynamicLightmapST.zw;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * vec4(uv, 0.0, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 result;
void main() { result = _Color; }
#endif
ENDGLSL
