/*
 * Holds one process-wide string behind a mutex; a read returns a copy made while the lock is held.
 */
#include "platform/ios/UIPasteboard.h"

UIPasteboard& UIPasteboard::generalPasteboard()
{
    static UIPasteboard pasteboard;
    return pasteboard;
}

std::string UIPasteboard::string() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Text;
}

void UIPasteboard::setString(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Text = text;
}
