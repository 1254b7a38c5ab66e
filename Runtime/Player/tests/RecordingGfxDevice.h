/*
 * The overrides append text entries to one list, so a test can check the order of different
 * operations as well as their number. Arguments become part of the entry, and the state queries
 * answer from public fields instead of being recorded.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"

// A device that writes the frame operations the player calls into a list,
// and whose frame state the test chooses.
class RecordingGfxDevice : public FakeGfxDevice
{
public:
    void BeginFrame() override
    {
        calls.push_back("BeginFrame");
        // The base version is not called, so the flag has to be kept here.
        m_InsideFrame = true;
    }
    void EndFrame() override
    {
        calls.push_back("EndFrame");
        m_InsideFrame = false;
    }
    void PresentFrame() override { calls.push_back("PresentFrame"); }
    void SetInvertProjectionMatrix(bool invert) override
    {
        calls.push_back(invert ? "InvertProjection:1" : "InvertProjection:0");
        // This one is also passed on to the base class, unlike the other overrides here.
        FakeGfxDevice::SetInvertProjectionMatrix(invert);
    }
    int SetActiveDisplay(int display) override
    {
        calls.push_back("SetActiveDisplay:" + std::to_string(display));
        // The result is 0 whatever display was asked for; SetActiveDisplay(2) only leaves
        // "SetActiveDisplay:2" in the list.
        return 0;
    }
    void SetSRGBWrite(bool enable) override
    {
        calls.push_back(enable ? "SRGBWrite:1" : "SRGBWrite:0");
        sRGBWrite = enable;
    }
    bool GetSRGBWrite() override { return sRGBWrite; }
    void SyncAllAsyncWrites() override { calls.push_back("SyncAllAsyncWrites"); }
    void SetStereoTarget(int eye) override { calls.push_back("SetStereoTarget:" + std::to_string(eye)); }
    void FinishRendering() override { calls.push_back("FinishRendering"); }
    bool IsValidState() override { return validState; }
    bool IsValidFrameState() override { return validFrameState; }
    bool HandleInvalidState() override
    {
        ++handleInvalidStateCalls;
        // The frame state can recover even when the returned result is false, as the two fields
        // are independent.
        if (handleRestoresFrameState)
            validFrameState = true;
        return handleInvalidStateResult;
    }

    // The calls whose name starts with prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix = std::string()) const
    {
        std::vector<std::string> selected;
        // An empty prefix selects everything, and "SRGBWrite" selects both "SRGBWrite:0" and
        // "SRGBWrite:1".
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                selected.push_back(call);
        return selected;
    }
    // Compares whole entries, so Count("SRGBWrite") is 0 where Count("SRGBWrite:1") may not be.
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : calls)
            count += call == name ? 1 : 0;
        return count;
    }

    std::vector<std::string> calls;
    bool sRGBWrite = false;
    bool validState = true;
    bool validFrameState = true;
    bool handleInvalidStateResult = true;
    bool handleRestoresFrameState = false;
    int handleInvalidStateCalls = 0;
};
