#pragma once

// The effects' scene on the Mesa context: the camera scene of the test
// support library over this executable's runtime, with the blur shader of the
// sample project listed by name. Draw calls are recorded as they reach the
// engine (EffectsTestEnvironment.cpp installs the recorders).

#include <gtest/gtest.h>

#include "tests/support/DrawCallRecorder.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptWorld.h"

inline constexpr char kEffectsTestsRuntime[] = "gameeffects_tests";

template <int Size> class EffectsOnMesaTest : public MesaCameraSceneTest<Size>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime(kEffectsTestsRuntime)); }
    void SetUp() override
    {
        MesaCameraSceneTest<Size>::SetUp();
        DrawCallRecorder::Clear();
    }
    // The blur and the engine's copy, which plain blits draw with.
    void AddBlurShader()
    {
        this->CompiledShader(this->SampleFileText("Shaders/GameBlur.shader", DAZAZ_SAMPLE_FOLDER), "GameBlur.shader");
        this->CompiledShader(this->SampleFileText("Shaders/BlitCopy.shader", DAZAZ_SAMPLE_FOLDER), "BlitCopy.shader");
    }
};
