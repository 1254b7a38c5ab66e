/*
 * Builds a small GLSL program, its triangle buffers and fixed-function state objects once, then
 * uses them to draw a texture over the current viewport. Init has to succeed first, because Blit
 * returns without drawing while the program name is 0. BlitFull and BlitRect only work out texture
 * coordinates, and BlitRect also the viewport, before handing over to Blit. Blit leaves its
 * program, texture and render states set on the device, so later draws must set their own.
 */
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
const char* VersionLine(int level)
{
    if (level == kGLLevelES20)
        return "";
    return IsGLLevelDesktop(level) ? "#version 150" : "#version 300 es";
}

// These macros let one shader body compile in both GLSL dialects. DECLARE_FRAG_COLOR exists only
// in the second set, since gl_FragColor is built in; the fragment source tests for it with #ifdef
// before declaring its output.
const char* Defines(int level)
{
    if (level == kGLLevelES20)
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
               "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
           "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n"
           "#define SAMPLE_TEXTURE_2D texture\n";
}

// Three vertices {x, y, u, v}: one triangle over the whole viewport whose
// texture coordinates run 0-1 across the visible part.
const float kTriangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const UInt16 kIndices[3] = {0, 1, 2};
} // namespace

// The vertex carries position in xy and texture coordinates in zw. With offset 0.25 and scale 0.5,
// the right edge of the viewport, where the interpolated u is 1, samples at 1 * 0.5 + 0.25 = 0.75,
// and the left edge at 0.25.
core::string BlitProgramGLES::BuildVertexSource(int level)
{
    return FormatString("%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                        "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                        "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n",
                        VersionLine(level), Defines(level));
}

// The sRGB curve is chosen per channel without a branch: step gives 0 below 0.00313 and picks the
// linear part, otherwise 1 and the power part. So 0.002 becomes about 0.026 and 0.5 about 0.735.
// Alpha is never converted. An output other than 0 keeps the texture's alpha.
core::string BlitProgramGLES::BuildFragmentSource(int level, int output, bool sRGB)
{
    const char* conversion = sRGB ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * "
                                    "1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n"
                                  : "";
    const char* result;
    if (sRGB)
        result = output == 0 ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(LinearToSRGB(c.rgb), c.a)";
    else
        result = output == 0 ? "vec4(c.rgb, 1.0)" : "c";
    return FormatString("%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                        "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
                        "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n",
                        VersionLine(level), Defines(level), conversion, result);
}

