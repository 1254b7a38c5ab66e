/*
 * Selects the active GLSL program, feeds it property values and shares one program object between
 * equal sources. SetShadersThreadable stores the choice in m_ActiveProgram, which the property and
 * stage queries then use. Shared programs are counted by users, and DestroyGpuProgram destroys one
 * only when its last user lets go.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace gfx_device_gles_shaders
{
// The kind tag is checked before the static_cast, so a null program or one of another
// implementation gives null.
GlslGpuProgramGLES* AsGlslProgram(GpuProgram* program)
{
    return program != nullptr && program->m_ImplementationKind == GlslGpuProgramGLES::kImplementationKind
               ? static_cast<GlslGpuProgramGLES*>(program)
               : nullptr;
}
} // namespace gfx_device_gles_shaders

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const[6],
                                         const UInt8* const preparedValues[6])
{
    // One GL program carries every stage: the first GLSL program given is it.
    GlslGpuProgramGLES* program = nullptr;
    const UInt8* values = nullptr;
    for (int i = 0; i < 6 && program == nullptr; ++i)
        if ((program = gfx_device_gles_shaders::AsGlslProgram(programs[i])) != nullptr)
            values = preparedValues[i];
    if (program != nullptr && !program->IsSupported())
        program = nullptr;
    // Stored even when null, so an unsupported program also replaces the previous one, and later
    // property updates do nothing.
    m_ActiveProgram = program;
    if (program == nullptr)
        return;
    // Prepared values are applied through the program; without them just the GL program and its
    // fixed state are set.
    if (values != nullptr)
        program->ApplyValues(values);
    else
        SetProgramState(program->GetGLProgram(), program->HasTessellation(), program->GetPatchSize(),
                        program->GetClipPlaneMask());
}

GlslGpuProgramGLES* GfxDeviceGLES::AcquireSharedProgramGLES(int programType, const core::string& source)
{
    const SharedProgramMap::iterator found = m_SharedPrograms.find(std::make_pair(programType, source));
    if (found == m_SharedPrograms.end())
        return nullptr;
    // Each successful lookup adds a user and so must be matched by one DestroyGpuProgram call.
    ++found->second.users;
    return found->second.program;
}

void GfxDeviceGLES::ShareProgramGLES(int programType, const core::string& source, GlslGpuProgramGLES* program)
{
    const auto added = m_SharedPrograms.emplace(std::make_pair(programType, source), SharedProgramGLES{program, 1});
    // If the key is already taken, the program gets no reverse entry and is later destroyed as an
    // unshared one.
    if (added.second)
        m_SharedProgramKeys.emplace(program, added.first);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    const auto key = m_SharedProgramKeys.find(program);
    if (key != m_SharedProgramKeys.end())
    {
        // One share plus two acquires make 3 users, so the third call gets past this point. The
        // map entry is erased through the reverse entry, which must therefore go second.
        if (--key->second->second.users > 0)
            return;
        m_SharedPrograms.erase(key->second);
        m_SharedProgramKeys.erase(key);
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::SetShaderPropertiesShared(const ShaderPropertySheet* properties)
{
    if (m_ActiveProgram == nullptr || properties == nullptr)
        return;
    PrepareValuesFromSheet(m_ActiveProgram->GetParams(), *properties, m_SheetValues);
    m_ActiveProgram->ApplyValues(m_SheetValues.data());
}

// Out of line so the delete runs the sub-program's (virtual) destructor: units
// that include only the device header see SubProgram incomplete.
void GfxDeviceGLES::DestroySubProgram(SubProgram* subProgram)
{
    delete subProgram;
}

bool GfxDeviceGLES::IsShaderActive(int shaderType) const
{
    return m_ActiveProgram != nullptr && m_ActiveProgram->HasStage(shaderType);
}
