#include "Runtime/serialize/json/JsonWriteTransfer.h"

#include <cstdio>

// The pretty writer of this RapidJSON takes its flags from the default: NaN
// and the infinities print as tokens instead of failing the output.
#ifdef RAPIDJSON_WRITER_H_
#error "rapidjson/writer.h must first be included here"
#endif
#define RAPIDJSON_WRITE_DEFAULT_FLAGS rapidjson::kWriteNanAndInfFlag
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/HexString.h"

namespace JsonWriteDetail
{
void Int64ToHex(const void* value, char* out)
{
    BytesToHexString(value, 8, out);
}

typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonTempAllocator> TextBuffer;
typedef rapidjson::Writer<TextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> CompactWriter;
typedef rapidjson::PrettyWriter<TextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> PrettyWriter;
} // namespace JsonWriteDetail

JsonWriteTransfer::JsonWriteTransfer(SInt32 flags)
    : TransferBase(flags), m_MetaStack(kMemTempAlloc), m_CurrentNode(nullptr), m_OpenNodes(kMemTempAlloc),
      m_FreeNodes(kMemTempAlloc)
{
    m_MetaStack.reserve(64);
    m_MetaStack.push_back(0);
    m_Document.SetObject();
    m_CurrentNode = &m_Document;
}

JsonWriteTransfer::~JsonWriteTransfer()
{
    for (OpenNode* open : m_FreeNodes)
        DeleteWithLabel(open, kMemTempAlloc);
    for (OpenNode* open : m_OpenNodes)
        DeleteWithLabel(open, kMemTempAlloc);
}

bool JsonWriteTransfer::BeginMember(UInt32 metaFlags)
{
    if ((metaFlags & kSkipWithFlag2) != 0 && (m_Flags & 2) != 0)
        return false;
    m_MetaStack.push_back(metaFlags | m_MetaStack.back());
    OpenNode* open;
    if (!m_FreeNodes.empty())
    {
        open = m_FreeNodes.back();
        m_FreeNodes.pop_back();
    }
    else
        open = NewWithLabel<OpenNode>(kMemTempAlloc);
    open->parent = m_CurrentNode;
    open->node.SetObject();
    m_OpenNodes.push_back(open);
    m_CurrentNode = &open->node;
    return true;
}

void JsonWriteTransfer::EndMember(const char* name)
{
    OpenNode* open = m_OpenNodes.back();
    m_OpenNodes.pop_back();
    AttachToParent(*open->parent, name, open->node);
    m_CurrentNode = open->parent;
    m_FreeNodes.push_back(open);
    m_MetaStack.pop_back();
}

void JsonWriteTransfer::AttachToParent(JsonValue& parent, const char* name, JsonValue& node)
{
    if (parent.IsObject())
    {
        JsonValue key(name, static_cast<rapidjson::SizeType>(std::strlen(name)), GetAllocator());
        parent.AddMember(key, node, GetAllocator());
    }
    else if (parent.IsArray())
        parent.PushBack(node, GetAllocator());
    else
    {
        LogMessage("Unexpected node type.", 0, "", 0, kLogModeError, 0);
        node.SetNull();
    }
}

void JsonWriteTransfer::WriteString(const char* text, size_t length)
{
    m_CurrentNode->SetString(text, static_cast<rapidjson::SizeType>(length), GetAllocator());
}

void JsonWriteTransfer::SetVersion(int version)
{
    char text[256];
    const int length = std::snprintf(text, sizeof(text), "%d", version);
    if (!m_CurrentNode->IsObject())
        return;
    JsonValue value(text, static_cast<rapidjson::SizeType>(length), GetAllocator());
    m_CurrentNode->AddMember("serializedVersion", value, GetAllocator());
}

void JsonWriteTransfer::TransferPPtr(InstanceID& id)
{
    SInt32 fileID = 0;
    SInt64 pathID = 0;
    InstanceIDToStoredReference(id, m_Flags, fileID, pathID);
    Transfer(fileID, "m_FileID", kHideInEditorMask);
    Transfer(pathID, "m_PathID", kHideInEditorMask);
}

void JsonWriteTransfer::OutputToString(core::string& out, int pretty) const
{
    using namespace JsonWriteDetail;
    TextBuffer buffer;
    if ((pretty & 1) != 0)
    {
        PrettyWriter writer(buffer);
        writer.SetIndent(' ', 4);
        m_Document.Accept(writer);
    }
    else
    {
        CompactWriter writer(buffer);
        m_Document.Accept(writer);
    }
    out.assign(buffer.GetString(), buffer.GetSize());
}
