/*
 * Converts between the names that a pass's records use in memory and the numbered name table
 * stored with the pass. Writing gives each distinct name a number; reading inverts the table and
 * puts the texts back. Keywords go through the same table as names, and both directions share one
 * walk over the records and skip program kinds whose mask bit is clear.
 */
#include "Runtime/Shaders/SerializedShader.h"

namespace ShaderForm
{
void ParserBindChannels::Bind(SInt32 source, SInt32 target)
{
    bool rebound = false;
    // -1 stands for no target and never counts as a match, so such channels are appended each
    // time.
    if (target != -1)
    {
        for (ShaderBindChannel& channel : m_Channels)
            if (channel.target == target)
            {
                channel.source = source;
                rebound = true;
                break;
            }
    }
    if (!rebound)
        m_Channels.push_back(ShaderBindChannel{source, target});
    // Only the low five bits of the source pick the bit. On an empty object, Bind(0, 3) and then
    // Bind(2, 3) leave the one channel {2, 3} and a map of 1 | 4 = 5.
    m_SourceMap |= 1 << (source & 31);
}

// Calls visit(name, nameIndex) for every named record of a sub-program in the
// order the name table numbers them.
template <class Visit> void VisitSubProgramNames(SerializedSubProgram& sub, Visit visit)
{
    for (VectorParameter& p : sub.m_VectorParams)
        visit(p.m_Name, p.m_NameIndex);
    for (MatrixParameter& p : sub.m_MatrixParams)
        visit(p.m_Name, p.m_NameIndex);
    for (TextureParameter& p : sub.m_TextureParams)
        visit(p.m_Name, p.m_NameIndex);
    for (UAVParameter& p : sub.m_UAVParams)
        visit(p.m_Name, p.m_NameIndex);
    for (ConstantBuffer& cb : sub.m_ConstantBuffers)
        visit(cb.m_Name, cb.m_NameIndex);
    // A second loop, so that the buffers' own names are numbered before any member's name.
    for (ConstantBuffer& cb : sub.m_ConstantBuffers)
    {
        for (VectorParameter& p : cb.m_VectorParams)
            visit(p.m_Name, p.m_NameIndex);
        for (MatrixParameter& p : cb.m_MatrixParams)
            visit(p.m_Name, p.m_NameIndex);
    }
    for (BufferBinding& b : sub.m_ConstantBufferBindings)
        visit(b.m_Name, b.m_NameIndex);
    for (BufferBinding& b : sub.m_BufferParams)
        visit(b.m_Name, b.m_NameIndex);
}

void SerializedPass::RebuildNameIndices()
{
    m_NameIndices.clear();
    auto enter = [this](const core::string& name)
    {
        // The size is taken before the insertion, so new names get 0, 1, 2 and so on; a name
        // already present keeps its number.
        const auto inserted = m_NameIndices.emplace(name, SInt32(m_NameIndices.size()));
        return inserted.first->second;
    };
    for (int kind = 0; kind < kProgramKindCount; ++kind)
    {
        if ((m_ProgramMask & (1u << kind)) == 0)
            continue;
        for (SerializedSubProgram& sub : m_Programs[kind].m_SubPrograms)
        {
            VisitSubProgramNames(sub, [&](core::string& name, SInt32& index) { index = enter(name); });
            sub.m_KeywordIndices.clear();
            for (int bit = 0; bit < kMaxShaderKeywords; ++bit)
                if (sub.m_KeywordSet.IsEnabled(bit))
                    sub.m_KeywordIndices.push_back(UInt16(enter(GetShaderKeywordName(bit))));
        }
    }
}

void SerializedPass::ResolveNamesAfterRead()
{
    // Points at the keys of m_NameIndices, which must not change while this map is in use. If two
    // names share a number, the first in table order is taken.
    std::map<SInt32, const core::string*> byIndex;
    for (const auto& entry : m_NameIndices)
        byIndex.emplace(entry.second, &entry.first);
    for (int kind = 0; kind < kProgramKindCount; ++kind)
    {
        if ((m_ProgramMask & (1u << kind)) == 0)
            continue;
        for (SerializedSubProgram& sub : m_Programs[kind].m_SubPrograms)
        {
            VisitSubProgramNames(sub,
                                 [&](core::string& name, SInt32& index)
                                 {
                                     if (index == -1)
                                         return;
                                     const auto found = byIndex.find(index);
                                     if (found != byIndex.end())
                                         name = *found->second;
                                 });
            // Cleared first, so that keywords from an earlier read do not remain.
            sub.m_KeywordSet.Reset();
            for (UInt16 index : sub.m_KeywordIndices)
            {
                const auto found = byIndex.find(index);
                if (found != byIndex.end())
                    sub.m_KeywordSet.Enable(GetShaderKeywordIndex(found->second->c_str()));
            }
        }
    }
}
} // namespace ShaderForm
