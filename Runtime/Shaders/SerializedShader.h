/*
 * Lays out a stored shader as nested records, each with one Transfer template that serves reading
 * and writing alike. The order of the calls and the padding points are the format, so moving a
 * field changes how the data is read. Control runs from the shader through sub-shaders and passes
 * down to the sub-programs. The pass ties its records together: it rebuilds its name table before
 * writing anything, and once its last field is read it turns the indices in its records back into
 * names and keywords.
 */
#pragma once

#include <map>

#include "Runtime/Shaders/SerializedMapForm.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"

// The parsed form of a shader as it is stored: properties, sub-shaders,
// passes with their render state, and the compiled variants of each program
// kind with their parameter and binding tables.
namespace ShaderForm
{
// A value held in 32 bits that is stored as one signed byte.
template <class TransferFunction> void TransferSInt8(TransferFunction& transfer, SInt32& value, const char* name)
{
    // The value must lie in -128..127: 200 would be stored as -56. Only a reader assigns the
    // result back, so writing leaves the 32-bit value untouched.
    SInt8 stored = static_cast<SInt8>(value);
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::kIsReading)
        value = stored;
}

// One link from a source to a target, two bytes in the stream. The default of -1 survives the
// signed byte.
struct ShaderBindChannel
{
    static const char* GetTypeString() { return "ShaderBindChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferSInt8(transfer, source, "source");
        TransferSInt8(transfer, target, "target");
    }

    SInt32 source = -1;
    SInt32 target = -1;
};

// The channels together with a bit mask of their sources. Bind updates both; appending to
// m_Channels directly leaves the mask without the new source's bit.
struct ParserBindChannels
{
    static const char* GetTypeString() { return "ParserBindChannels"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Channels, "m_Channels");
        // Channels take two bytes each, so the list may end off a boundary: three of them are 6
        // bytes. The padding comes before the 32-bit map.
        transfer.Align();
        transfer.Transfer(m_SourceMap, "m_SourceMap");
    }
    // A binding for an already bound target takes the new source; every
    // source sets its bit in the source map.
    void Bind(SInt32 source, SInt32 target);

    dynamic_array<ShaderBindChannel> m_Channels = dynamic_array<ShaderBindChannel>(kMemShader);
    SInt32 m_SourceMap = 0;
};

// Parameter records: the name index refers to the pass's name table; the
// name text is filled from it after reading (or comes from a blob entry).
struct VectorParameter
{
    static const char* GetTypeString() { return "VectorParameter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NameIndex, "m_NameIndex");
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_ArraySize, "m_ArraySize");
        // The two one-byte fields stand last and share one padding point.
        TransferSInt8(transfer, m_Type, "m_Type");
        TransferSInt8(transfer, m_Dim, "m_Dim");
        transfer.Align();
    }

    core::string m_Name;
    // -1 means no entry in the name table; ResolveNamesAfterRead then leaves m_Name as it is.
    SInt32 m_NameIndex = -1;
    SInt32 m_Index = 0;
    SInt32 m_ArraySize = 0;
    SInt32 m_Type = 0;
    SInt32 m_Dim = 0;
};

// Laid out like the vector record, with the row count in place of the dimension; here too both
// bytes share the closing padding.
struct MatrixParameter
{
    static const char* GetTypeString() { return "MatrixParameter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NameIndex, "m_NameIndex");
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_ArraySize, "m_ArraySize");
        TransferSInt8(transfer, m_Type, "m_Type");
        TransferSInt8(transfer, m_RowCount, "m_RowCount");
        transfer.Align();
    }

    core::string m_Name;
    SInt32 m_NameIndex = -1;
    SInt32 m_Index = 0;
    SInt32 m_ArraySize = 0;
    SInt32 m_Type = 0;
    SInt32 m_RowCount = 0;
};

