/*
 * Turns events into JSON text. SerializeEvent writes the envelope and calls the virtual
 * WriteFields for the members; overrides call the base first, so "ts" leads them.
 */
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
    // Two default entries exist from the start, so "files" has two elements even if none is filled
    // in.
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
    writer.String(path);
    writer.Key("folder");
    writer.String(folder);
    writer.Key("files");
    writer.StartArray();
    for (const FileEntry& file : files)
    {
        writer.StartObject();
        writer.Key("name");
        writer.String(file.name);
        writer.Key("result");
        writer.Int(file.result);
        writer.Key("locked");
        writer.Int(file.locked);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// Replaces whatever out held. With name "error", version 2 and prefix "a" the type is
// "a.error.v2"; a null prefix gives "error.v2", and version 0 gives plain "error" and ignores the
// prefix.
void SerializeEvent(const CloudServiceEvent& event, core::string& out, UInt32 version, const char* prefix)
{
    out.clear();
    EventJsonWriter writer(out);
    writer.StartObject();
    writer.Key("type");
    if (version == 0)
    {
        writer.String(event.name);
        event.WriteFields(writer);
    }
    else
    {
        core::string type(kMemCloudService);
        // The longest suffix, ".v4294967295", takes 13 bytes with its terminator.
        char number[16];
        std::snprintf(number, sizeof(number), ".v%u", version);
        if (prefix != nullptr)
        {
            type += prefix;
            type += ".";
        }
        type += event.name;
        type += number;
        writer.String(type);
        writer.Key("msg");
        writer.StartObject();
        event.WriteFields(writer);
        writer.EndObject();
    }
    writer.EndObject();
}
} // namespace DazazEngine::CloudWebService
