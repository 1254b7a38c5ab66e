#pragma once

// Scripts running frames over the managed engine and UI assemblies and a
// test's own, with the input and time managers in the context and the
// platform's touch layer cleared: what tests of touches reaching script
// components need. The test executable links the input module and the ios
// stand-in.

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/threads/Thread.h"
#include "platform/ios/iPhoneInput.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

class ScriptFramesWorld
{
public:
    // For a fixture whose object world is started already.
    void Start(const char* testAssembly)
    {
        Thread::SetCurrentThreadAsMain();
        scripts.StartScripting();
        dynamic_array<core::string> names(kMemScriptManager);
        for (const char* name : {"DazazEngine.dll", "DazazEngine.UI.dll", testAssembly})
            names.push_back(core::string(name));
        scripts.m_Manager->SetAssemblyNames(names);
        {
            LogCapture quiet;
            scripts.m_Manager->AwakeAfterLoad();
        }
        scripts.m_Manager->RebuildNativeTypeTables();
        input = CreateObject<InputManager>();
        input->Reset();
        time = CreateObject<TimeManager>();
        time->Reset();
        SetManagerPtrInContext(kInputManager, input);
        SetManagerPtrInContext(kTimeManager, time);
        iPhoneInput::Reset();
    }

    void Stop()
    {
        iPhoneInput::Reset();
        SetManagerPtrInContext(kInputManager, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(input);
        Object::Delete(time);
        input = nullptr;
        time = nullptr;
        scripts.StopScripting();
    }

    ScriptWorld scripts;
    InputManager* input = nullptr;
    TimeManager* time = nullptr;
};
