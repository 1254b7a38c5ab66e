#pragma once

#include <cstdint>
#include <string>

// The system's one on-screen keyboard. Headless, it shows nothing: tests and
// the player's input feed type into it, move its selection and press done or
// cancel, and the engine reads what the user typed. Main thread only.
class UIKeyboard
{
public:
    struct Options
    {
        uint32_t keyboardType = 0;
        bool autocorrection = false;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
    };

    static UIKeyboard& sharedKeyboard();

    // The engine's side.
    void open(const std::string& text, const Options& options, const std::string& placeholder);
    const std::string& text() const { return m_Text; }
    void setText(const std::string& text);
    bool isActive() const { return m_Active; }
    void setActive(bool active);
    bool isDone() const { return m_Done; }
    bool wasCanceled() const { return m_Canceled; }
    int32_t selectionStart() const { return m_SelectionStart; }
    int32_t selectionLength() const { return m_SelectionLength; }
    bool hidesInput() const { return m_HideInput; }
    void setHidesInput(bool hide) { m_HideInput = hide; }
    const Options& options() const { return m_Options; }
    const std::string& placeholder() const { return m_Placeholder; }
    // Counts the openings, so that a closed keyboard's owner can tell it is no longer shown.
    uint32_t openings() const { return m_Openings; }

    // The user's side.
    void type(const std::string& text);
    void deleteBackward();
    void select(int32_t start, int32_t length);
    void pressDone();
    void cancel();

    // Back to a closed keyboard with no text (between tests).
    void reset();

private:
    std::string m_Text;
    std::string m_Placeholder;
    Options m_Options;
    int32_t m_SelectionStart = 0;
    int32_t m_SelectionLength = 0;
    uint32_t m_Openings = 0;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_HideInput = false;
};
