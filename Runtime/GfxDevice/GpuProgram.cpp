/*
 * Turns a program type code and its source into a back end's GpuProgram, and answers beforehand
 * which type codes a renderer has no use for. Back ends register a factory in one of two
 * file-level pointers; until then, creation for their types returns null. Creation and the skip
 * test split the type codes into the same ranges, so a change to one needs a matching change in
 * the other. ExtractShaderStageSource works on text alone and cuts the #ifdef blocks of one stage
 * out of a combined source.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
GpuProgramFactory gGLSLFactory = nullptr;
GpuProgramFactory gMetalFactory = nullptr;

bool IsGLRenderer(int r)
{
    return r == kGfxRendererOpenGLES20 || r == kGfxRendererOpenGLES3x || r == kGfxRendererOpenGLCore;
}
} // namespace

GpuProgram::GpuProgram()
{
    for (SInt32& w : m_MetadataWords)
        w = -1;
}

void SetGLSLGpuProgramFactory(GpuProgramFactory factory)
{
    gGLSLFactory = factory;
}
void SetMetalGpuProgramFactory(GpuProgramFactory factory)
{
    gMetalFactory = factory;
}

GpuProgram* CreateGpuProgramForRenderer(int r, int type, const core::string& source, void* metadata)
{
    if (type == kGpuProgramNone)
        return nullptr;
    if (type >= kGpuProgramGLFirst && type <= kGpuProgramGLLast)
    {
        if (IsGLRenderer(r) && GetGraphicsCaps().IsGLProgramTypeSupported(type) && gGLSLFactory)
            return gGLSLFactory(type, source, metadata);
        return nullptr;
    }
    if (type == kGpuProgramMetalVS || type == kGpuProgramMetalFS)
    {
        if (r != kGfxRendererMetal || !gMetalFactory)
            return nullptr;
        GpuProgram* program = gMetalFactory(type, source, metadata);
        // The second 32 bytes of the metadata fill the eight 4-byte words, so a non-null metadata
        // block must be at least 64 bytes long.
        if (program && metadata)
            std::memcpy(program->m_MetadataWords, static_cast<const UInt8*>(metadata) + 32, 32);
        return program;
    }
    // These codes are known but have no factory, so they end quietly; codes outside every range
    // tested here reach the warning.
    if ((type >= 9 && type <= 22) || type == kGpuProgramSkipped)
        return nullptr;
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                  "shader asset from an old Dazaz version.");
    return nullptr;
}

bool ShouldSkipGpuProgramType(int r, int type)
{
    if (r == kGfxRendererNull)
        return false;
    if (type == kGpuProgramNone)
        return true;
    if (type >= kGpuProgramGLFirst && type <= kGpuProgramGLLast)
        return !(IsGLRenderer(r) && GetGraphicsCaps().IsGLProgramTypeSupported(type));
    if (type >= 9 && type <= 22)
        return true;
    if (type == kGpuProgramMetalVS || type == kGpuProgramMetalFS)
        return r != kGfxRendererMetal;
    if (type == kGpuProgramSkipped)
        return true;
    // Unrecognised codes are not skipped, which lets CreateGpuProgramForRenderer warn about them.
    return false;
}

bool ShouldSkipGpuProgramType(int type)
{
    // Without an active device the null renderer is assumed, and for that one no type is skipped.
    const int r = IsGfxDeviceActive() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
    return ShouldSkipGpuProgramType(r, type);
}

core::string ExtractShaderStageSource(const char* keyword, const core::string& text, core::string* rest)
{
    const std::string_view t(text.c_str(), text.size());
    std::string open = "#ifdef ";
    open += keyword;
    core::string result;
    if (rest)
        *rest = core::string();
    bool matchedAny = false;
    size_t restFrom = 0; // where the text outside blocks resumes
    size_t search = 0;
    while (true)
    {
        const size_t start = t.find(open, search);
        if (start == std::string_view::npos)
            break;
        const size_t bodyStart = start + open.size();
        const char next = bodyStart < t.size() ? t[bodyStart] : '\0';
        // The keyword must be followed by whitespace, so a search for VERTEX passes over "#ifdef
        // VERTEX_LIT".
        if (!(next == ' ' || next == '\t' || next == '\n' || next == '\v' || next == '\f' || next == '\r'))
        {
            search = bodyStart;
            continue;
        }
        // Find the matching #endif, counting nested #if.
        int depth = 1;
        size_t pos = bodyStart;
        size_t endif = std::string_view::npos;
        while (depth > 0)
        {
            const size_t nextEndif = t.find("#endif", pos);
            if (nextEndif == std::string_view::npos)
                break;
            const size_t nextIf = t.find("#if", pos);
            // "#if" also matches the start of #ifdef and #ifndef, so each of these raises the
            // depth and needs its own #endif.
            if (nextIf != std::string_view::npos && nextIf < nextEndif)
            {
                ++depth;
                pos = nextIf + 3;
            }
            else
            {
                --depth;
                pos = nextEndif + 6;
                if (depth == 0)
                    endif = nextEndif;
            }
        }
        // A block without its #endif ends the scan, and its text stays in 'rest'.
        if (endif == std::string_view::npos)
            break;
        result.append(t.data() + bodyStart, endif - bodyStart);
        // A block that starts right after "#endif" lies one character before restFrom; the test
        // keeps the unsigned subtraction from wrapping.
        if (rest && start > restFrom)
            rest->append(t.data() + restFrom, start - restFrom);
        matchedAny = true;
        // The character after "#endif" (normally its line feed) is dropped.
        restFrom = endif + 7;
        search = endif + 1;
    }
    if (rest)
    {
        // A matched body holds at least the whitespace after the keyword, so an empty result means
        // that no block matched and the next branch does not run as well.
        if (result.empty())
            *rest = text;
        if (matchedAny && restFrom < t.size())
            rest->append(t.data() + restFrom, t.size() - restFrom);
    }
    return result;
}
