/*
 * Turns stored shader variants into runtime ones and picks the one that best fits a set of enabled
 * keywords. Loading runs from Program::CreateFromSerialized to SubProgram::CreateFromSerialized,
 * which checks the record and fills the parameter tables, while EnsureGpuProgram makes the device
 * program. A look-up in GetSubProgram asks the cache first, then scores the keyword sets, then
 * makes the winner's device program. m_SubPrograms and m_KeywordSets are parallel arrays and must
 * change together. m_Lock guards the removed sets, m_CacheLock the cached answers, and one
 * process-wide mutex the lists of used property ids.
 */
#include "Runtime/ShaderForm/ShaderFormProgram.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"

namespace shader_form_program
{
// True with no active device as well; that test comes first, so the device is asked for its
// renderer only when there is one.
bool IsNullRenderer()
{
    return !IsGfxDeviceActive() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
}

// Under the null renderer even a null program counts as running, so variants are not dropped as
// unsupported where nothing can be compiled.
bool ProgramRuns(const GpuProgram* program)
{
    return (program != nullptr && program->IsSupported()) || IsNullRenderer();
}

const char* ShaderNameOf(const Shader* shader)
{
    return shader != nullptr ? shader->GetName() : "<unknown shader>";
}

int InstanceIDOf(const Shader* shader)
{
    return shader != nullptr ? int(shader->GetInstanceID()) : 0;
}

// The format must hold exactly one %s, for the shader name. Text past 1023 characters is cut.
void Warn(const char* format, const Shader* shader)
{
    char text[1024];
    std::snprintf(text, sizeof(text), format, ShaderNameOf(shader));
    LogMessage(text, 0, "", 0, kLogModeScriptingWarning, InstanceIDOf(shader));
}

SInt32 PropertyID(const core::string& name)
{
    return FastPropertyName::FromTransientText(name.c_str()).index;
}

// Four constant buffers have a size the engine fills them by.
int ExpectedConstantBufferSize(const core::string& name)
{
    static const struct
    {
        const char* name;
        int size;
    } kExpected[] = {{"DazazStereoGlobals", 1088},
                     {"DazazStereoEyeIndex", 16},
                     {"DazazStereoEyeIndices", 32},
                     {"DazazDrawCallInfo", 16}};
    for (const auto& e : kExpected)
        if (name == e.name)
            return e.size;
    // Tells the caller that no size is expected, so its size check is skipped.
    return -1;
}

// 'buffer' is the index AddConstantBuffer gave, or -1 for values outside any constant buffer.
// 'names' is passed on through each call, so one set gathers the names of the whole variant.
void AddValueParams(GpuProgramParameters& params, const std::vector<ShaderForm::VectorParameter>& vectors,
                    const std::vector<ShaderForm::MatrixParameter>& matrices, int buffer,
                    GpuProgramParameters::NameSet& names)
{
    for (const ShaderForm::VectorParameter& v : vectors)
        params.AddValueParameter(PropertyID(v.m_Name), v.m_Index, v.m_ArraySize, v.m_Type, v.m_Dim, buffer, &names);
    for (const ShaderForm::MatrixParameter& m : matrices)
        params.AddMatrixParameter(PropertyID(m.m_Name), m.m_Index, m.m_ArraySize, m.m_Type, m.m_RowCount, 4, buffer,
                                  GpuProgramParameters::kValueFlagMatrix, &names);
}

// The largest constant buffer the devices bind (64 KiB).
constexpr int kMaxConstantBufferSize = 65536;

// The prepared values give each parameter a record whose header holds its
// list index and element count in 16 bits each, and a parameter's values go
// into one constant buffer: a stored array size past a buffer, or a list
// past 65535 entries, would wrap. False (with a line) for such a list.
bool ValueParamsFit(const std::vector<ShaderForm::VectorParameter>& vectors,
                    const std::vector<ShaderForm::MatrixParameter>& matrices, const Shader* shader)
{
    // Doubles as the "already failed" flag: the loops below test it for null, so the message names
    // the first offender. It may point into the caller's lists, which outlive the message.
    const char* bad = nullptr;
    SInt32 arraySize = 0;
    // Vectors and matrices share one limit: 65535 entries together pass, 65536 do not.
    if (vectors.size() + matrices.size() > 0xFFFF)
        bad = "its parameter list";
    // A vector element takes 16 bytes, so 4096 elements (65536 bytes) pass and 4097 do not. The
    // product is taken in 64 bits because 268435456 * 16 would wrap to 0 in 32 and slip through.
    for (const ShaderForm::VectorParameter& v : vectors)
        if (bad == nullptr && (v.m_ArraySize < 0 || SInt64(v.m_ArraySize) * 16 > kMaxConstantBufferSize))
        {
            bad = v.m_Name.c_str();
            arraySize = v.m_ArraySize;
        }
    // A matrix element takes 64 bytes: 1024 pass, 1025 do not.
    for (const ShaderForm::MatrixParameter& m : matrices)
        if (bad == nullptr && (m.m_ArraySize < 0 || SInt64(m.m_ArraySize) * 64 > kMaxConstantBufferSize))
        {
            bad = m.m_Name.c_str();
            arraySize = m.m_ArraySize;
        }
    if (bad == nullptr)
        return true;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Shader '%s' has a parameter array %s of %d elements past what a variant can "
                  "hold: the variant is not used.",
                  ShaderNameOf(shader), bad, int(arraySize));
    LogMessageOnce(text, kLogModeScriptingWarning, InstanceIDOf(shader));
    return false;
}

