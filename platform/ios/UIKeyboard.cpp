#include "platform/ios/UIKeyboard.h"

#include <algorithm>

namespace
{
// The caret after the last character, as a freshly shown text has it.
int32_t LengthOf(const std::string& text)
{
    return static_cast<int32_t>(text.size());
}

// Bytes of the UTF-8 sequence that ends at the text's end.
size_t LastCharacterBytes(const std::string& text)
{
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80)
        ++n;
    return std::min(n, text.size());
}
} // namespace

UIKeyboard& UIKeyboard::sharedKeyboard()
{
    static UIKeyboard keyboard;
    return keyboard;
}

void UIKeyboard::open(const std::string& text, const Options& options, const std::string& placeholder)
{
    m_Text = text;
    m_Options = options;
    m_Placeholder = placeholder;
    m_SelectionStart = LengthOf(m_Text);
    m_SelectionLength = 0;
    m_Active = true;
    m_Done = false;
    m_Canceled = false;
    ++m_Openings;
}

void UIKeyboard::setText(const std::string& text)
{
    m_Text = text;
    m_SelectionStart = LengthOf(m_Text);
    m_SelectionLength = 0;
}

void UIKeyboard::setActive(bool active)
{
    m_Active = active;
}

void UIKeyboard::type(const std::string& text)
{
    if (!m_Active || m_Done)
        return;
    const size_t start = std::min(static_cast<size_t>(std::max(m_SelectionStart, 0)), m_Text.size());
    const size_t length = std::min(static_cast<size_t>(std::max(m_SelectionLength, 0)), m_Text.size() - start);
    m_Text.replace(start, length, text);
    m_SelectionStart = static_cast<int32_t>(start + text.size());
    m_SelectionLength = 0;
}

void UIKeyboard::deleteBackward()
{
    if (!m_Active || m_Done || m_Text.empty())
        return;
    if (m_SelectionLength > 0)
    {
        type("");
        return;
    }
    const size_t end = std::min(static_cast<size_t>(std::max(m_SelectionStart, 0)), m_Text.size());
    if (end == 0)
        return;
    const size_t bytes = LastCharacterBytes(m_Text.substr(0, end));
    m_Text.erase(end - bytes, bytes);
    m_SelectionStart = static_cast<int32_t>(end - bytes);
}

void UIKeyboard::select(int32_t start, int32_t length)
{
    const int32_t size = LengthOf(m_Text);
    m_SelectionStart = std::clamp(start, 0, size);
    m_SelectionLength = std::clamp(length, 0, size - m_SelectionStart);
}

void UIKeyboard::pressDone()
{
    if (!m_Active)
        return;
    m_Done = true;
    m_Active = false;
}

void UIKeyboard::cancel()
{
    if (!m_Active)
        return;
    m_Done = true;
    m_Canceled = true;
    m_Active = false;
}

void UIKeyboard::reset()
{
    *this = UIKeyboard();
}
