#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
const GLenum kShaderStageTypes[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};

// A driver info log copied into temporary memory. The driver's reported
// length is only a size hint: the copy is bounded by the buffer and always
// terminated, whatever the driver writes back as its length.
class InfoLog
{
public:
    template <class GetLog> InfoLog(GLint length, GetLog getLog)
    {
        m_Size = size_t(length) + 1;
        m_Text = static_cast<char*>(AllocateWithLabel(m_Size, 1, kMemTempAlloc));
        // Out of memory (the allocator reported it): an empty log.
        if (m_Text == nullptr)
        {
            m_Text = m_Empty;
            m_Size = 1;
            return;
        }
        GLsizei written = 0;
        getLog(GLsizei(length), &written, m_Text);
        if (written < 0 || size_t(written) >= m_Size)
            written = GLsizei(m_Size - 1);
        m_Text[written] = '\0';
    }
    ~InfoLog()
    {
        if (m_Text != m_Empty)
            FreeWithLabel(m_Text, kMemTempAlloc);
    }
    InfoLog(const InfoLog&) = delete;
    InfoLog& operator=(const InfoLog&) = delete;
    const char* Text() const { return m_Text; }

private:
    char m_Empty[1] = {'\0'};
    char* m_Text = nullptr;
    size_t m_Size = 0;
};
} // namespace

UInt32 GLWrapperGLES::CreateShader(int stage, const char* source)
{
    // A stage outside the table would index past it, and a null source would
    // reach the driver: both give 0, the value glCreateShader itself answers
    // on failure, so callers take them as a failed compile.
    if (stage < 0 || stage >= int(sizeof(kShaderStageTypes) / sizeof(kShaderStageTypes[0])) || !source)
    {
        ErrorString("GLSL shader creation with an unknown stage or no source");
        return 0;
    }
    const GLuint shader = gl.glCreateShader(kShaderStageTypes[stage]);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

bool GLWrapperGLES::CheckShader(UInt32& shader)
{
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        InfoLog log(length, [&](GLsizei size, GLsizei* written, char* text)
                    { gl.glGetShaderInfoLog(shader, size, written, text); });
        PrintToConsole("%s\n", log.Text());
    }
    else
        LogMessage("GLSL compilation failed, no infolog provided", 0, "", 701, kLogModeError, 0);
    DeleteShader(shader);
    return false;
}

void GLWrapperGLES::DeleteShader(UInt32& shader)
{
    if (shader == 0 || shader == kGLInvalidName)
        return;
    gl.glDeleteShader(shader);
    shader = kGLInvalidName;
}

UInt32 GLWrapperGLES::CreateGraphicsProgram(UInt32 vertex, UInt32 tessControl, UInt32 tessEvaluation, UInt32 geometry,
                                            UInt32 fragment)
{
    const GLuint program = gl.glCreateProgram();
    for (UInt32 shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

UInt32 GLWrapperGLES::CreateComputeProgram(UInt32 compute)
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compute);
    gl.glLinkProgram(program);
    return program;
}

void GLWrapperGLES::LinkProgram(UInt32 program)
{
    gl.glLinkProgram(program);
}

bool GLWrapperGLES::CheckProgram(UInt32& program)
{
    GLint status = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        InfoLog log(length, [&](GLsizei size, GLsizei* written, char* text)
                    { gl.glGetProgramInfoLog(program, size, written, text); });
        const core::string message = FormatString("-------- GLSL link error: %s\n\n", log.Text());
        LogMessage(message.c_str(), 0, "", 761, kLogModeError, 0);
    }
    else
        LogMessage("-------- GLSL link failed, no info log provided.", 0, "", 764, kLogModeError, 0);
    DeleteProgram(program);
    return false;
}

void GLWrapperGLES::DeleteProgram(UInt32& program)
{
    if (program == 0 || program == kGLInvalidName)
        return;
    if (m_CurrentProgram == program)
    {
        // A deleted program stays in use until another is bound; unbind it so
        // nothing draws with it and the cache does not name a dead program.
        m_CurrentProgram = 0;
        m_ProgramHasTessellation = 0;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kGLInvalidName;
}
