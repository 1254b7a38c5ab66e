// The camera blur's pass: four diagonal taps _BlurSize texels from the
// pixel, averaged. Run a->b->a, each pair widens the blur.
Shader Hidden/GameBlur
Property _MainTex 2D white
Property _BlurSize Float 1
Pass BLUR
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
out highp vec2 uv;
void main()
{
    uv = _glesMultiTexCoord0.xy;
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
uniform lowp sampler2D _MainTex;
uniform highp float _BlurSize;
uniform highp vec4 _MainTex_TexelSize;
out lowp vec4 result;
void main()
{
    highp vec2 d = _BlurSize * _MainTex_TexelSize.xy;
    result = 0.25 * (texture(_MainTex, uv + d) + texture(_MainTex, uv - d) + texture(_MainTex, uv + vec2(d.x, -d.y)) +
                     texture(_MainTex, uv + vec2(-d.x, d.y)));
}
#endif
ENDGLSL
