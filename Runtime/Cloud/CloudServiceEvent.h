#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/NonCopyable.h"

namespace DazazEngine::CloudWebService
{
// The compact JSON writer events render into.
class EventJsonWriter;

// The base of every analytics event: its type name, queue flags and time.
class CloudServiceEvent : public NonCopyable
{
public:
    CloudServiceEvent(const char* name, SInt32 flags) : name(name, kMemCloudService), flags(flags) {}
    virtual ~CloudServiceEvent() {}
    // The event's own members; the base writes "ts".
    virtual void WriteFields(EventJsonWriter& writer) const;

    core::string name{kMemCloudService};
    SInt32 flags = 0;
    UInt64 ts = 0;
    core::string extra{kMemCloudService};
};

// Sent by the dispatcher when a posted session's folder cannot be deleted.
class DataErrorEvent : public CloudServiceEvent
{
public:
    struct FileEntry
    {
        core::string name{kMemCloudService};
        SInt32 result = 0;
        SInt32 locked = 0;
    };
    DataErrorEvent();
    void WriteFields(EventJsonWriter& writer) const override;

    core::string path{kMemCloudService};
    core::string folder{kMemCloudService};
    dynamic_array<FileEntry> files{kMemCloudService};
};

// One event as a compact JSON object. Version 0 puts the members beside
// "type"; any other version names the type with the version (and prefix) and
// nests the members in "msg".
void SerializeEvent(const CloudServiceEvent& event, core::string& out, UInt32 version, const char* prefix);
} // namespace DazazEngine::CloudWebService
