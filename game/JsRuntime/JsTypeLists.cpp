#include <string>

#include "game/GameLog/GameLog.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsonText/JsonTextUtility.h"
#include "platform/ro2ded/ManagedException.h"

namespace js_type_lists
{
void LogError(const std::string& text)
{
    GameLog::LogError(System::String::New(text));
}

// The list file's text parsed; false (logged) when it cannot be read or is
// not JSON. Empty text or the JSON null leaves the document null.
bool ReadDocument(const char* file, rapidjson::Document& document)
{
    System::ArrayOf<uint8_t>* bytes =
        JsRuntime::ReadScriptBytes(System::String::New(JsScriptPaths::ScriptRoot() + "/" + file));
    if (bytes == nullptr)
    {
        LogError(std::string("JsTypeInfo: the type list ") + file + " cannot be read");
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
    document.SetNull();
    if (text.empty())
        return true;
    try
    {
        JsonTextUtility::Parse(System::String::New(text), document);
    }
    catch (const ro2ded::ManagedException& e)
    {
        LogError(std::string("JsTypeInfo: the type list ") + file + " is not JSON: " + e.what());
        return false;
    }
    return true;
}
} // namespace js_type_lists

bool JsTypeInfo::LoadTypeLists()
{
    excludedTypeNames().clear();
    rapidjson::Document excluded;
    if (!js_type_lists::ReadDocument(kExcludedTypesFile, excluded))
        return false;
    if (excluded.IsNull())
        js_type_lists::LogError("JsTypeInfo: the excluded-type list is empty");
    else if (!excluded.IsArray())
    {
        js_type_lists::LogError("JsTypeInfo: the excluded-type list is not a list of names");
        return false;
    }
    else
        for (const auto& name : excluded.GetArray())
        {
            if (!name.IsString())
            {
                js_type_lists::LogError("JsTypeInfo: the excluded-type list holds a value that is not a name");
                return false;
            }
            excludedTypeNames().insert(name.GetString());
        }
    GameLog::Log(System::String::New("JsTypeInfo: excluded types " + std::to_string(excludedTypeNames().size())));

    scriptClassMap().clear();
    rapidjson::Document map;
    if (!js_type_lists::ReadDocument(kScriptClassMapFile, map))
        return false;
    if (map.IsNull())
        js_type_lists::LogError("JsTypeInfo: the script-class map is empty");
    else if (!map.IsObject())
    {
        js_type_lists::LogError("JsTypeInfo: the script-class map is not a map of names");
        return false;
    }
    else
        for (const auto& member : map.GetObject())
        {
            if (!member.value.IsString() && !member.value.IsNull())
            {
                js_type_lists::LogError("JsTypeInfo: the script-class map holds a value that is not a name");
                return false;
            }
            scriptClassMap()[member.name.GetString()] =
                member.value.IsNull() ? std::nullopt : std::optional<std::string>(member.value.GetString());
        }
    GameLog::Log(System::String::New("JsTypeInfo: script classes " + std::to_string(scriptClassMap().size())));
    return true;
}

std::unordered_set<std::string>& JsTypeInfo::excludedTypeNames()
{
    static auto* set = new std::unordered_set<std::string>();
    return *set;
}

std::unordered_map<std::string, std::optional<std::string>>& JsTypeInfo::scriptClassMap()
{
    static auto* map = new std::unordered_map<std::string, std::optional<std::string>>();
    return *map;
}
