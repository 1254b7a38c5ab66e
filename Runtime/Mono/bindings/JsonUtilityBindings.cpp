// The native side of "DazazEngine.JsonUtility": the argument and type checks
// of converting managed objects to and from JSON text; the reading and
// writing are the JSON transfers'.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace JsonUtilityBindingsDetail
{
// Engine objects other than scripts are not plain data.
bool IsEngineType(ScriptingClassPtr klass)
{
    // If the managed base class of engine objects is not loaded, nothing counts as an engine type
    // and the checks built on this let the object through.
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    if (klass == nullptr || engineObject == nullptr || !IsScriptingSubclassOf(klass, engineObject))
        return false;
    // Script classes map to the native MonoBehaviour type and are let through; an engine class
    // with any other native type is refused.
    return NativeTypeForScriptingClass(klass) != TypeOf<MonoBehaviour>();
}

ScriptingStringPtr ToJson(ScriptingObjectPtr object, bool prettyPrint)
{
    // A null object converts to an empty string, which FromJson in turn reads as null.
    if (object == nullptr)
        return NewScriptingString("");
    if (IsEngineType(GetScriptingObjectClass(object)))
        RaiseArgumentException("JsonUtility.ToJson does not support engine types.");
    core::string text(kMemTempAlloc);
    JsonUtility::ToJson(object, text, prettyPrint, 0);
    // The length is passed along, so the managed string does not depend on a terminating NUL.
    return NewScriptingStringWithLength(text.data(), text.size());
}

// The backend parses in place: a private copy of the text.
core::string JsonText(ScriptingStringPtr json)
{
    return ScriptingStringToCoreString(json);
}

ScriptingObjectPtr FromJson(ScriptingStringPtr json, ScriptingObjectPtr type)
{
    // Tested before the type, so empty text returns null even when the type is null too. It also
    // means that &text[0] below points at real text.
    if (json == nullptr || GetScriptingStringLength(json) == 0)
        return nullptr;
    if (type == nullptr)
        RaiseArgumentNullException("type");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    // Stricter than IsEngineType: scripts are refused as well, since this call would have to
    // create the instance. A type without a class is reported with an empty name.
    if (klass == nullptr || (klass->flags & (ro2ded::kClassAbstract | ro2ded::kClassInterface)) != 0 ||
        (engineObject != nullptr && IsScriptingSubclassOf(klass, engineObject)))
        RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'",
                               klass != nullptr ? GetScriptingClassName(klass) : "");
    core::string text = JsonText(json);
    core::string error;
    ScriptingObjectPtr result = JsonUtility::FromJsonNew(&text[0], klass, error, 0);
    // The message goes in as an argument of "%s", so a percent sign quoted from the JSON is not
    // taken for a format. Any error text discards the result.
    if (!error.empty())
        RaiseArgumentException("%s", error.c_str());
    return result;
}

void FromJsonOverwrite(ScriptingStringPtr json, ScriptingObjectPtr object)
{
    if (json == nullptr || GetScriptingStringLength(json) == 0)
        return;
    if (object == nullptr)
        RaiseArgumentNullException("objectToOverwrite");
    // An existing script object passes this check and can be overwritten, although FromJson will
    // not create one.
    if (IsEngineType(GetScriptingObjectClass(object)))
        RaiseArgumentException("Engine types cannot be overwritten from JSON outside of the Editor.");
    core::string text = JsonText(json);
    core::string error;
    // Failure shows in two ways, a zero return or an error text, and either one raises. With a
    // zero return alone the message is empty.
    if (JsonUtility::FromJsonOverwrite(&text[0], object, error, 0) == 0 || !error.empty())
        RaiseArgumentException("%s", error.c_str());
}

const ScriptingInternalCall kJsonUtilityCalls[] = {
    {"DazazEngine.JsonUtility::ToJson", &ToJson},
    {"DazazEngine.JsonUtility::FromJson", &FromJson},
    {"DazazEngine.JsonUtility::FromJsonOverwrite", &FromJsonOverwrite},
};
const InternalCallGroup kJsonUtilityGroup("DazazEngine.JsonUtility", kJsonUtilityCalls);
} // namespace JsonUtilityBindingsDetail
