#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

class JsonReadTransfer;
class JsonWriteTransfer;
struct MonoScriptCache;
struct SerializationCommandCache;

// Managed objects to and from JSON text: the serialized fields of the
// object's class, through the command lists of the JSON transfers.
namespace JsonUtility
{
// A reader over text (parsed in place: text must outlive the reader), or
// null with errorText set when the text does not parse or its root is not
// an object. Release it with DestroyReader.
JsonReadTransfer* ParseDocument(char* text, core::string& errorText, SInt32 flags);
void DestroyReader(JsonReadTransfer* reader);

// A new object of klass filled from text; null (errorText set) when the text
// is refused or no instance can be made.
ScriptingObjectPtr FromJsonNew(char* text, ScriptingClassPtr klass, core::string& errorText, SInt32 flags);
// Fills an existing object; 1 on success, 0 (errorText set, object
// untouched) when the text is refused.
int FromJsonOverwrite(char* text, ScriptingObjectPtr object, core::string& errorText, SInt32 flags);
// The object's fields as a JSON object; a null object leaves out as it was.
void ToJson(ScriptingObjectPtr object, core::string& out, bool prettyPrint, SInt32 flags);
} // namespace JsonUtility

// Writes the serialized fields of a managed object into the writer's current
// node (with the script's prebuilt list when a cache is given).
void TransferManagedObject(JsonWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                           MonoScriptCache* cache);
// Fills the serialized fields of a managed object from the reader's current
// node, the same way.
void TransferManagedObject(JsonReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                           MonoScriptCache* cache);

// Fills and registers the handler tables of transfer kinds 9 (read) and 8
// (write); run when the managed classes are set up.
void RegisterJsonHandlerTables();
// Adds the JSON lists to a script class's command cache.
void PrebuildJsonCommands(ScriptingClassPtr klass, SerializationCommandCache& cache, UInt8& errorByte);
// The JSON module's hooks: subscribe (and remove) the two above.
void JsonModuleInit();
void JsonModuleCleanup();
