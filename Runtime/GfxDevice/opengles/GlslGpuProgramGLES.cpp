/*
 * Turns one GLSL text holding several shader stages into a linked GL program, then feeds that
 * program its values at draw time. CreateGlslGpuProgramGLES reuses a shared program or constructs
 * one; construction splits the text, patches and compiles the stages, binds attributes, links, and
 * reflects the result into m_Params. ApplyValues later walks a byte stream whose records index
 * those same reflected lists, so stream and program must come from one reflection. The reader
 * functions hand on the data pointer, each starting where the previous one stopped. The uniform
 * cache belongs to the program object, as GL uniform values do.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/core/memory/MemorySystem.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace glsl_gpu_program_gles
{
// Attribute names and the vertex channel each feeds, in binding order.
struct AttributeName
{
    const char* name;
    int channel;
};
// Order matters here: BindAttributes hands out locations while walking this table, so entries stay
// grouped by ascending channel. Within a channel the first name found in the shader text wins.
const AttributeName kAttributes[] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0}, {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1},         {"in_NORMAL0", 1},   {"_glesColor", 2},           {"in_COLOR0", 2},
    {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3}, {"_glesMultiTexCoord1", 4},  {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5}, {"_glesMultiTexCoord3", 6},  {"in_TEXCOORD3", 6},
    {"_glesTANGENT", 7},        {"in_TANGENT0", 7}};

// Plain substring search, so a match inside a longer identifier or a comment counts too. The
// search stops at the first zero byte of the text.
bool Contains(const core::string& text, const char* what)
{
    return std::strstr(text.c_str(), what) != nullptr;
}

core::string Trim(const core::string& text)
{
    const char* blanks = " \n\t";
    size_t begin = 0, end = text.size();
    // strchr also matches the terminating zero of its search string, so zero bytes at either end
    // are trimmed along with the blanks. A carriage return is not in the set and ends the trim.
    while (begin < end && std::strchr(blanks, text[begin]) != nullptr)
        ++begin;
    while (end > begin && std::strchr(blanks, text[end - 1]) != nullptr)
        --end;
    return core::string(text.c_str() + begin, end - begin);
}

// Gives the log messages a printable string when there is no record or it has no name, since a
// null must not reach a %s format.
const char* ShaderName(const SubProgram* record)
{
    return record != nullptr && record->shaderName != nullptr ? record->shaderName : "<unknown>";
}

// The component count and base type of a GL value type; false for others.
bool ValueTypeInfo(GLenum type, int& columns, int& dataType)
{
    struct Entry
    {
        GLenum type;
        int columns, dataType;
    };
    // The last number is the data type code that ends up in ValueParameter::dataType. The upload
    // code compares it with kDataFloat and kDataUInt, so the codes here must agree with that
    // enumeration. Bools carry their own code and take the signed integer path on upload.
    static const Entry kEntries[] = {{GL_INT, 1, 1},
                                     {GL_INT_VEC2, 2, 1},
                                     {GL_INT_VEC3, 3, 1},
                                     {GL_INT_VEC4, 4, 1},
                                     {GL_UNSIGNED_INT, 1, 5},
                                     {GL_UNSIGNED_INT_VEC2, 2, 5},
                                     {GL_UNSIGNED_INT_VEC3, 3, 5},
                                     {GL_UNSIGNED_INT_VEC4, 4, 5},
                                     {GL_FLOAT, 1, 0},
                                     {GL_FLOAT_VEC2, 2, 0},
                                     {GL_FLOAT_VEC3, 3, 0},
                                     {GL_FLOAT_VEC4, 4, 0},
                                     {GL_BOOL, 1, 2},
                                     {GL_BOOL_VEC2, 2, 2},
                                     {GL_BOOL_VEC3, 3, 2},
                                     {GL_BOOL_VEC4, 4, 2}};
    for (const Entry& e : kEntries)
        if (e.type == type)
        {
            columns = e.columns;
            dataType = e.dataType;
            return true;
        }
    // The outputs are left untouched here, so the caller's initial values survive and the type can
    // be tried against the next table.
    return false;
}

// Rows and columns of a GL float matrix type (GL_FLOAT_MATCxR: C columns).
bool MatrixTypeInfo(GLenum type, int& rows, int& columns)
{
    // Fields are columns first, following the GL names, while the function's parameters are rows
    // first. GL_FLOAT_MAT2x3 therefore reads 2, 3 here and comes back as rows 3, columns 2.
    struct Entry
    {
        GLenum type;
        int columns, rows;
    };
    static const Entry kEntries[] = {{GL_FLOAT_MAT2, 2, 2},   {GL_FLOAT_MAT3, 3, 3},   {GL_FLOAT_MAT4, 4, 4},
                                     {GL_FLOAT_MAT2x3, 2, 3}, {GL_FLOAT_MAT2x4, 2, 4}, {GL_FLOAT_MAT3x2, 3, 2},
                                     {GL_FLOAT_MAT3x4, 3, 4}, {GL_FLOAT_MAT4x2, 4, 2}, {GL_FLOAT_MAT4x3, 4, 3}};
    for (const Entry& e : kEntries)
        if (e.type == type)
        {
            rows = e.rows;
            columns = e.columns;
            return true;
        }
    return false;
}

// Both arguments must lie in 2 to 4, as they index the table without a check; the caller tests the
// digits first. For example, 4 columns and 3 rows select kTypes[2][1], which is GL_FLOAT_MAT4x3.
GLenum MatrixTypeFor(int columns, int rows)
{
    static const GLenum kTypes[3][3] = {{GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
                                        {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
                                        {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4}};
    return kTypes[columns - 2][rows - 2];
}

// Writes isBuffer whatever the result, so it is false both for ordinary images and for types that
// are no image. Buffer images are kept apart because reflection marks their unit with an extra
// bit.
bool IsImageType(GLenum type, bool& isBuffer)
{
    static const GLenum kImages[] = {GL_IMAGE_2D,
                                     GL_IMAGE_3D,
                                     GL_IMAGE_CUBE,
                                     GL_IMAGE_2D_ARRAY,
                                     GL_INT_IMAGE_2D,
                                     GL_INT_IMAGE_3D,
                                     GL_INT_IMAGE_CUBE,
                                     GL_INT_IMAGE_2D_ARRAY,
                                     GL_UNSIGNED_INT_IMAGE_2D,
                                     GL_UNSIGNED_INT_IMAGE_3D,
                                     GL_UNSIGNED_INT_IMAGE_CUBE,
                                     GL_UNSIGNED_INT_IMAGE_2D_ARRAY};
    static const GLenum kBufferImages[] = {GL_IMAGE_BUFFER, GL_INT_IMAGE_BUFFER, GL_UNSIGNED_INT_IMAGE_BUFFER};
    isBuffer = std::find(std::begin(kBufferImages), std::end(kBufferImages), type) != std::end(kBufferImages);
    return isBuffer || std::find(std::begin(kImages), std::end(kImages), type) != std::end(kImages);
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The length test has to come first: with a text shorter than the suffix, the unsigned
    // subtraction would wrap round.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

SInt32 NameId(const std::string& name)
{
    return FastPropertyName::FromTransientText(name.c_str()).index;
}

// Packs the first 'columns' components of each 4-float element, converting
// to the uniform's integer type, and reports whether the cache already held
// them (small uniforms only).
template <typename T>
bool PackAndCompare(const float* src, int elements, int columns, T* out, float* cache, bool useCache)
{
    for (int e = 0; e < elements; ++e)
        for (int c = 0; c < columns; ++c)
            out[e * columns + c] = T(src[e * 4 + c]);
    const size_t bytes = size_t(elements) * columns * sizeof(T);
    if (useCache)
    {
        // The cache is declared as float but holds the raw bits of T, so it is compared and copied
        // as bytes. That relies on T being four bytes wide, like a float. With useCache false the
        // pointer may be null and is not touched.
        if (std::memcmp(cache, out, bytes) == 0)
            return true;
        std::memcpy(cache, out, bytes);
    }
    return false;
}
} // namespace glsl_gpu_program_gles

// Returns the offset just past the leading blanks and the #version and #extension lines, which is
// where new text may be inserted. Any other text, a comment included, ends the header. For
// "#version 300 es\nvoid main" the result is 16, the index of the "v".
size_t GetShaderHeaderLengthGLES(const core::string& text)
{
    const char* s = text.c_str();
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n)
    {
        if (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\v' || s[pos] == '\f')
        {
            ++pos;
            continue;
        }
        if (n - pos >= 4 && (std::strncmp(s + pos, "#ext", 4) == 0 || std::strncmp(s + pos, "#ver", 4) == 0))
        {
            const char* lf = static_cast<const char*>(std::memchr(s + pos, '\n', n - pos));
            // A directive on the last line without a line feed runs to the end of the text, so the
            // whole text counts as header.
            pos = lf != nullptr ? size_t(lf - s) + 1 : n;
            continue;
        }
        break;
    }
    return pos;
}

core::string InsertAdrenoDefineGLES(const core::string& text)
{
    // The define goes behind the header because GLSL wants #version ahead of everything but blanks
    // and comments.
    const size_t head = GetShaderHeaderLengthGLES(text);
    core::string result(text.c_str(), head);
    result += "#define DAZAZ_ADRENO_ES3 1\n";
    result.append(text.c_str() + head, text.size() - head);
    return result;
}

// Applies up to three edits to a copy of the text: a default float precision, the Adreno define,
// and the PowerVR renaming. The caller first compiles with workaround false and passes true only
// for a second attempt after a failed compile.
core::string PatchFragmentShaderGLES(const core::string& text, int level, const GLESCaps& caps, bool workaround)
{
    using namespace glsl_gpu_program_gles;
    core::string result = text;
    // GLSL ES gives fragment shaders no default precision for float, so a text without either
    // statement gets one. Desktop levels are left alone.
    if (IsGLLevelES(level) && !Contains(text, "precision highp float") && !Contains(text, "precision mediump float"))
    {
        const size_t head = GetShaderHeaderLengthGLES(text);
        result = core::string(text.c_str(), head);
        result += caps.hasHighpFragment ? "precision highp float" : "precision mediump float";
        result += ";\n";
        result.append(text.c_str() + head, text.size() - head);
    }
    // The header is measured again on the edited text, so the define lands in front of the
    // precision line just inserted, still behind #version.
    if (caps.isAdrenoGpu)
        result = InsertAdrenoDefineGLES(result);
    if (workaround && caps.hasBuggyTextureLodPowerVR &&
        (Contains(result, "textureCubeLodEXT") || Contains(result, "textureCubeGradEXT")))
    {
        PrintToConsole("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
        PrintToConsole("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
        PrintToConsole("replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
                       "workaround.\n");
        std::string text(result.c_str(), result.size());
        for (size_t at = text.find("textureCube"); at != std::string::npos; at = text.find("textureCube", at + 1))
        {
            // "textureCube" is 11 characters long, so this points at the suffix. Both replacements
            // keep the length: "LodEXT" becomes "Lod" plus three spaces and "GradEXT" becomes
            // "GradARB". The positions after the match therefore stay valid as the search goes on.
            const size_t after = at + 11;
            if (text.compare(after, 6, "LodEXT") == 0)
                text.replace(after + 3, 3, "   ");
            else if (text.compare(after, 7, "GradEXT") == 0)
                text.replace(after + 4, 3, "ARB");
        }
        result = core::string(text.c_str(), text.size());
    }
    return result;
}

// Adds the Adreno define where needed. On an NVIDIA GPU without vertex textures it also drops the
// directive that names the external image extension from the vertex text.
core::string PatchVertexShaderGLES(const core::string& text, const GLESCaps& caps)
{
    core::string result = caps.isAdrenoGpu ? InsertAdrenoDefineGLES(text) : text;
    if (!caps.hasVertexTextures && caps.isNvidiaGpu)
    {
        const size_t external = result.find("GL_OES_EGL_image_external");
        if (external != core::string::npos)
        {
            // Searches backwards from the extension's name for the directive that holds it.
            // Erasing stops before the line feed, so the line stays as an empty one and the lines
            // below keep their numbers in driver messages.
            const size_t extension = result.rfind("#extension", external);
            if (extension != core::string::npos)
            {
                const size_t lf = result.find('\n', extension);
                result.erase(extension, lf == core::string::npos ? core::string::npos : lf - extension);
            }
        }
    }
    return result;
}

// Cuts the combined source into one text per stage. What is left over once the five stage blocks
// are taken out is shared code, and it is put in front of each stage that is kept. Slot 0 is not a
// stage and stays empty.
void SplitShaderStagesGLES(const core::string& source, core::string texts[GlslGpuProgramGLES::kStageSlots])
{
    using namespace glsl_gpu_program_gles;
    static const char* const kKeywords[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    static const int kSlots[] = {GlslGpuProgramGLES::kStageVertex, GlslGpuProgramGLES::kStageFragment,
                                 GlslGpuProgramGLES::kStageGeometry, GlslGpuProgramGLES::kStageDomain,
                                 GlslGpuProgramGLES::kStageHull};
    core::string blocks[GlslGpuProgramGLES::kStageSlots];
    core::string remaining = source;
    for (int k = 0; k < 5; ++k)
    {
        core::string rest;
        // Each search works on the rest returned by the one before, so after the fifth pass the
        // remainder holds no stage block that was found.
        blocks[kSlots[k]] = ExtractShaderStageSource(kKeywords[k], remaining, &rest);
        remaining = rest;
    }
    for (int slot = 0; slot < GlslGpuProgramGLES::kStageSlots; ++slot)
        texts[slot].clear();
    for (int slot = 1; slot < GlslGpuProgramGLES::kStageSlots; ++slot)
    {
        // Geometry, domain and hull count as absent when their block has at most two characters.
        // Without this test they would receive the shared code and be compiled as stages of their
        // own. Vertex and fragment texts are filled even when their block is empty.
        const bool optional = slot >= GlslGpuProgramGLES::kStageGeometry;
        if (optional && blocks[slot].size() <= 2)
            continue;
        texts[slot] = Trim(remaining + blocks[slot]);
    }
}

GlslGpuProgramGLES::GlslGpuProgramGLES(GfxDeviceGLES& device, int programType, const core::string& source,
                                       SubProgram* record)
    : m_Device(device)
{
    // Assume failure: each early return below leaves the program marked unsupported, and only the
    // last line clears the mark. CreateGlslGpuProgramGLES asks IsSupported before sharing the
    // object.
    m_NotSupported = 1;
    m_ImplementationKind = kImplementationKind;
    m_Stage = 6; // one linked program carries every stage
    if (source.empty())
        return;
    if (!Create(source))
    {
        PrintToConsole("Note: Creation of internal variant of shader '%s' failed.\n",
                       glsl_gpu_program_gles::ShaderName(record));
        return;
    }
    // The order of the next steps is fixed. The program has to be current before reflection,
    // because reflection assigns sampler units with glUniform1i, which acts on the current
    // program. The record and the value cache layout are then derived from the reflected
    // parameters.
    m_Device.SetProgramState(m_Program, HasTessellation(), m_PatchSize, m_ClipPlanes);
    ReflectProgramGLES(m_Device, m_Program, m_Params);
    DescribeTo(record);
    BuildValueCacheLayout(m_Params, m_ValueCache);
    for (const GpuProgramParameters::ConstantBuffer& cb : m_Params.GetConstantBuffers())
        m_Device.UpdateConstantBuffer(cb.name, size_t(cb.size), nullptr);
    // The usable count is capped at 32 even if the device reports more units. The check comes
    // after DescribeTo, so a program that fails here has still filled in its record.
    const int units = std::min(GetGraphicsCaps().maxTextureImageUnits, 32);
    if (int(m_Params.GetTextureParams().size()) > units)
    {
        PrintToConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                       glsl_gpu_program_gles::ShaderName(record));
        return;
    }
    m_NotSupported = 0;
}

// Copies the channel mask and property names into the record, but hands out the parameters as a
// pointer into this object. That pointer is valid only as long as the program lives. Without a
// record or a linked program nothing is written.
void GlslGpuProgramGLES::DescribeTo(SubProgram* record) const
{
    if (record == nullptr || m_Program == 0)
        return;
    record->channelMask = m_ChannelMask;
    // Values are prepared for this program's own layout, so the caller takes
    // the reflected block.
    record->reflectedParameters = &m_Params;
    GpuProgramParameters::NameSet names;
    m_Params.CollectNames(names);
    record->usedPropertyIDs.assign(names.begin(), names.end());
}

// Uses the device reference, so the device has to outlive its programs.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // A program destroyed while active leaves no program for the next draw.
    m_Device.ForgetProgramGLES(this);
    GLWrapperGLES& gl = m_Device.GetGL();
    for (UInt32& shader : m_Shaders)
        gl.DeleteShader(shader);
    gl.DeleteProgram(m_Program);
}

bool GlslGpuProgramGLES::Create(const core::string& source)
{
    core::string texts[kStageSlots];
    SplitShaderStagesGLES(source, texts);
    if (GetGraphicsCaps().gles.hasClipDistance)
    {
        const char* marker = "HLSLcc_ClipDistances_";
        // The digits after the marker are read as a bit mask, and the masks of repeated markers
        // are merged. A name ending in 3 followed by one ending in 4 gives 3 | 4 = 7, three clip
        // planes. atoi stops at the first character that is no digit.
        for (size_t at = texts[kStageVertex].find(marker); at != core::string::npos;
             at = texts[kStageVertex].find(marker, at + 1))
            m_ClipPlanes |= UInt32(std::atoi(texts[kStageVertex].c_str() + at + std::strlen(marker)));
    }
    return CompileAndLink(texts);
}

// Compiles the stages that have text, links them and queries what only a linked program can tell.
// Returns false on an unsupported stage, a failed compile or link, or an unknown geometry input;
// the constructor then leaves the object unsupported.
bool GlslGpuProgramGLES::CompileAndLink(const core::string texts[kStageSlots])
{
    using namespace glsl_gpu_program_gles;
    const GLESCaps& caps = GetGraphicsCaps().gles;
    GLWrapperGLES& gl = m_Device.GetGL();
    // Tested before any shader object is created, so an unsupported stage costs no GL work.
    if ((!texts[kStageGeometry].empty() && !caps.hasGeometryShaders) ||
        ((!texts[kStageHull].empty() || !texts[kStageDomain].empty()) && !caps.hasTessellationShaders))
        return false;

    // GL layer stages: 0 vertex, 1 tessellation control, 2 evaluation, 3 geometry, 4 fragment.
    if (!texts[kStageVertex].empty())
    {
        if (caps.hasVertexTextures ||
            (!Contains(texts[kStageVertex], "texture2D") && !Contains(texts[kStageVertex], "tex2D")))
            m_Shaders[kStageVertex] = gl.CreateShader(0, PatchVertexShaderGLES(texts[kStageVertex], caps).c_str());
        else
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
    }
    if (!texts[kStageFragment].empty())
        m_Shaders[kStageFragment] = gl.CreateShader(
            4, PatchFragmentShaderGLES(texts[kStageFragment], m_Device.GetLevel(), caps, false).c_str());
    if (!texts[kStageGeometry].empty())
        m_Shaders[kStageGeometry] = gl.CreateShader(3, texts[kStageGeometry].c_str());
    if (!texts[kStageHull].empty())
        m_Shaders[kStageHull] = gl.CreateShader(1, texts[kStageHull].c_str());
    if (!texts[kStageDomain].empty())
        m_Shaders[kStageDomain] = gl.CreateShader(2, texts[kStageDomain].c_str());

    for (int slot = 1; slot < kStageSlots; ++slot)
    {
        // A slot holding 0 had no shader created for it and is passed over; it is also passed as 0
        // to the program below.
        if (m_Shaders[slot] == 0 || gl.CheckShader(m_Shaders[slot]))
            continue;
        // The PowerVR rewrite is tried only after the unmodified text has failed, so shaders that
        // compile as they are keep their original calls. If the second attempt fails too, the
        // whole program does.
        if (slot == kStageFragment && caps.hasBuggyTextureLodPowerVR)
        {
            m_Shaders[slot] = gl.CreateShader(
                4, PatchFragmentShaderGLES(texts[kStageFragment], m_Device.GetLevel(), caps, true).c_str());
            if (gl.CheckShader(m_Shaders[slot]))
                continue;
        }
        return false;
    }

    auto name = [](UInt32 shader) { return shader == kGLInvalidName ? 0u : shader; };
    m_Program = gl.CreateGraphicsProgram(name(m_Shaders[kStageVertex]), name(m_Shaders[kStageHull]),
                                         name(m_Shaders[kStageDomain]), name(m_Shaders[kStageGeometry]),
                                         name(m_Shaders[kStageFragment]));
    // Attribute locations take effect at link time, so they have to be bound after the program
    // exists and before LinkProgram.
    BindAttributes(texts[kStageVertex]);
    gl.LinkProgram(m_Program);
    if (!gl.CheckProgram(m_Program))
    {
        m_Program = 0;
        return false;
    }

    m_StagePresent[kStageVertex] = m_StagePresent[kStageFragment] = 1;
    m_StagePresent[kStageGeometry] = m_Shaders[kStageGeometry] != 0;
    m_StagePresent[kStageHull] = m_Shaders[kStageHull] != 0;
    m_StagePresent[kStageDomain] = m_Shaders[kStageDomain] != 0;
    // The patch size comes from the hull stage's declared output count and is passed to
    // SetProgramState with each use of the program.
    if (m_StagePresent[kStageHull])
    {
        GLint vertices = 0;
        gl.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_PatchSize = vertices;
    }
    if (m_StagePresent[kStageGeometry])
    {
        GLint input = 0;
        gl.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        // Translates the GL primitive into the engine's own value. A type outside these five, such
        // as one with adjacency, deletes the linked program and clears its name, so that
        // DescribeTo sees no program.
        switch (input)
        {
        case GL_POINTS:
            m_GeometryInput = kPrimitivePoints;
            break;
        case GL_LINES:
            m_GeometryInput = kPrimitiveLines;
            break;
        case GL_LINE_STRIP:
            m_GeometryInput = kPrimitiveLineStrip;
            break;
        case GL_TRIANGLES:
            m_GeometryInput = kPrimitiveTriangles;
            break;
        case GL_TRIANGLE_STRIP:
            m_GeometryInput = kPrimitiveTriangleStrip;
            break;
        default:
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            gl.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
    }
    return true;
}

// Gives each vertex channel used by the shader the next free location and records the channel in
// m_ChannelMask. A text with position, normal and first texture coordinate gets locations 0, 1 and
// 2 and the mask 1 + 2 + 8 = 11. Locations are dense even where channels are skipped, so the
// vertex input has to count set bits rather than use channel numbers.
void GlslGpuProgramGLES::BindAttributes(const core::string& vertexText)
{
    using namespace glsl_gpu_program_gles;
    GLWrapperGLES& gl = m_Device.GetGL();
    const int limit = GetGraphicsCaps().gles.maxVertexAttributes;
    int next = 0;
    for (const AttributeName& a : kAttributes)
    {
        // One location per channel: the vertex input binds each channel once,
        // in channel order, so a second name of a bound channel stays unbound.
        if ((m_ChannelMask & (1u << a.channel)) != 0 || !Contains(vertexText, a.name))
            continue;
        // Reaching the limit reports an error and stops; the channels bound so far stay in the
        // mask.
        if (next >= limit)
        {
            ErrorString(
                FormatString("Shader uses too many vertex attributes for this platform (max is %i)", limit).c_str());
            break;
        }
        gl.gl.glBindAttribLocation(m_Program, GLuint(next++), a.name);
        m_ChannelMask |= 1u << a.channel;
    }
}

// Asks GL what the linked program uses and records it in params: uniform blocks first, then atomic
// counter buffers, then uniforms, then storage blocks. Later steps look up the results of earlier
// ones by index, so the order has to stay. The program must be current, because sampler units are
// set along the way.
void ReflectProgramGLES(GfxDeviceGLES& device, UInt32 program, GpuProgramParameters& params)
{
    using namespace glsl_gpu_program_gles;
    const GLFunctions& gl = device.GetGL().gl;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool compute = caps.supportsComputeShaders != 0;
    char name[1024];

    if (caps.gles.hasUniformBuffers)
    {
        params.GetConstantBuffers().clear();
        GLint blocks = 0;
        gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        static const SInt32 drawCallInfo = FastPropertyName("DazazDrawCallInfo").index;
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            gl.glGetActiveUniformBlockName(program, GLuint(i), sizeof(name), &length, name);
            // The reported length is clamped into the buffer before the terminator is written, so
            // a zero, negative or oversized length cannot index outside name.
            name[std::min<GLsizei>(std::max<GLsizei>(length, 0), sizeof(name) - 1)] = '\0';
            GLint size = 0;
            gl.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            const SInt32 id = NameId(name);
            // One exact name and one 15-character prefix mark a block as instancing data; other
            // blocks are ordinary.
            const bool instancing = id == drawCallInfo || std::strncmp(name, "DazazInstancing", 15) == 0;
            // Block i is tied to binding point i, and the same number is stored as the buffer's
            // binding. UploadConstantBuffer later passes it to SetBindSlot, so the two must stay
            // equal.
            gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
            params.AddConstantBuffer(id, size, i,
                                     instancing ? GpuProgramParameters::kBufferInstancing
                                                : GpuProgramParameters::kBufferOrdinary);
        }
    }

    // Indexed by active counter buffer, which is the index GL_ATOMIC_COUNTER_BUFFER_INDEX returns
    // for a counter uniform further down.
    std::vector<GLint> counterBufferBindings;
    if (compute)
    {
        GLint count = 0;
        gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            const GLenum prop = GL_BUFFER_BINDING;
            GLint binding = -1;
            gl.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &prop, 1, nullptr, &binding);
            counterBufferBindings.push_back(binding);
        }
    }

    // A counter waiting for the storage block of the same name. The offset is its byte position
    // within the counter buffer.
    struct Counter
    {
        SInt32 name, binding, offset;
    };
    std::vector<Counter> counters;
    int nextUnit = 0;
    GLint uniforms = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint glArraySize = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, GLuint(i), sizeof(name), &length, &glArraySize, &type, name);
        name[std::min<GLsizei>(std::max<GLsizei>(length, 0), sizeof(name) - 1)] = '\0';
        std::string text(name);
        // Built-in uniforms are not set by the application, so they get no parameter.
        if (text.compare(0, 3, "gl_") == 0)
            continue;
        GLint location = gl.glGetUniformLocation(program, name);
        GLint block = -1;
        // Members of uniform blocks and atomic counters have no location. For them the variable is
        // reused for the byte offset, and block tells which buffer it applies to.
        // UploadConstantBuffer relies on this when it treats p.location as an offset.
        if (location == -1 && caps.gles.hasUniformBuffers)
        {
            const GLuint index = GLuint(i);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            if (block < 0 && compute)
                gl.glGetActiveUniformsiv(program, 1, &index, GL_ATOMIC_COUNTER_BUFFER_INDEX, &block);
        }

        int arraySize = glArraySize;
        UInt8 matrixFlags = 1;
        // Matrices can arrive as vector arrays whose name carries the shape, such as
        // "hlslcc_mtx4x4Foo[0]". The prefix takes 13 characters, and a longer text is required so
        // that a name remains after the cut.
        if (text.compare(0, 10, "hlslcc_mtx") == 0 && text.size() > 13 && text[12] >= '2' && text[12] <= '4' &&
            text[10] >= '2' && text[10] <= '4')
        {
            const int a = text[10] - '0', b = text[12] - '0';
            type = MatrixTypeFor(b, a);
            // GL counts the vectors, b of them for each matrix. With b = 4, a reported size of 4
            // is a single matrix and 8 is an array of two. A single one loses its "[0]" so that it
            // is not taken for an array.
            arraySize = glArraySize / b;
            text.erase(0, 13);
            if (arraySize == 1 && EndsWith(text, "[0]"))
                text.erase(text.size() - 3);
            // The bit with value 2 makes UploadMatrices send the data as vectors, since the
            // uniform is declared as a vector array and GL would reject a matrix call.
            matrixFlags = 3;
        }
        bool endsInZero = false;
        if (IsArrayParameterName(text.c_str(), text.size(), arraySize, endsInZero))
        {
            // Arrays are accepted only when the name ends in "[0]", which is cut off to give the
            // plain property name. Others are reported and skipped.
            if (!endsInZero)
            {
                ErrorString(FormatString("GLSL: unsupported array parameter '%s'", text.c_str()).c_str());
                continue;
            }
            text.erase(text.size() - 3);
        }
        else
        {
            // Zero marks a parameter that is no array, as distinct from an array with one element.
            arraySize = 0;
            if (text.compare(0, 11, "hlslcc_zcmp") == 0)
                text.erase(0, 11);
        }

        int columns = 0, dataType = 0, rows = 0;
        bool bufferImage = false;
        // A block index without a matching entry in the list becomes -1, which files the value
        // with the program's loose uniforms.
        const int constantBuffer = block >= 0 && size_t(block) < params.GetConstantBuffers().size() ? block : -1;
        if (ValueTypeInfo(type, columns, dataType))
            params.AddValueParameter(NameId(text), location, arraySize, dataType, columns, constantBuffer);
        else if (MatrixTypeInfo(type, rows, columns))
            params.AddMatrixParameter(NameId(text), location, arraySize, GpuProgramParameters::kDataFloat, rows,
                                      columns, constantBuffer, matrixFlags);
        else if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            if (compute && text.size() >= 9 && EndsWith(text, "_counter"))
            {
                // The suffix has eight characters. What remains is the name of the buffer the
                // counter belongs to, which the storage block loop uses to pair them.
                text.erase(text.size() - 8);
                const SInt32 binding =
                    block >= 0 && size_t(block) < counterBufferBindings.size() ? counterBufferBindings[block] : -1;
                counters.push_back(Counter{NameId(text), binding, location});
            }
        }
        else if (device.GetGL().GetEnumTables().GetDimensionForSamplerType(type) >= 0)
        {
            const int dimension = device.GetGL().GetEnumTables().GetDimensionForSamplerType(type);
            // Units are dealt out in the order GL lists the samplers, starting at 0, and written
            // into the program at once. They need no update at draw time unless the program is
            // linked again.
            const int unit = nextUnit++;
            gl.glUniform1i(location, unit);
            if (dimension == kTexDimBuffer)
                params.AddBufferParameter(NameId(text), SInt32(UInt32(unit) | 0x80000000u), -1, -1);
            else
                params.AddTextureParameter(NameId(text), unit, dimension, UInt32(unit));
        }
        else if (IsImageType(type, bufferImage))
        {
            GLint unit = 0;
            // OpenGL ES fixes image units in the shader's layout qualifier, so the unit is read
            // back rather than assigned. Bit 30 is added to mark a buffer image.
            gl.glGetUniformiv(program, location, &unit);
            params.AddRandomWriteParameter(NameId(text), bufferImage ? (unit | (1 << 30)) : unit, 0);
        }
    }

    if (compute)
    {
        GLint count = 0;
        gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
        // Sorts the storage blocks by binding point whatever order GL lists them in. Blocks with
        // equal bindings are all kept, in listing order.
        std::multimap<GLint, GpuProgramParameters::BufferParameter> byBinding;
        for (GLint i = 0; i < count; ++i)
        {
            GLsizei length = 0;
            gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), sizeof(name), &length, name);
            name[std::min<GLsizei>(std::max<GLsizei>(length, 0), sizeof(name) - 1)] = '\0';
            const GLenum prop = GL_BUFFER_BINDING;
            GLint binding = 0;
            gl.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &prop, 1, nullptr, &binding);
            GpuProgramParameters::BufferParameter p{NameId(name), binding, -1, -1};
            // A matched counter moves into the block's entry and leaves the list, so the loop at
            // the end adds only counters without a block. The erase invalidates the iterator,
            // which makes the break necessary.
            for (auto c = counters.begin(); c != counters.end(); ++c)
                if (c->name == p.name)
                {
                    p.counterBinding = c->binding;
                    p.counterOffset = c->offset;
                    counters.erase(c);
                    break;
                }
            byBinding.emplace(binding, p);
        }
        for (const auto& entry : byBinding)
            params.AddBufferParameter(entry.second.name, entry.second.binding, entry.second.counterBinding,
                                      entry.second.counterOffset);
        // Counters without a storage block still need a buffer, so they are added with binding -1
        // and only the counter fields filled.
        for (const Counter& c : counters)
            params.AddBufferParameter(c.name, -1, c.binding, c.offset);
    }
    params.FinalizeParameters();
}

namespace glsl_gpu_program_gles
{
// Conversion space for the common sizes; larger arrays use the heap.
struct ConversionSpace
{
    UInt32 stack[512];
    std::vector<UInt32> heap;

    UInt32* Get(size_t words)
    {
        if (words <= 512)
            return stack;
        heap.resize(words);
        return heap.data();
    }
};

// Compares the packed values with the program's cache of small uniforms and
// keeps them there; true when the uniform already holds them.
bool SameAsCached(const void* packed, float* cache, int components, bool useCache)
{
    if (!useCache)
        return false;
    // Compares bits, not numbers: 0.0 and -0.0 differ and cause an upload, while a NaN with the
    // same bits counts as equal.
    if (std::memcmp(cache, packed, size_t(components) * 4) == 0)
        return true;
    std::memcpy(cache, packed, size_t(components) * 4);
    return false;
}

// Matrices arrive as 4x4 floats per element; 3x3 ones are cut to their rows.
void UploadMatrices(const GLFunctions& gl, const GpuProgramParameters::ValueParameter& p, const float* src, int count,
                    ConversionSpace& space)
{
    const bool asVectors = (p.flags & 2) != 0;
    if (p.rows == 4 && p.columns == 4)
    {
        // A matrix declared as a vector array takes one vector per column, so the count is
        // multiplied: two 4x4 matrices go up as 8 vectors.
        if (asVectors)
            gl.glUniform4fv(p.location, count * 4, src);
        else
            gl.glUniformMatrix4fv(p.location, count, GL_FALSE, src);
    }
    else if (p.rows == 3 && p.columns == 3)
    {
        float* cut = reinterpret_cast<float*>(space.Get(size_t(count) * 9));
        for (int e = 0; e < count; ++e)
            for (int c = 0; c < 3; ++c)
                std::memcpy(cut + e * 9 + c * 3, src + e * 16 + c * 4, 12);
        if (asVectors)
            gl.glUniform3fv(p.location, count * 3, cut);
        else
            gl.glUniformMatrix3fv(p.location, count, GL_FALSE, cut);
    }
}

void UploadFloats(const GLFunctions& gl, const GpuProgramParameters::ValueParameter& p, int count, const float* out)
{
    switch (p.columns)
    {
    case 1:
        gl.glUniform1fv(p.location, count, out);
        break;
    case 2:
        gl.glUniform2fv(p.location, count, out);
        break;
    case 3:
        gl.glUniform3fv(p.location, count, out);
        break;
    default:
        gl.glUniform4fv(p.location, count, out);
        break;
    }
}

void UploadIntegers(const GLFunctions& gl, const GpuProgramParameters::ValueParameter& p, int count, GLint* out)
{
    // Bools fall to the signed calls, which GL accepts for bool uniforms; the unsigned ones are
    // used just for unsigned types. Both pointers refer to the same converted words.
    const bool isUInt = p.dataType == GpuProgramParameters::kDataUInt;
    GLuint* uout = reinterpret_cast<GLuint*>(out);
    switch (p.columns)
    {
    case 1:
        isUInt ? gl.glUniform1uiv(p.location, count, uout) : gl.glUniform1iv(p.location, count, out);
        break;
    case 2:
        isUInt ? gl.glUniform2uiv(p.location, count, uout) : gl.glUniform2iv(p.location, count, out);
        break;
    case 3:
        isUInt ? gl.glUniform3uiv(p.location, count, uout) : gl.glUniform3iv(p.location, count, out);
        break;
    default:
        isUInt ? gl.glUniform4uiv(p.location, count, uout) : gl.glUniform4iv(p.location, count, out);
        break;
    }
}

// Vectors and scalars: packed to the uniform's own width and type, uploaded
// only when they differ from what the program last took.
void UploadVectors(const GLFunctions& gl, const GpuProgramParameters::ValueParameter& p, const float* src, int count,
                   float* cache, bool useCache, ConversionSpace& space)
{
    const bool scalar = p.columns == 1;
    const int components = count * p.columns;
    UInt32* packed = space.Get(size_t(std::max(components, 0)));
    // Scalars arrive one float per element; treat them as one-column vectors of stride 1.
    const int stride = scalar ? 1 : 4;
    if (p.dataType == GpuProgramParameters::kDataFloat)
    {
        float* out = reinterpret_cast<float*>(packed);
        for (int e = 0; e < count; ++e)
            std::memcpy(out + e * p.columns, src + e * stride, size_t(p.columns) * 4);
        if (!SameAsCached(out, cache, components, useCache))
            UploadFloats(gl, p, count, out);
        return;
    }
    GLint* out = reinterpret_cast<GLint*>(packed);
    bool same = false;
    // Scalars are converted here because PackAndCompare assumes four floats per source element,
    // while scalars lie side by side.
    if (scalar)
    {
        for (int e = 0; e < count; ++e)
            out[e] = p.dataType == GpuProgramParameters::kDataUInt ? GLint(GLuint(src[e])) : GLint(src[e]);
        same = SameAsCached(out, cache, components, useCache);
    }
    else if (p.dataType == GpuProgramParameters::kDataUInt)
        same = PackAndCompare(src, count, p.columns, reinterpret_cast<GLuint*>(out), cache, useCache);
    else
        same = PackAndCompare(src, count, p.columns, out, cache, useCache);
    if (!same)
        UploadIntegers(gl, p, count, out);
}
} // namespace glsl_gpu_program_gles

// Reads one draw's values: loose uniforms, then one block per constant buffer in list order, then
// textures, then buffers. This sequence is the stream's format, so whoever writes it must use the
// same order. Returns the position after the last block.
const UInt8* GlslGpuProgramGLES::ApplyValues(const UInt8* data)
{
    using namespace glsl_gpu_program_gles;
    // Must come first, because the glUniform calls below act on the current program. The bind
    // slots are reset before the constant buffers claim theirs.
    m_Device.SetProgramState(m_Program, HasTessellation(), m_PatchSize, m_ClipPlanes);
    m_Device.GetConstantBuffers().ResetBindSlots();
    data = ApplyValueBlock(data);
    for (const GpuProgramParameters::ConstantBuffer& cb : m_Params.GetConstantBuffers())
        data = UploadConstantBuffer(cb, data);
    data = ApplyTextureBlock(data, m_Device, kStageFragment);
    return ApplyBufferBlock(data);
}

// Reads records of a four-byte header followed by floats until the index 0xFFFF. The low half is
// the index and the high half the element count: 0x00020003 means two elements for value 3, and
// for a four-component vector 32 bytes follow.
const UInt8* GlslGpuProgramGLES::ApplyValueBlock(const UInt8* data)
{
    using namespace glsl_gpu_program_gles;
    const GLFunctions& gl = m_Device.GetGL().gl;
    const GpuProgramParameters::ValueList& values = m_Params.GetValueParams();
    ConversionSpace space;
    for (;;)
    {
        UInt32 header = 0;
        std::memcpy(&header, data, 4);
        data += 4;
        const UInt32 index = header & 0xFFFFu;
        if (index == 0xFFFFu)
            break;
        const int count = int(header >> 16);
        if (index >= values.size())
            break; // a block for another program: stop rather than read past it
        const GpuProgramParameters::ValueParameter& p = values[index];
        const float* src = reinterpret_cast<const float*>(data);
        if (p.IsMatrix())
        {
            // A matrix takes 64 bytes in the stream whatever its shape, and the pointer moves on
            // before the upload. Matrices bypass the cache and are sent every time.
            data += size_t(count) * 64;
            UploadMatrices(gl, p, src, count, space);
            continue;
        }
        data += size_t(count) * (p.columns == 1 ? 4 : 16);
        // The cache covers uploads of up to 64 components: 16 four-component vectors qualify, 17
        // with their 68 components are sent without a comparison.
        const bool useCache = count * p.columns <= 64 && index < m_ValueCache.offsets.size();
        float* cache = useCache ? m_ValueCache.values.data() + m_ValueCache.offsets[index] : nullptr;
        UploadVectors(gl, p, src, count, cache, useCache, space);
    }
    return data;
}

// Reads pairs of a signed index and a buffer ID until an index of -1. Both words are consumed
// before the range test, so an entry with an unknown index is skipped and reading goes on with the
// next.
const UInt8* GlslGpuProgramGLES::ApplyBufferBlock(const UInt8* data)
{
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = m_Params.GetBufferParams();
    for (;;)
    {
        SInt32 index = 0, id = 0;
        std::memcpy(&index, data, 4);
        data += 4;
        if (index == -1)
            break;
        std::memcpy(&id, data, 4);
        data += 4;
        if (index >= 0 && size_t(index) < buffers.size())
            m_Device.BindProgramBufferGLES(buffers[index].binding, buffers[index].counterBinding,
                                           buffers[index].counterOffset, ComputeBufferID(UInt32(id)));
    }
    return data;
}

// Writes one block's records into its buffer. The record format is that of ApplyValueBlock, but
// the index refers to cb.values and p.location is a byte offset in the block. Each buffer's
// section needs its own 0xFFFF end mark, even when it holds no values, since a header is read in
// any case.
const UInt8* GlslGpuProgramGLES::UploadConstantBuffer(const GpuProgramParameters::ConstantBuffer& cb, const UInt8* data)
{
    ConstantBufferSetGLES& set = m_Device.GetConstantBuffers();
    const int entry = set.FindOrCreate(cb.name, cb.size, nullptr);
    set.SetBindSlot(cb.name, cb.binding, cb.size);
    for (;;)
    {
        UInt32 header = 0;
        std::memcpy(&header, data, 4);
        data += 4;
        const UInt32 index = header & 0xFFFFu;
        if (index == 0xFFFFu)
            break;
        if (index >= cb.values.size())
            break;
        const int count = int(header >> 16);
        const GpuProgramParameters::ValueParameter& p = cb.values[index];
        if (p.IsMatrix())
        {
            if (p.rows == 4 && p.columns == 4)
                set.Update(entry, p.location, data, count * 64);
            else if (p.rows == 3 && p.columns == 3)
            {
                float cut[9];
                for (int e = 0; e < count; ++e)
                {
                    const float* m = reinterpret_cast<const float*>(data + size_t(e) * 64);
                    for (int c = 0; c < 3; ++c)
                        std::memcpy(cut + c * 3, m + c * 4, 12);
                    set.Update(entry, p.location + e * 36, cut, 36);
                }
            }
            data += size_t(count) * 64;
            continue;
        }
        const bool scalar = p.columns == 1;
        const int stride = scalar ? 4 : 16;
        for (int e = 0; e < count; ++e)
        {
            const float* src = reinterpret_cast<const float*>(data + size_t(e) * stride);
            UInt32 element[4] = {0, 0, 0, 0};
            for (int c = 0; c < p.columns; ++c)
            {
                if (p.dataType == GpuProgramParameters::kDataFloat)
                    std::memcpy(&element[c], &src[c], 4);
                else if (p.dataType == GpuProgramParameters::kDataUInt)
                    element[c] = UInt32(src[c]);
                else
                    element[c] = UInt32(SInt32(src[c]));
            }
            const bool wholeElement = count > 1 || (p.dataType != GpuProgramParameters::kDataFloat && !scalar);
            // Array elements lie 16 bytes apart, as std140 lays them out, and are written whole
            // with zeros in the unused components. A lone float vector writes just its own part,
            // 12 bytes for three components, because another member may occupy the last four.
            const int bytes = wholeElement ? 16 : 4 * p.columns;
            set.Update(entry, p.location + e * 16, element, bytes);
        }
        data += size_t(count) * stride;
    }
    return data;
}

// Returns null unless the active renderer is one of the two OpenGL ES kinds. That check also has
// to precede the cast, which is valid only for a GLES device. The record pointer must be null or
// refer to a SubProgram.
GpuProgram* CreateGlslGpuProgramGLES(int programType, const core::string& source, void* record)
{
    GfxDevice& device = GetRealGfxDevice();
    if (device.GetRenderer() != kGfxRendererOpenGLES20 && device.GetRenderer() != kGfxRendererOpenGLES3x)
        return nullptr;
    GfxDeviceGLES& gles = static_cast<GfxDeviceGLES&>(device);
    SubProgram* subProgram = static_cast<SubProgram*>(record);
    // Programs are shared by type and source text. The constructor described the program only to
    // the record it was built for, so a further user's record has to be filled here.
    if (GlslGpuProgramGLES* made = gles.AcquireSharedProgramGLES(programType, source))
    {
        made->DescribeTo(subProgram);
        return made;
    }
    // The base device destroys programs with DeleteWithLabel: allocate to match.
    GlslGpuProgramGLES* program =
        NewWithLabel<GlslGpuProgramGLES>(kMemGfxDevice, gles, programType, source, subProgram);
    // Only a working program is shared: a failing text reports its failure
    // to each of its users.
    if (program->IsSupported())
        gles.ShareProgramGLES(programType, source, program);
    return program;
}
