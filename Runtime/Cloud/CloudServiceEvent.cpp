#include "Runtime/Cloud/CloudServiceEvent.h"

#include <cstdio>

#include "Runtime/Cloud/EventJsonWriter.h"

namespace DazazEngine::CloudWebService
{
void CloudServiceEvent::WriteFields(EventJsonWriter& writer) const
{
    writer.Key("ts");
    writer.Uint64(ts);
}

DataErrorEvent::DataErrorEvent() : CloudServiceEvent("error", 1)
{
    files.resize_initialized(2);
}

void DataErrorEvent::WriteFields(EventJsonWriter& writer) const
{
    CloudServiceEvent::WriteFields(writer);
    writer.Key("name");
    writer.String("delete_failed");
    writer.Key("custom_params");
    writer.StartObject();
    writer.Key("path");
    writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
    writer.Key("folder");
    writer.String(folder.c_str(), static_cast<rapidjson::SizeType>(folder.size()));
    writer.Key("files");
    writer.StartArray();
    for (const FileEntry& file : files)
    {
        writer.StartObject();
        writer.Key("name");
        writer.String(file.name.c_str(), static_cast<rapidjson::SizeType>(file.name.size()));
        writer.Key("result");
        writer.Int(file.result);
        writer.Key("locked");
        writer.Int(file.locked);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

void SerializeEvent(const CloudServiceEvent& event, core::string& out, UInt32 version, const char* prefix)
{
    rapidjson::StringBuffer buffer;
    EventJsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("type");
    if (version == 0)
    {
        writer.String(event.name.c_str(), static_cast<rapidjson::SizeType>(event.name.size()));
        event.WriteFields(writer);
    }
    else
    {
        core::string type(kMemCloudService);
        char number[16];
        std::snprintf(number, sizeof(number), ".v%u", version);
        if (prefix != nullptr)
        {
            type += prefix;
            type += ".";
        }
        type += event.name;
        type += number;
        writer.String(type.c_str(), static_cast<rapidjson::SizeType>(type.size()));
        writer.Key("msg");
        writer.StartObject();
        event.WriteFields(writer);
        writer.EndObject();
    }
    writer.EndObject();
    out.assign(buffer.GetString(), buffer.GetSize());
}
} // namespace DazazEngine::CloudWebService