// Three 32-bit numbers and one byte make 13 bytes, hence the padding at the end.
struct TextureParameter
{
    static const char* GetTypeString() { return "TextureParameter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NameIndex, "m_NameIndex");
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
        TransferSInt8(transfer, m_Dim, "m_Dim");
        transfer.Align();
    }

    core::string m_Name;
    SInt32 m_NameIndex = -1;
    SInt32 m_Index = 0;
    SInt32 m_SamplerIndex = 0;
    SInt32 m_Dim = 0;
};

// Two 32-bit numbers, so the record needs no padding. A sub-program uses it both for its
// constant-buffer bindings and for its buffer parameters.
struct BufferBinding
{
    static const char* GetTypeString() { return "BufferBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NameIndex, "m_NameIndex");
        transfer.Transfer(m_Index, "m_Index");
    }

    core::string m_Name;
    SInt32 m_NameIndex = -1;
    SInt32 m_Index = 0;
};

// Holds only 32-bit numbers in the stream, 12 bytes in all, and so needs no padding.
struct UAVParameter
{
    static const char* GetTypeString() { return "UAVParameter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NameIndex, "m_NameIndex");
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
    }

    core::string m_Name;
    SInt32 m_NameIndex = -1;
    SInt32 m_Index = 0;
    SInt32 m_OriginalIndex = 0;
};

// A buffer with its member parameters. The buffer and its members each have their own index into
// the same name table, where equal texts share one number.
struct ConstantBuffer
{
    static const char* GetTypeString() { return "ConstantBuffer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NameIndex, "m_NameIndex");
        // Matrices before vectors, unlike a sub-program's own lists.
        transfer.Transfer(m_MatrixParams, "m_MatrixParams");
        transfer.Transfer(m_VectorParams, "m_VectorParams");
        transfer.Transfer(m_Size, "m_Size");
    }

    core::string m_Name;
    SInt32 m_NameIndex = -1;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<VectorParameter> m_VectorParams;
    SInt32 m_Size = 0;
};

// The largest UInt32, used as the blob index of a sub-program that has no entry in the program
// blob.
constexpr UInt32 kNoBlobEntry = 0xFFFFFFFFu;

// One compiled variant of a program kind. Its name and keyword indices mean something only beside
// the name table of the pass that owns it, so a sub-program moved to another pass must bring its
// names and keyword set, not just its numbers.
struct SerializedSubProgram
{
    SerializedSubProgram()
    {
        // Reserving changes the capacity only; the lists still start empty. Up to 8 vectors, 4
        // matrices and 4 textures can then be added without reallocation.
        m_VectorParams.reserve(8);
        m_MatrixParams.reserve(4);
        m_TextureParams.reserve(4);
    }
    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_BlobIndex, "m_BlobIndex");
        transfer.Transfer(m_Channels, "m_Channels");
        // The keyword list, tier and program type share one padding point.
        transfer.Transfer(m_KeywordIndices, "m_KeywordIndices");
        TransferSInt8(transfer, m_ShaderHardwareTier, "m_ShaderHardwareTier");
        TransferSInt8(transfer, m_GpuProgramType, "m_GpuProgramType");
        transfer.Align();
        transfer.Transfer(m_VectorParams, "m_VectorParams");
        transfer.Transfer(m_MatrixParams, "m_MatrixParams");
        transfer.Transfer(m_TextureParams, "m_TextureParams");
        transfer.Transfer(m_BufferParams, "m_BufferParams");
        transfer.Transfer(m_ConstantBuffers, "m_ConstantBuffers");
        transfer.Transfer(m_ConstantBufferBindings, "m_ConstantBufferBindings");
        transfer.Transfer(m_UAVParams, "m_UAVParams");
    }

    UInt32 m_BlobIndex = kNoBlobEntry;
    ParserBindChannels m_Channels;
    // Numbers from the pass's name table, not keyword bits: a variant whose two keyword names are
    // entries 7 and 9 holds {7, 9}.
    dynamic_array<UInt16> m_KeywordIndices = dynamic_array<UInt16>(kMemShader);
    SInt32 m_ShaderHardwareTier = 3;
    SInt32 m_GpuProgramType = 0;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferBinding> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<BufferBinding> m_ConstantBufferBindings;
    std::vector<UAVParameter> m_UAVParams;
    // Not stored in the record: filled from the program blob entry.
    dynamic_array<UInt8> m_ProgramCode = dynamic_array<UInt8>(kMemShader);
    // Kept out of the stream as well. For programs present in the mask, the writer derives
    // m_KeywordIndices from this set and the reader rebuilds the set from them, so a change made
    // to m_KeywordIndices alone is lost on the next write.
    ShaderKeywordSet m_KeywordSet;
};

