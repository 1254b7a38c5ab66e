#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/support/ObjectWorld.h"

namespace shader_sheet_test
{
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

    void SetColorSpace(int colorSpace)
    {
        if (m_Settings != nullptr)
        {
            SetManagerPtrInContext(kPlayerSettings, nullptr);
            Object::Delete(m_Settings);
            m_Settings = nullptr;
        }
        if (colorSpace < 0)
            return;
        m_Settings = CreateObject<PlayerSettings>();
        m_Settings->m_ActiveColorSpace = colorSpace;
        SetManagerPtrInContext(kPlayerSettings, m_Settings);
    }

    static FastPropertyName Name(const char* text) { return FastPropertyName(text); }

    PlayerSettings* m_Settings = nullptr;
};
} // namespace shader_sheet_test
