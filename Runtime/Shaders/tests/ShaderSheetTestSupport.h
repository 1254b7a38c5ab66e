#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/support/ObjectWorld.h"

namespace shader_sheet_test
{
// Replaces the loaded player settings manager (settings, made here or null)
// with one of the given colour space (0 gamma, 1 linear; -1: none loaded).
inline void LoadColorSpaceSettings(PlayerSettings*& settings, int colorSpace)
{
    if (settings != nullptr)
    {
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        Object::Delete(settings);
        settings = nullptr;
    }
    if (colorSpace < 0)
        return;
    settings = CreateObject<PlayerSettings>();
    settings->m_ActiveColorSpace = colorSpace;
    SetManagerPtrInContext(kPlayerSettings, settings);
}

// Sheets under a loaded player settings manager of the given colour space
// (0 gamma, 1 linear; -1: no settings loaded).
class SheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
    }
    void TearDown() override { SetColorSpace(-1); }

    void SetColorSpace(int colorSpace) { LoadColorSpaceSettings(m_Settings, colorSpace); }

    static FastPropertyName Name(const char* text) { return FastPropertyName(text); }

    PlayerSettings* m_Settings = nullptr;
};
} // namespace shader_sheet_test
