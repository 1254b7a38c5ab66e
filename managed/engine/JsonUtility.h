#pragma once

#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

// Plain managed objects and script objects to and from JSON text.
namespace DazazEngine
{
struct JsonUtility : System::Object
{
    static System::String* ToJson(System::Object* obj, bool prettyPrint);
    static System::String* JsonUtilityToJsonCompact(System::Object* obj) { return ToJson(obj, false); }
    static System::Object* FromJson(System::String* json, System::Type* type);
    static void FromJsonOverwrite(System::String* json, System::Object* objectToOverwrite);

    static void DefineClass(ro2ded::ClassBuilder<JsonUtility>& c);
};
} // namespace DazazEngine
