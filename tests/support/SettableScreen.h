#pragma once

// A screen of the size and dots per inch a test sets, installed as the
// screen manager while alive (the one before comes back afterwards).

#include "Runtime/Graphics/Texture/ScreenManager.h"

class SettableScreen : public ScreenManager
{
public:
    SettableScreen(int width, int height, float dpi = 0.0f) : m_Width(width), m_Height(height), m_Dpi(dpi)
    {
        m_Previous = GetScreenManager();
        SetScreenManager(this);
    }
    ~SettableScreen() override { SetScreenManager(m_Previous); }

    void Set(int width, int height, float dpi)
    {
        m_Width = width;
        m_Height = height;
        m_Dpi = dpi;
    }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    float GetDPI() const override { return m_Dpi; }

private:
    int m_Width, m_Height;
    float m_Dpi;
    ScreenManager* m_Previous = nullptr;
};
