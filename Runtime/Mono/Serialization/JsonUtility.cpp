/*
 * Converts managed objects to JSON text and back. Both reading paths go through ParseDocument,
 * which hands over a reader only for text that parses to an object, then run the field transfer on
 * it and destroy the reader. The writing path builds a writer on the stack, transfers the object's
 * fields into it and prints the result to a string.
 */
#include "Runtime/Mono/Serialization/JsonUtility.h"

#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"
#include "Runtime/serialize/json/JsonWriteTransfer.h"

namespace JsonUtilityDetail
{
// The JSON utility leaves owner and hierarchy references out.
constexpr SInt32 kJsonUtilityFlags = kIgnoreOwnerReference;

// The kind-9 plan of the object's class, built for this call only.
void ReadObject(JsonReadTransfer& reader, ScriptingObjectPtr object, ScriptingClassPtr klass)
{
    TransferManagedObject(reader, object, klass, nullptr);
}
} // namespace JsonUtilityDetail

JsonReadTransfer* JsonUtility::ParseDocument(char* text, core::string& errorText, SInt32 flags)
{
    // The label here must match the one DestroyReader passes to DeleteWithLabel.
    JsonReadTransfer* reader = NewWithLabel<JsonReadTransfer>(
        kMemTempAlloc, text, flags | JsonUtilityDetail::kJsonUtilityFlags, kMemDefault, true);
    // Out of memory (the allocator reported it): the text is not read.
    if (reader == nullptr)
    {
        errorText = "JSON could not be read: out of memory.";
        return nullptr;
    }
    // The parse error is checked before the root node is asked for its kind. On each refusal the
    // reader is destroyed here, so callers release only a non-null result.
    const int error = reader->GetParseError();
    if (error != 0)
    {
        DestroyReader(reader);
        errorText = "JSON parse error: ";
        errorText += GetJsonParseErrorMessage(error);
        return nullptr;
    }
    // Text can be valid JSON and still be refused: [1, 2] parses, but its root is an array.
    if (!reader->GetCurrentNode()->IsObject())
    {
        DestroyReader(reader);
        errorText = "JSON must represent an object type.";
        return nullptr;
    }
    return reader;
}

void JsonUtility::DestroyReader(JsonReadTransfer* reader)
{
    DeleteWithLabel(reader, kMemTempAlloc);
}

ScriptingObjectPtr JsonUtility::FromJsonNew(char* text, ScriptingClassPtr klass, core::string& errorText, SInt32 flags)
{
    JsonReadTransfer* reader = ParseDocument(text, errorText, flags);
    if (reader == nullptr)
        return nullptr;
    // The instance is made after the text was accepted, so refused text creates no managed object.
    ScriptingObjectPtr object = klass != nullptr ? NewScriptingObjectLogged(klass) : nullptr;
    if (object == nullptr)
        errorText = "JSON could not create an instance of the type.";
    else
        JsonUtilityDetail::ReadObject(*reader, object, klass);
    DestroyReader(reader);
    return object;
}

int JsonUtility::FromJsonOverwrite(char* text, ScriptingObjectPtr object, core::string& errorText, SInt32 flags)
{
    ScriptingClassPtr klass = GetScriptingObjectClass(object);
    JsonReadTransfer* reader = ParseDocument(text, errorText, flags);
    if (reader == nullptr)
        return 0;
    JsonUtilityDetail::ReadObject(*reader, object, klass);
    DestroyReader(reader);
    return 1;
}

void JsonUtility::ToJson(ScriptingObjectPtr object, core::string& out, bool prettyPrint, SInt32 flags)
{
    if (object == nullptr)
        return;
    JsonWriteTransfer writer(flags | JsonUtilityDetail::kJsonUtilityFlags);
    TransferManagedObject(writer, object, GetScriptingObjectClass(object), nullptr);
    writer.OutputToString(out, prettyPrint ? 1 : 0);
}
