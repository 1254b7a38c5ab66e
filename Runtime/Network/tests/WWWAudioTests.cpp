/*
 * Checks how WWWAudio estimates a whole size from a request's progress and partial size, and that
 * it holds a reference to the request for as long as it lives. FixedWWW transfers nothing, so the
 * test sets both values by hand.
 */
#include <gtest/gtest.h>

#include "Runtime/Network/WWW.h"
#include "Runtime/Network/WWWAudio.h"

namespace WWWAudioTests
{
// A request whose progress and partial size the test sets.
class FixedWWW : public WWW
{
public:
    FixedWWW() : WWW(false, Hash128(), 0) {}
    const UInt8* GetData() override { return nullptr; }
    const UInt8* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return partialSize; }
    size_t GetPartialSize() override { return partialSize; }
    double GetEstimatedSecondsLeft() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetUrl() override { return "http://127.0.0.1/clip"; }
    bool CheckDataAvailable() override { return true; }
    void BlockUntilDone() override {}
    int GetKind() override { return kWWWKindPlatform; }
    bool IsDownloadDone() override { return progress >= 1.0f; }

    float progress = 0.0f;
    size_t partialSize = 0;
};

TEST(WWWAudio, EstimatesTheWholeSizeFromTheProgressAndAnswersZeroBeforeAnyProgress)
{
    FixedWWW* request = new FixedWWW;
    int clip = 0;
    // Set so that the null found at the end can only come from the adapter.
    request->SetClientPointer(&clip);
    {
        // Lives in its own block so that its destructor runs before the last checks.
        WWWAudio audio(*request);
        EXPECT_EQ(2, request->GetRefCount());
        request->partialSize = 100;
        // Progress is still 0 here, and 100 / 0 would give no usable size.
        EXPECT_EQ(0, audio.GetEstimatedSize());
        request->progress = 0.25f;
        // 100 bytes at a quarter done make 400; at 0.3 the quotient is about 333.3.
        EXPECT_EQ(400, audio.GetEstimatedSize());
        request->progress = 0.3f;
        EXPECT_EQ(333, audio.GetEstimatedSize()); // truncated
        EXPECT_EQ(100u, audio.GetPartialSize());
    }
    // The adapter detached the clip and gave its reference back.
    EXPECT_EQ(nullptr, request->GetClientPointer());
    EXPECT_EQ(1, request->GetRefCount());
    request->Release();
}
} // namespace WWWAudioTests