bool BlitProgramGLES::Init(int output, bool sRGB)
{
    // An existing program is kept whatever the arguments say; changing output or sRGB takes a
    // Destroy first.
    if (m_Program != 0)
        return true;
    GLWrapperGLES* glw = GetCurrentGLWrapper();
    if (!glw)
        return false;
    GLWrapperGLES& gl = *glw;
    const int level = GetGraphicsCaps().gles.level;

    const core::string vertexSource = BuildVertexSource(level);
    const core::string fragmentSource = BuildFragmentSource(level, output, sRGB);
    UInt32 vertex = gl.CreateShader(0, vertexSource.c_str());
    UInt32 fragment = gl.CreateShader(4, fragmentSource.c_str());
    // A program the driver cannot build would only draw garbage later, so a
    // failed compile or link leaves the blit unusable and Init false.
    const bool vertexOk = gl.CheckShader(vertex);
    // Both shaders are checked before the branch, so a bad vertex shader does not hide the result
    // for the fragment shader.
    const bool fragmentOk = gl.CheckShader(fragment);
    if (!vertexOk || !fragmentOk)
    {
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
        return false;
    }
    UInt32 program = gl.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    // An attribute binding takes effect at the next link, so this has to come before LinkProgram.
    // Blit relies on location 0 when it sets the vertex attribute.
    gl.gl.glBindAttribLocation(program, 0, "vertex");
    gl.LinkProgram(program);
    gl.DeleteShader(vertex); // the program keeps them
    gl.DeleteShader(fragment);
    if (program == 0 || !gl.CheckProgram(program))
        return false;
    // Set only after a good link, so a non-zero m_Program is what tells Init and Blit that the
    // program can be used.
    m_Program = program;

    m_TexLocation = gl.gl.glGetUniformLocation(m_Program, "tex");
    m_UVOffsetAndScaleLocation = gl.gl.glGetUniformLocation(m_Program, "uvOffsetAndScale");
    m_VertexBuffer = gl.CreateBuffer(kGLBufferArray, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    m_IndexBuffer = gl.CreateBuffer(kGLBufferElementArray, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    // The device's shared states: write every channel, no blending, no
    // depth test or writes, no stencil and no culling (the triangle winds
    // against the front face).
    if (IsGfxDeviceActive())
    {
        GfxDevice& device = GetRealGfxDevice();
        GfxBlendState blend;
        for (GfxBlendTargetDesc& target : blend.targets)
            target = GfxBlendTargetDesc{15, 1, 0, 1, 0, 0, 0, 0};
        blend.flags = 0;
        m_BlendState = device.CreateBlendState(blend);
        GfxStencilState stencil;
        stencil.enabled = 0;
        stencil.readMask = stencil.writeMask = 255;
        m_StencilState = device.CreateStencilState(stencil);
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 0; // compare disabled: the same object as the device's own no-depth state
        m_DepthState = device.CreateDepthState(depth);
        GfxRasterState raster;
        raster.cullMode = 0;
        m_RasterState = device.CreateRasterState(raster);
    }
    return true;
}

// The GL objects are deleted only when there is a current wrapper, but the members are reset
// either way, so Init can build again. The state objects belong to the device and are merely
// forgotten here.
void BlitProgramGLES::Destroy()
{
    if (GLWrapperGLES* gl = GetCurrentGLWrapper())
    {
        gl->DeleteProgram(m_Program);
        gl->DeleteBuffer(m_VertexBuffer);
        gl->DeleteBuffer(m_IndexBuffer);
    }
    *this = BlitProgramGLES();
}

void BlitProgramGLES::Blit(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4])
{
    if (m_Program == 0)
        return;
    GLWrapperGLES& gl = device.GetGL();
    // The program must be in use before the glUniform calls below, which write to whichever
    // program is current.
    device.SetProgramState(m_Program, false, 0, 0);
    gl.SetVertexAttribute(0, m_VertexBuffer, 0, 4, 0, 0, 0);
    gl.BindElementArrayBuffer(m_IndexBuffer);

    // The texture's name and target as its record holds them; an unknown
    // texture binds nothing to the 2D target.
    const TextureRecordGLES* record = FindTextureRecordGLES(texture);
    const UInt32 name = record != nullptr ? record->name : 0;
    const UInt32 target = record != nullptr ? record->target : gl.GetEnumTables().GetTarget(kTexDim2D);
    device.BindTextureState(name, target, 0, 4); // 4: no sampler object

    gl.gl.glUniform1i(m_TexLocation, 0);
    gl.gl.glUniform4fv(m_UVOffsetAndScaleLocation, 1, uvOffsetAndScale);

    // Without a running device (no state objects) the parts of their effect
    // the blit cannot do without go straight to the GL layer.
    if (m_BlendState)
        device.SetBlendState(m_BlendState);
    else
        gl.Disable(kGLCapBlend);
    // Depth has no fallback: without a state object, the depth settings already in force apply to
    // the blit.
    if (m_DepthState)
        device.SetDepthState(m_DepthState);
    if (m_StencilState)
        device.SetStencilState(m_StencilState, 0);
    else
        gl.Disable(kGLCapStencilTest);
    if (m_RasterState)
        device.SetRasterState(m_RasterState);
    else
        gl.SetCullMode(0);

    gl.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    // Drops the binding made above so that a later indexed draw does not pick up the triangle's
    // indices.
    gl.BindElementArrayBuffer(0);
}

void BlitProgramGLES::BlitFull(GfxDeviceGLES& device, TextureID texture)
{
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Blit(device, texture, full);
}

// Gives offset in out[0..1] and scale in out[2..3], as the vertex shader expects. For a 256x128
// texture and a source at (64, 32) sized 128x64 the result is {0.25, 0.25, 0.5, 0.5}. Both texture
// sizes are divisors and must not be zero.
void BlitProgramGLES::SourceRectToUV(int textureWidth, int textureHeight, const GfxRect& source, float out[4])
{
    const float invWidth = float(1.0 / textureWidth);
    const float invHeight = float(1.0 / textureHeight);
    out[0] = invWidth * float(source.x);
    out[1] = invHeight * float(source.y);
    out[2] = invWidth * float(source.width);
    out[3] = invHeight * float(source.height);
}

void BlitProgramGLES::BlitRect(GfxDeviceGLES& device, TextureID texture, int textureWidth, int textureHeight,
                               const GfxRect& source, const GfxRect& destination)
{
    float uv[4];
    SourceRectToUV(textureWidth, textureHeight, source, uv);
    // Read before anything changes, since the calls below overwrite these values in the device.
    const bool scissorWasOn = device.IsScissorEnabled();
    const GfxRect scissor = device.GetScissorRect();
    const GfxRect viewport = device.GetViewport();
    // The triangle fills the viewport, so the viewport alone places the copy; a scissor left on
    // could cut parts of it away.
    device.SetViewport(destination);
    device.DisableScissor();
    Blit(device, texture, uv);
    device.SetViewport(viewport);
    if (scissorWasOn)
        device.SetScissorRect(scissor);
}
