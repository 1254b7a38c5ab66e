#include "Runtime/files/StreamedResource.h"

#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/log/LogMessage.h"

bool StreamedResource::PrepareRead(AsyncReadCommand& command, void* buffer) const
{
    // Offset and size come from a file: a range that wraps around would read
    // somewhere else entirely.
    if (m_Source.empty() || m_Offset + m_Size < m_Offset)
    {
        core::string message("Invalid streamed resource range in '");
        message += m_Source;
        message += "'";
        ErrorString(message.c_str());
        return false;
    }
    command.path = m_Source;
    command.offset = m_Offset;
    command.size = m_Size;
    command.buffer = buffer;
    return true;
}
