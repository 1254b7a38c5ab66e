#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class Shader;

// The compiled variants of one program kind of a pass, each tagged with the
// keyword set it was compiled for; a pass application picks one per kind for
// the keywords enabled at that moment.
namespace ShaderForm
{
// Every hash of the shader runtime uses this seed.
constexpr UInt32 kShaderFormHashSeed = 0x8f37154bu;

UInt32 HashKeywordSet(const ShaderKeywordSet& keywords);

// Changes whenever a program drops variants: earlier answers of any
// program's variant look-up may be gone then.
UInt32 GetVariantGeneration();

// Whether the device accepts programs of this type at all.
bool CheckGpuProgramTypeUsable(int gpuProgramType, const Shader* shader);

// A pass's list of the property ids its programs read stays sorted and free
// of repeats; it grows when a device reports what a new program reads,
// possibly on a render thread, so it is read and changed under one lock.
void AddUsedPropertyIDs(dynamic_array<SInt32>& list, const SInt32* ids, size_t count);
bool HasUsedPropertyID(const dynamic_array<SInt32>& list, SInt32 id);

// One variant. Its device program is made on first use; the code and name
// it was made from are dropped then.
class SubProgram : public ::SubProgram
{
public:
    SubProgram(const char* shaderName, int gpuProgramType, const dynamic_array<UInt8>& code,
               dynamic_array<SInt32>* usedPropertyIDs, const ShaderKeywordSet& keywords);
    ~SubProgram() override;
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Safe from several threads: one caller makes the program, the others
    // wait for it.
    void EnsureGpuProgram();
    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }
    const GpuProgramParameters& GetParameters() const { return *m_Parameters; }
    GpuProgramParameters& GetParameters() { return *m_Parameters; }

    static SubProgram* CreateFromSerialized(const SerializedSubProgram& record, dynamic_array<SInt32>* usedPropertyIDs,
                                            Shader* shader);

    GpuProgramParameters* m_Parameters;
    SInt32 m_SourceMap = 0;
    SInt32 m_Channels[8];
    ShaderKeywordSet m_KeywordSet;
    SInt32 m_GpuProgramType;
    dynamic_array<UInt8> m_ProgramCode;
    core::string m_Name;
    dynamic_array<SInt32>* m_UsedPropertyIDs;

private:
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    std::mutex m_CreateMutex;
};

struct KeywordSetHasher
{
    size_t operator()(const ShaderKeywordSet& keywords) const { return HashKeywordSet(keywords); }
};

class Program : public ThreadSharedObject
{
public:
    enum
    {
        kStatusOK = 0,
        kStatusUnsupported = 2
    };

    Program(int reserveCount, int kind);
    ~Program() override;

    // Construction only: takes ownership of a filled variant (dropped at once
    // when its device program exists and is unsupported).
    void AddSubProgram(SubProgram* subProgram);
    // The variant for the enabled keywords (cached, null answers too); status
    // 2 when the chosen variant cannot run, whose own set then goes to
    // 'matched' when given.
    SubProgram* GetSubProgram(const ShaderKeywordSet& keywords, ShaderKeywordSet* matched, int& status);
    // The best scoring variant that is not removed, without the cache.
    SubProgram* FindBestSubProgram(const ShaderKeywordSet& keywords);
    void AddRemovedKeywordSet(const ShaderKeywordSet& keywords);
    // The caller holds the pass's removed-list lock.
    bool HasVariantIn(const dynamic_array<ShaderKeywordSet>& sets) const;
    void RemoveVariantsIn(const dynamic_array<ShaderKeywordSet>& sets);
    // Appends the removed sets under the program's lock.
    void AppendRemovedKeywordSetsTo(dynamic_array<ShaderKeywordSet>& out);

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgramAt(int index) const { return m_SubPrograms[index]; }
    const ShaderKeywordSet& GetKeywordSetAt(int index) const { return m_KeywordSets[index]; }
    size_t GetCachedAnswerCount();

    static Program* CreateFromSerialized(const SerializedProgram& record, int kind, int gpuProgramID,
                                         dynamic_array<SInt32>* usedPropertyIDs, Shader* shader);

    dynamic_array<SubProgram*> m_SubPrograms;
    dynamic_array<ShaderKeywordSet> m_KeywordSets;
    dynamic_array<ShaderKeywordSet> m_RemovedKeywordSets;
    ReadWriteSpinLock m_Lock;
    SInt32 m_GpuProgramID = -1;
    SInt32 m_Kind;
    bool m_HasSubPrograms = false;
    bool m_UsesShadowKeywords = false;

private:
    bool IsRemovedNoLock(const ShaderKeywordSet& keywords) const;

    // Earlier answers; passes applied on job threads read and fill it at
    // once, so it has its own lock.
    std::unordered_map<ShaderKeywordSet, SubProgram*, KeywordSetHasher> m_VariantCache;
    ReadWriteSpinLock m_CacheLock;
};
} // namespace ShaderForm
