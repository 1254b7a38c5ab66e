/*
 * Boils each JSON text from the SDK down to two remembered fields, the event's type and a code
 * narrowed to 0, 1 or -1, and one log line. OnSdkCallback parses, checks the shape and then
 * stores; text that fails the check is warned about and leaves both fields as they were.
 */
#include "game/Harbour/HarbourSdkEvents.h"

#include <cstdio>
#include <cstdlib>
#include <rapidjson/document.h>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void HarbourSdkEvents::OnSdkCallback(System::String* text)
{
    const std::string json = ro2ded::ToUtf8(text);
    rapidjson::Document event;
    event.Parse(json.data(), json.size());
    // The order guards each lookup: rapidjson asserts when operator[] meets a missing member. A
    // code sent as a bare number, not a string, makes the event unreadable.
    const bool readable = !event.HasParseError() && event.IsObject() && event.HasMember("type") &&
                          event["type"].IsString() && event.HasMember("code") && event["code"].IsString();
    if (!readable)
    {
        GameLog::LogWarning(
            System::String::New("Harbour Lights: an SDK event that is not {type, code, data} is ignored"));
        return;
    }
    const char* type = event["type"].GetString();
    const char* codeText = event["code"].GetString();
    char* end = nullptr;
    const long code = std::strtol(codeText, &end, 10);
    lastType = System::String::New(type);
    // The whole text must be a number: "1" is kept, while "1x" and "2" become -1.
    lastCode = (end != codeText && *end == '\0' && code >= 0 && code <= 1) ? int32_t(code) : -1;
    // Offline the channel's start-up fails (its statistics service is not
    // reached): the harbour plays without a login either way.
    char line[160];
    // The type is cut at 32 bytes so that the line fits.
    std::snprintf(line, sizeof(line), "Harbour Lights: the channel SDK answers \"%.32s\" with code %d", type,
                  int(lastCode));
    GameLog::Log(System::String::New(line));
}

void HarbourSdkEvents::DefineClass(ro2ded::ClassBuilder<HarbourSdkEvents>& c)
{
    c.Name(uitoolkit::kAssembly, "", "HarbourSdkEvents")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("lastType", &HarbourSdkEvents::lastType, ro2ded::kFieldPrivate)
        .Field("lastCode", &HarbourSdkEvents::lastCode, ro2ded::kFieldPrivate)
        .Method("OnSdkCallback", &HarbourSdkEvents::OnSdkCallback);
}
