#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace DazazEngine::CloudWebService
{
// Events are written without spaces, members in the order written.
class EventJsonWriter : public rapidjson::Writer<rapidjson::StringBuffer>
{
public:
    explicit EventJsonWriter(rapidjson::StringBuffer& buffer) : rapidjson::Writer<rapidjson::StringBuffer>(buffer) {}
};
} // namespace DazazEngine::CloudWebService