// The variants of one program kind. The pass transfers this record even when the list is empty.
struct SerializedProgram
{
    static const char* GetTypeString() { return "SerializedProgram"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_SubPrograms, "m_SubPrograms");
    }

    std::vector<SerializedSubProgram> m_SubPrograms;
};

// These values are stored as a number in a pass's m_Type, so changing one changes the meaning of
// existing data.
enum SerializedPassType
{
    kSerializedPassNormal = 0,
    kSerializedPassUse = 1,
    kSerializedPassGrab = 2
};

// Sizes the program array and its field names and bounds the loops over the program mask, which
// therefore look at bits 0 to 5.
enum
{
    kProgramKindCount = 6
};

// A pass with its state, programs and name table. The table and the indices inside the
// sub-programs must agree; the two methods below restore that from either side, and Transfer calls
// each at the point where its input is complete.
struct SerializedPass
{
    static const char* GetTypeString() { return "SerializedPass"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Writer side: renumbers every parameter, constant-buffer and keyword
    // name of the present programs into m_NameIndices.
    void RebuildNameIndices();
    // Reader side: names from m_NameIndices into the records, keyword
    // indices into each sub-program's keyword set.
    void ResolveNamesAfterRead();

    // Maps text to number. It is rebuilt on each write, so entries added by hand do not last.
    std::map<core::string, SInt32> m_NameIndices;
    SInt32 m_Type = kSerializedPassNormal;
    SerializedShaderState m_State;
    // Bit k stands for m_Programs[k]: a mask of 6 (binary 110) means kinds 1 and 2. The bit must
    // be set for a kind that has sub-programs, since both name methods skip the others.
    UInt32 m_ProgramMask = 0;
    SerializedProgram m_Programs[kProgramKindCount]; // kind 0 is never stored
    bool m_HasInstancingVariant = false;
    core::string m_UseName;
    core::string m_Name;
    core::string m_TextureName;
    SerializedTagMap m_Tags;
};

// Indexed by program kind, so the order must match m_Programs. Slot 0 can be null because Transfer
// starts at kind 1.
inline const char* const kSerializedProgramFieldNames[kProgramKindCount] = {
    nullptr, "progVertex", "progFragment", "progGeometry", "progHull", "progDomain"};

template <class TransferFunction> void SerializedPass::Transfer(TransferFunction& transfer)
{
    // Must come before the table is copied below: it also sets the indices that the sub-programs
    // store later on.
    if constexpr (TransferFunction::kIsWriting)
        RebuildNameIndices();
    SerializedMapPairs<core::string, SInt32> names;
    // Runs for any transfer that does not read. One that does not write either takes the table as
    // it stands, without a rebuild.
    if constexpr (!TransferFunction::kIsReading)
        for (const auto& entry : m_NameIndices)
            names.push_back(SerializedPair<core::string, SInt32>{entry.first, entry.second});
    transfer.Transfer(names, "m_NameIndices");
    if constexpr (TransferFunction::kIsReading)
    {
        // A reader that can tell whether the field was there is asked; any other is taken to have
        // read it. If the field is absent the old table stays, instead of being emptied.
        bool present = true;
        if constexpr (requires { transfer.DidReadLastProperty(); })
            present = transfer.DidReadLastProperty();
        if (present)
        {
            m_NameIndices.clear();
            // emplace keeps the first of two pairs with the same name: ("a", 0) followed by ("a",
            // 5) leaves 0.
            for (const auto& pair : names)
                m_NameIndices.emplace(pair.first, pair.second);
        }
    }
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    // Kinds 1 to 5 are transferred whatever the mask says, so the list of fields does not vary
    // between passes.
    for (int kind = 1; kind < kProgramKindCount; ++kind)
        transfer.Transfer(m_Programs[kind], kSerializedProgramFieldNames[kind]);
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant");
    transfer.Align();
    transfer.Transfer(m_UseName, "m_UseName");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_TextureName, "m_TextureName");
    transfer.Transfer(m_Tags, "m_Tags");
    // Has to come after the table, the mask and the programs, as it uses all three.
    if constexpr (TransferFunction::kIsReading)
        ResolveNamesAfterRead();
}

