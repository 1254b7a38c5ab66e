// The harbour's lit surfaces: the albedo texture tinted by _Color, lit by the
// scene's main directional light (Lambert) over a flat ambient term.
Shader Harbour/Lit
Property _Color Color 1 1 1 1
Property _MainTex 2D white
Property _Ambient Color 0.25 0.25 0.3 1
Pass FORWARD
LightMode ForwardBase
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_WorldToObject;
uniform highp mat4 dazaz_MatrixVP;
out highp vec3 worldNormal;
out highp vec2 uv;
void main()
{
    // Normals go to world space through the inverse transpose.
    worldNormal = normalize((vec4(_glesNormal, 0.0) * dazaz_WorldToObject).xyz);
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec3 worldNormal;
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _Ambient;
// The main light: its direction towards the light (w 0) and its colour.
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
out lowp vec4 colour;
void main()
{
    lowp vec3 albedo = texture(_MainTex, uv).rgb * _Color.rgb;
    highp float lambert = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
    colour = vec4(albedo * (_Ambient.rgb + _LightColor0.rgb * lambert), 1.0);
}
#endif
ENDGLSL