// The limit messages of a variant, once per distinct text.
bool OverLimit(const char* format, const Shader* shader, int count, int limit)
{
    // A count equal to the limit is accepted. The format takes the shader name, the count and the
    // limit, in that order.
    if (count <= limit)
        return false;
    char text[1024];
    std::snprintf(text, sizeof(text), format, ShaderNameOf(shader), count, limit);
    LogMessageOnce(text, kLogModeScriptingWarning, InstanceIDOf(shader));
    return true;
}
// One counter for all programs. It can wrap, so a remembered value should be compared for
// equality, not order.
std::atomic<UInt32> gVariantGeneration{0};
} // namespace shader_form_program

namespace ShaderForm
{
// The acquire load pairs with the increment in RemoveVariantsIn.
UInt32 GetVariantGeneration()
{
    return shader_form_program::gVariantGeneration.load(std::memory_order_acquire);
}

// Hashes the raw words, so sets with the same words get the same hash, as the variant cache needs.
UInt32 HashKeywordSet(const ShaderKeywordSet& keywords)
{
    return ComputeXXHash32(keywords.words, sizeof(keywords.words), kShaderFormHashSeed);
}

bool CheckGpuProgramTypeUsable(int gpuProgramType, const Shader*)
{
    return !ShouldSkipGpuProgramType(gpuProgramType);
}

// Copies the code and the name, because the device program may be made long after the record is
// gone. The list of used ids is kept as a bare pointer and must outlive any later EnsureGpuProgram
// call.
SubProgram::SubProgram(const char* shaderName, int gpuProgramType, const dynamic_array<UInt8>& code,
                       dynamic_array<SInt32>* usedPropertyIDs, const ShaderKeywordSet& keywords)
    : m_Parameters(new GpuProgramParameters()), m_KeywordSet(keywords), m_GpuProgramType(gpuProgramType),
      m_ProgramCode(code, kMemShader), m_Name(shaderName != nullptr ? shaderName : "", kMemShader),
      m_UsedPropertyIDs(usedPropertyIDs)
{
    // -1 marks a channel with no binding; CreateFromSerialized overwrites the bound ones.
    for (SInt32& c : m_Channels)
        c = -1;
}

SubProgram::~SubProgram()
{
    if (GpuProgram* program = m_GpuProgram.exchange(nullptr))
        GetGfxDevice().DestroyGpuProgram(program);
    delete m_Parameters;
}

// Checks, locks, then checks again: the first test keeps the common case free of the mutex, and
// the second catches a program made while this thread waited. The mutex stays held for the whole
// compilation.
void SubProgram::EnsureGpuProgram()
{
    if (GetGpuProgram() != nullptr)
        return;
    // One creator at a time: a second thread waits and finds the program.
    std::lock_guard<std::mutex> lock(m_CreateMutex);
    if (GetGpuProgram() != nullptr)
        return;
    // The request carries the name only: no back end reads a parameter block
    // or channel table while it compiles (those that reflect hand their own
    // block back in the request), and the channels are copied into the
    // program once it exists, below.
    ::SubProgram request;
    request.shaderName = m_Name.c_str();
    // All bits set means "nothing reported". The test further down takes a different value as a
    // mask written by the device.
    request.channelMask = 0xFFFFFFFFu;
    const core::string source(reinterpret_cast<const char*>(m_ProgramCode.data()), m_ProgramCode.size(), kMemShader);
    GfxDevice& device = GetGfxDevice();
    GpuProgram* program = device.CreateGpuProgram(m_GpuProgramType, source, &request);
    if (program != nullptr && program->IsSupported())
        device.SetGpuProgramName(program, m_Name.c_str());
    // Has to happen before the program is published, or another thread could use it without its
    // channels.
    if (program != nullptr)
        std::memcpy(program->m_MetadataWords, m_Channels, sizeof(m_Channels));
    // Takes the list mutex while m_CreateMutex is held. Code that holds the list mutex must
    // therefore not call EnsureGpuProgram.
    if (m_UsedPropertyIDs != nullptr && !request.usedPropertyIDs.empty())
        AddUsedPropertyIDs(*m_UsedPropertyIDs, request.usedPropertyIDs.data(), request.usedPropertyIDs.size());
    // Replaces the whole block, so parameters filled in from the stored record do not survive a
    // device that reflects its own.
    if (request.reflectedParameters != nullptr)
        *m_Parameters = *request.reflectedParameters;
    if (request.channelMask != 0xFFFFFFFFu)
        m_SourceMap = SInt32(request.channelMask);
    // The release store comes after the channels, parameters and source map are written; a thread
    // that gets the program through the acquire load in GetGpuProgram sees them too.
    m_GpuProgram.store(program, std::memory_order_release);
    // After a null result the code and name stay, so the next call tries again. An unsupported
    // program is not null: it is kept and not compiled a second time.
    if (program != nullptr)
    {
        m_ProgramCode.clear();
        m_ProgramCode.shrink_to_fit();
        m_Name = core::string(kMemShader);
    }
}

// Null means the variant is not used. A record that points into the shader's blob is decoded and
// handed to this function again; any other is built from its own fields. The caller owns the
// result.
SubProgram* SubProgram::CreateFromSerialized(const SerializedSubProgram& record, dynamic_array<SInt32>* usedIDs,
                                             Shader* shader)
{
    using namespace shader_form_program;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tiers up to 2 must equal the active tier, while a higher number fits any device. With active
    // tier 1, a record of tier 2 is skipped and one of tier 3 is kept.
    if (record.m_ShaderHardwareTier <= 2 && record.m_ShaderHardwareTier != caps.activeTier)
        return nullptr;
    if (record.m_BlobIndex != kNoBlobEntry)
    {
        // Type 0 passes here, since the blob entry carries a type of its own that is checked
        // below.
        if (record.m_GpuProgramType != 0 && !CheckGpuProgramTypeUsable(record.m_GpuProgramType, shader))
            return nullptr;
        const UInt8* start = nullptr;
        const UInt8* end = nullptr;
        // A named object, so that the reference below has something valid to bind to when there is
        // no shader.
        const dynamic_array<UInt8> empty(kMemTempAlloc);
        const dynamic_array<UInt8>& blob = shader != nullptr ? shader->GetProgramBlob() : empty;
        if (GetShaderBlobEntry(blob.data(), blob.size(), record.m_BlobIndex, start, end))
        {
            const int entryType = GetBlobEntryProgramType(start, end);
            if (!CheckGpuProgramTypeUsable(entryType, shader))
                return nullptr;
            std::unique_ptr<SerializedSubProgram> decoded = ReadSubProgramFromBlobEntry(start, end);
            if (decoded != nullptr)
            {
                // Without an index the nested call skips the blob branch, which ends the recursion
                // after one step. The tier is carried over from the outer record; the remaining
                // fields are those of the entry.
                decoded->m_BlobIndex = kNoBlobEntry;
                decoded->m_ShaderHardwareTier = record.m_ShaderHardwareTier;
                return CreateFromSerialized(*decoded, usedIDs, shader);
            }
            Warn("Failed to load GpuProgram from binary shader data in '%s'.", shader);
        }
        else if (!IsNullRenderer())
            Warn("Failed to find expected binary shader data in '%s'.", shader);
    }
    if (!CheckGpuProgramTypeUsable(record.m_GpuProgramType, shader))
        return nullptr;
    // Stored sizes are rounded up to whole vectors and become device buffers:
    // a size past what a device binds (or below 0) refuses the variant.
    for (const ConstantBuffer& cb : record.m_ConstantBuffers)
        if (cb.m_Size < 0 || cb.m_Size > kMaxConstantBufferSize)
        {
            char text[1024];
            std::snprintf(text, sizeof(text),
                          "Shader '%s' has constant buffer %s of %d bytes, outside 0 to %d: the variant is not used.",
                          ShaderNameOf(shader), cb.m_Name.c_str(), int(cb.m_Size), kMaxConstantBufferSize);
            LogMessageOnce(text, kLogModeScriptingWarning, InstanceIDOf(shader));
            return nullptr;
        }
    // These checks run before the variant is allocated, so they can simply return. The refusals
    // further down have to delete it first.
    if (!ValueParamsFit(record.m_VectorParams, record.m_MatrixParams, shader))
        return nullptr;
    for (const ConstantBuffer& cb : record.m_ConstantBuffers)
        if (!ValueParamsFit(cb.m_VectorParams, cb.m_MatrixParams, shader))
            return nullptr;

    SubProgram* sub = new SubProgram(ShaderNameOf(shader), record.m_GpuProgramType, record.m_ProgramCode, usedIDs,
                                     record.m_KeywordSet);
    // Sources 0 to 7 index m_Channels and targets 12 to 27 are stored as 0 to 15: source 2 with
    // target 14 puts 2 into m_Channels[2]. Bindings outside these ranges are ignored, and the last
    // one for a source wins.
    for (const ShaderBindChannel& binding : record.m_Channels.m_Channels)
        if (binding.source >= 0 && binding.source <= 7 && binding.target >= 12 && binding.target <= 27)
            sub->m_Channels[binding.source] = binding.target - 12;
    // A stored 0 becomes 1. EnsureGpuProgram may replace the value later with the mask the device
    // reports.
    sub->m_SourceMap = record.m_Channels.m_SourceMap != 0 ? record.m_Channels.m_SourceMap : 1;

    GpuProgramParameters& params = *sub->m_Parameters;
    // Gathers the ids of values, textures, random write targets and buffers for the pass's list at
    // the end.
    GpuProgramParameters::NameSet names;
    AddValueParams(params, record.m_VectorParams, record.m_MatrixParams, -1, names);
    for (size_t i = 0; i < record.m_ConstantBuffers.size(); ++i)
    {
        const ConstantBuffer& cb = record.m_ConstantBuffers[i];
        // Rounds up to whole 16-byte vectors: 20 becomes 32, and 32 stays 32. The largest accepted
        // size is itself a multiple of 16, so rounding cannot exceed it.
        const SInt32 size = (cb.m_Size + 15) & ~15;
        // Bindings are matched by name. Without a match the slot stays -1; with several, the last
        // one wins.
        SInt32 bind = -1;
        for (const BufferBinding& b : record.m_ConstantBufferBindings)
            if (b.m_Name == cb.m_Name)
                bind = b.m_Index;
        const int expected = ExpectedConstantBufferSize(cb.m_Name);
        int kind = GpuProgramParameters::kBufferOrdinary;
        if (expected >= 0 && size != expected)
        {
            char text[1024];
            std::snprintf(text, sizeof(text),
                          "Expected size of %s constant buffer is %i, but found %i in shader '%s'. Stereo rendering "
                          "may not work.",
                          cb.m_Name.c_str(), expected, size, ShaderNameOf(shader));
            LogMessage(text, 0, "", 0, kLogModeScriptingWarning, InstanceIDOf(shader));
        }
        // DazazDrawCallInfo at its expected 16 bytes stays ordinary; at 32 it has been warned
        // about above and counts as an instancing buffer. The other test compares 15 characters,
        // the length of the prefix, so whatever follows it is accepted.
        if (!(expected >= 0 && size == expected) &&
            (cb.m_Name == "DazazDrawCallInfo" || std::strncmp(cb.m_Name.c_str(), "DazazInstancing", 15) == 0))
            kind = GpuProgramParameters::kBufferInstancing;
        const SInt32 nameID = PropertyID(cb.m_Name);
        const int index = params.AddConstantBuffer(nameID, size, bind, kind);
        if (IsGfxDeviceActive())
            GetGfxDevice().UpdateConstantBuffer(nameID, size_t(size), nullptr);
        // The index ties these values to the buffer just added, so the buffer has to be added
        // first.
        AddValueParams(params, cb.m_VectorParams, cb.m_MatrixParams, index, names);
    }
    const GraphicsCaps& limits = GetGraphicsCaps();
    for (const TextureParameter& t : record.m_TextureParams)
        params.AddTextureParameter(PropertyID(t.m_Name), t.m_Index, t.m_Dim, UInt32(t.m_SamplerIndex), &names);
    // Counts the entries the parameter block holds after the adds, not those in the record.
    if (OverLimit("Shader '%s' uses %d texture parameters, more than the %d supported by the current graphics device.",
                  shader, int(params.GetTextureParams().size()), limits.maxTextureImageUnits))
    {
        delete sub;
        return nullptr;
    }
    for (const UAVParameter& u : record.m_UAVParams)
        params.AddRandomWriteParameter(PropertyID(u.m_Name), u.m_Index, u.m_OriginalIndex, &names);
    if (OverLimit("Shader '%s' uses %d random write textures, more than the %d supported by the current graphics "
                  "device.",
                  shader, int(params.GetRandomWriteParams().size()), limits.maxRandomWriteTargets))
    {
        delete sub;
        return nullptr;
    }
    for (const BufferBinding& b : record.m_BufferParams)
        params.AddBufferParameter(PropertyID(b.m_Name), b.m_Index, -1, -1, &names);
    params.FinalizeParameters();
    // Reached by accepted variants only, so a refused one leaves no ids in the pass's list. The
    // set is copied because AddUsedPropertyIDs takes a contiguous array.
    if (usedIDs != nullptr)
    {
        dynamic_array<SInt32> ids(kMemTempAlloc);
        ids.assign(names.begin(), names.end());
        AddUsedPropertyIDs(*usedIDs, ids.data(), ids.size());
    }
    return sub;
}

// A function-local static is built on first use, safely even when several threads arrive together.
// One mutex serves the lists of all passes.
std::mutex& UsedPropertyIDsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Inserts each id at its sorted place: with {3, 7}, adding 7 changes nothing and adding 5 gives
// {3, 5, 7}. The input may be unsorted and hold repeats.
void AddUsedPropertyIDs(dynamic_array<SInt32>& list, const SInt32* ids, size_t count)
{
    std::lock_guard<std::mutex> lock(UsedPropertyIDsMutex());
    for (size_t i = 0; i < count; ++i)
    {
        // Searched afresh for each id, since an insert can move the storage and leave older
        // positions dangling.
        SInt32* at = std::lower_bound(list.begin(), list.end(), ids[i]);
        if (at == list.end() || *at != ids[i])
            list.insert(at, ids[i]);
    }
}

// The binary search relies on the order AddUsedPropertyIDs keeps; appending to the list directly
// would break it.
bool HasUsedPropertyID(const dynamic_array<SInt32>& list, SInt32 id)
{
    std::lock_guard<std::mutex> lock(UsedPropertyIDsMutex());
    return std::binary_search(list.begin(), list.end(), id);
}

Program::Program(int reserveCount, int kind)
    : m_SubPrograms(kMemDynamicArray), m_KeywordSets(kMemDynamicArray), m_RemovedKeywordSets(kMemDynamicArray),
      m_Kind(kind)
{
    m_SubPrograms.reserve(size_t(reserveCount > 0 ? reserveCount : 0));
    m_KeywordSets.reserve(size_t(reserveCount > 0 ? reserveCount : 0));
    m_VariantCache.reserve(32);
}

// While a device is active the variants are handed to it for destruction; otherwise they are
// deleted here.
Program::~Program()
{
    GfxDevice* device = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
    for (SubProgram* sub : m_SubPrograms)
    {
        if (sub == nullptr)
            continue;
        if (device != nullptr)
            device->DestroySubProgram(sub);
        else
            delete sub;
    }
}

void Program::AddSubProgram(SubProgram* sub)
{
    // Set for a null variant too, so the flag tells that variants were stored even if none was
    // usable.
    m_HasSubPrograms = true;
    if (sub == nullptr)
        return;
    // A variant with no device program yet cannot be judged and is kept; GetSubProgram tests it on
    // first use.
    if (sub->GetGpuProgram() == nullptr || shader_form_program::ProgramRuns(sub->GetGpuProgram()))
    {
        m_SubPrograms.push_back(sub);
        m_KeywordSets.push_back(sub->m_KeywordSet);
        return;
    }
    {
        WriteSpinLockScope lock(m_Lock);
        m_RemovedKeywordSets.push_back(sub->m_KeywordSet);
    }
    delete sub;
}

// The caller must hold m_Lock, for reading or writing.
bool Program::IsRemovedNoLock(const ShaderKeywordSet& keywords) const
{
    for (const ShaderKeywordSet& removed : m_RemovedKeywordSets)
        if (removed == keywords)
            return true;
    return false;
}

// Each wanted keyword a variant has adds 1, and each one it has that is not wanted costs 16. With
// A and B enabled, {A, B} scores 2, {A} 1, {} 0 and {A, B, C} -14. Null when there are no variants
// or all are removed.
SubProgram* Program::FindBestSubProgram(const ShaderKeywordSet& wanted)
{
    ReadSpinLockScope lock(m_Lock);
    SInt32 bestScore = INT_MIN;
    int best = -1;
    for (size_t k = 0; k < m_KeywordSets.size(); ++k)
    {
        const ShaderKeywordSet& s = m_KeywordSets[k];
        int matched = 0;
        int extra = 0;
        for (int w = 0; w < 4; ++w)
        {
            matched += std::popcount(s.words[w] & wanted.words[w]);
            extra += std::popcount(s.words[w] & ~wanted.words[w]);
        }
        const SInt32 score = matched - 16 * extra;
        // The strict comparison lets the earlier of two equal scores win, so the order of the
        // arrays matters. The removed list is scanned only for a set that would take the lead.
        if (score > bestScore && !IsRemovedNoLock(s))
        {
            bestScore = score;
            best = int(k);
        }
    }
    return best >= 0 ? m_SubPrograms[best] : nullptr;
}

SubProgram* Program::GetSubProgram(const ShaderKeywordSet& keywords, ShaderKeywordSet* matched, int& status)
{
    status = kStatusOK;
    if (m_GpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    {
        // The lock is released before the search and a possible compilation, so slow work does not
        // hold up other look-ups.
        ReadSpinLockScope lock(m_CacheLock);
        auto it = m_VariantCache.find(keywords);
        if (it != m_VariantCache.end())
            return it->second;
    }
    SubProgram* sub = FindBestSubProgram(keywords);
    if (sub != nullptr)
    {
        sub->EnsureGpuProgram();
        if (!shader_form_program::ProgramRuns(sub->GetGpuProgram()))
        {
            // This outcome is not cached, so the next call searches again. With 'matched' given,
            // the failing variant's own set is removed too and that search passes over it;
            // otherwise only the requested set is, which rules the variant out just when the two
            // are equal.
            AddRemovedKeywordSet(keywords);
            if (matched != nullptr)
            {
                AddRemovedKeywordSet(sub->m_KeywordSet);
                *matched = sub->m_KeywordSet;
            }
            status = kStatusUnsupported;
            return sub;
        }
    }
    WriteSpinLockScope lock(m_CacheLock);
    // Two threads may have searched for the same keywords at once; emplace keeps the entry that
    // came first.
    m_VariantCache.emplace(keywords, sub);
    return sub;
}

size_t Program::GetCachedAnswerCount()
{
    ReadSpinLockScope lock(m_CacheLock);
    return m_VariantCache.size();
}

void Program::AddRemovedKeywordSet(const ShaderKeywordSet& keywords)
{
    // One write lock spans the test and the push, so two threads cannot both add the same set.
    WriteSpinLockScope lock(m_Lock);
    if (!IsRemovedNoLock(keywords))
        m_RemovedKeywordSets.push_back(keywords);
}

bool Program::HasVariantIn(const dynamic_array<ShaderKeywordSet>& sets) const
{
    for (const ShaderKeywordSet& mine : m_KeywordSets)
        for (const ShaderKeywordSet& s : sets)
            if (mine == s)
                return true;
    return false;
}

// Destroys the variants whose keyword set equals one of 'sets'. m_KeywordSets and m_SubPrograms
// are changed without m_Lock, so the caller must keep look-ups away meanwhile.
void Program::RemoveVariantsIn(const dynamic_array<ShaderKeywordSet>& sets)
{
    {
        WriteSpinLockScope lock(m_CacheLock);
        // The whole cache goes, since any entry may point to a variant about to be destroyed.
        m_VariantCache.clear();
    }
    // Before any variant is destroyed: remembered choices must not be used.
    shader_form_program::gVariantGeneration.fetch_add(1, std::memory_order_acq_rel);
    for (const ShaderKeywordSet& target : sets)
    {
        size_t k = 0;
        while (k < m_KeywordSets.size())
        {
            if (m_KeywordSets[k] != target)
            {
                ++k;
                continue;
            }
            if (m_SubPrograms[k] != nullptr)
                GetGfxDevice().DestroySubProgram(m_SubPrograms[k]);
            // The last element fills the gap in both arrays and k stays put, so the moved one is
            // tested next: removing A from {A, B, C} leaves {C, B}. This changes the order, and
            // with it which variant wins a tie.
            m_SubPrograms[k] = m_SubPrograms.back();
            m_KeywordSets[k] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}

void Program::AppendRemovedKeywordSetsTo(dynamic_array<ShaderKeywordSet>& out)
{
    ReadSpinLockScope lock(m_Lock);
    for (const ShaderKeywordSet& s : m_RemovedKeywordSets)
        out.push_back(s);
}

Program* Program::CreateFromSerialized(const SerializedProgram& record, int kind, int gpuProgramID,
                                       dynamic_array<SInt32>* usedIDs, Shader* shader)
{
    Program* program = new Program(int(record.m_SubPrograms.size()), kind);
    program->m_GpuProgramID = gpuProgramID;
    bool first = true;
    for (const SerializedSubProgram& stored : record.m_SubPrograms)
    {
        SubProgram* sub = SubProgram::CreateFromSerialized(stored, usedIDs, shader);
        if (sub != nullptr && first)
        {
            // The first variant's program exists from load on, so an
            // unsupported one is dropped at once.
            sub->EnsureGpuProgram();
            first = false;
        }
        // Null is passed on as well, for the sake of the flag AddSubProgram sets.
        program->AddSubProgram(sub);
    }
    return program;
}
} // namespace ShaderForm