// A property's default texture, given by name and not by an object reference.
struct SerializedTextureProperty
{
    static const char* GetTypeString() { return "SerializedTextureProperty"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DefaultName, "m_DefaultName");
        transfer.Transfer(m_TexDim, "m_TexDim");
    }

    core::string m_DefaultName;
    SInt32 m_TexDim = 1;
};

// One declared property. The numeric and the texture default are both stored whatever m_Type
// holds, so the record has the same fields for every type.
struct SerializedProperty
{
    static const char* GetTypeString() { return "SerializedProperty"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Description, "m_Description");
        transfer.Transfer(m_Attributes, "m_Attributes");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Flags, "m_Flags");
        // Four separate fields whose names include the brackets; they are not an array, and no
        // element count is stored.
        transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
        transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
        transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
        transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
        transfer.Transfer(m_DefTexture, "m_DefTexture");
    }

    core::string m_Name;
    core::string m_Description;
    std::vector<core::string> m_Attributes;
    SInt32 m_Type = 0;
    UInt32 m_Flags = 0;
    float m_DefValue[4] = {0, 0, 0, 0};
    SerializedTextureProperty m_DefTexture;
};

// Holds just the list, which gives the properties a node of their own in the stream.
struct SerializedProperties
{
    static const char* GetTypeString() { return "SerializedProperties"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Props, "m_Props");
    }

    std::vector<SerializedProperty> m_Props;
};

// Each pass in the list carries its own name table, so an index from one pass means nothing in
// another.
struct SerializedSubShader
{
    static const char* GetTypeString() { return "SerializedSubShader"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Passes, "m_Passes");
        transfer.Transfer(m_Tags, "m_Tags");
        transfer.Transfer(m_LOD, "m_LOD");
    }

    std::vector<SerializedPass> m_Passes;
    SerializedTagMap m_Tags;
    SInt32 m_LOD = 0;
};

// A link between two names, kept as text; transferring it looks nothing up.
struct SerializedShaderDependency
{
    static const char* GetTypeString() { return "SerializedShaderDependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(from, "from");
        transfer.Transfer(to, "to");
    }

    core::string from;
    core::string to;
};

// The root record, which Shader owns and transfers as its parsed form. Fallback and dependencies
// are plain names here; the references to other shaders are held by Shader itself.
struct SerializedShader
{
    static const char* GetTypeString() { return "SerializedShader"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PropInfo, "m_PropInfo");
        transfer.Transfer(m_SubShaders, "m_SubShaders");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_CustomEditorName, "m_CustomEditorName");
        transfer.Transfer(m_FallbackName, "m_FallbackName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage");
        transfer.Align();
    }

    SerializedProperties m_PropInfo;
    std::vector<SerializedSubShader> m_SubShaders;
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    std::vector<SerializedShaderDependency> m_Dependencies;
    bool m_DisableNoSubshadersMessage = false;
};
} // namespace ShaderForm
