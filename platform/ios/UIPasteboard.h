#pragma once

#include <mutex>
#include <string>

// The general pasteboard: one text held by the process (there is no system
// clipboard to reach headless). Safe from any thread.
class UIPasteboard
{
public:
    static UIPasteboard& generalPasteboard();

    std::string string() const;
    void setString(const std::string& text);

private:
    mutable std::mutex m_Lock;
    std::string m_Text;
};
