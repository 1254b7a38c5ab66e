/*
 * Binds three JSON entry points of the engine and exposes them to scripts as static methods. Each
 * method passes its arguments on unchanged and adds no null check or conversion, so what happens
 * to null or malformed input is decided behind the call.
 */
#include "managed/engine/JsonUtility.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace JsonUtilityCalls
{
// The C++ signature has to agree with the managed one in the text: System.Boolean is the bool that
// selects pretty printing.
ro2ded::InternalCall<System::String*(System::Object*, bool)>
    toJson("DazazEngine.JsonUtility::ToJson(System.Object,System.Boolean)");
ro2ded::InternalCall<System::Object*(System::String*, System::Type*)>
    fromJson("DazazEngine.JsonUtility::FromJson(System.String,System.Type)");
ro2ded::InternalCall<void(System::String*, System::Object*)>
    fromJsonOverwrite("DazazEngine.JsonUtility::FromJsonOverwrite(System.String,System.Object)");
} // namespace JsonUtilityCalls

System::String* JsonUtility::ToJson(System::Object* obj, bool prettyPrint)
{
    return JsonUtilityCalls::toJson(obj, prettyPrint);
}
System::Object* JsonUtility::FromJson(System::String* json, System::Type* type)
{
    return JsonUtilityCalls::fromJson(json, type);
}
// Returns nothing; the outcome is to be read from objectToOverwrite.
void JsonUtility::FromJsonOverwrite(System::String* json, System::Object* objectToOverwrite)
{
    JsonUtilityCalls::fromJsonOverwrite(json, objectToOverwrite);
}

void JsonUtility::DefineClass(ro2ded::ClassBuilder<JsonUtility>& c)
{
    // ToJson is registered twice and the parameter lists tell the two apart; the one-argument form
    // passes false for prettyPrint.
    c.Name(kEngineAssembly, kEngineNamespace, "JsonUtility")
        .Method("ToJson", &JsonUtility::ToJson)
        .Method("ToJson", &JsonUtility::JsonUtilityToJsonCompact)
        .Method("FromJson", &JsonUtility::FromJson)
        .Method("FromJsonOverwrite", &JsonUtility::FromJsonOverwrite);
}
} // namespace DazazEngine
