// The download request record: its header copy, and inflating its bytes on
// the thread pool behind the done flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/Platform/FileCompression.h"
#include "game/Utilities/DownloadRequest.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace download_request_tests
{
using Bytes = System::ArrayOf<uint8_t>;

// Makes a fresh managed string on each call, so a header looked up with S("X-Id") is found by its
// text and not by object identity.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// Copies the text into a managed array of exactly text.size() elements, with no terminator, so any
// reader has to go by the array's length.
Bytes* B(const std::string& text)
{
    auto* a = Bytes::New(static_cast<int32_t>(text.size()));
    std::memcpy(a->Data(), text.data(), text.size());
    return a;
}

class DownloadRequestTest : public ::testing::Test
{
protected:
    // The tests create managed strings, arrays and requests, so the runtime has to be up before
    // the first of them.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
};

TEST_F(DownloadRequestTest, HeadersAreCopiedOnceFromTheSource)
{
    // A null source gives a null map while an empty source gives an empty one, so callers must
    // handle both.
    EXPECT_EQ(ro2ded::New<DownloadRequest>(S("t"), S("http://x"), nullptr)->GetHeaders(), nullptr);
    auto* empty = ro2ded::New<System::Collections::Hashtable>();
    EXPECT_EQ(ro2ded::New<DownloadRequest>(S("t"), S("u"), empty)->GetHeaders()->get_Count(), 0);

    auto* source = ro2ded::New<System::Collections::Hashtable>();
    source->set_Item(S("Accept"), S("*/*"));
    source->set_Item(S("X-Id"), S("7"));
    auto* request = ro2ded::New<DownloadRequest>(S("t"), S("u"), source);
    DownloadRequest::HeaderMap* headers = request->GetHeaders();
    ASSERT_EQ(headers->get_Count(), 2);
    EXPECT_EQ(headers->get_Item(S("X-Id"))->ToUtf8(), "7");
    // The source changes after the first GetHeaders. The second call still returns the same map
    // object with two entries, so headers have to be complete before the map is first read.
    source->set_Item(S("Late"), S("1"));
    EXPECT_EQ(request->GetHeaders(), headers);
    EXPECT_EQ(headers->get_Count(), 2);

    auto* bad = ro2ded::New<System::Collections::Hashtable>();
    // The key is a boxed integer, not a string. Construction and GetHeaders both run inside the
    // lambda, so the cast failure is caught from either.
    bad->set_Item(ro2ded::Box(int32_t{1}), S("v"));
    EXPECT_EQ(ManagedRaiseOf([&] { ro2ded::New<DownloadRequest>(S("t"), S("u"), bad)->GetHeaders(); }).className,
              "System.InvalidCastException");
}

TEST_F(DownloadRequestTest, ProcessingInflatesOffTheMainThreadAndRunsOnce)
{
    auto* request = ro2ded::New<DownloadRequest>(DownloadRequest::DefaultTag, S("u"), nullptr);
    EXPECT_EQ(request->CountSetting, 10);
    EXPECT_EQ(request->SizeSetting, 1024);
    // A request that was never started already counts as done, so IsDone alone does not show that
    // anything was inflated.
    EXPECT_TRUE(request->IsDone());
    request->SetData(FileCompression::Compress(B("hello hello hello")));
    request->StartProcessing();
    // Until the worker is through, nothing is handed out.
    if (!request->IsDone())
    {
        EXPECT_EQ(request->GetData(), nullptr);
    }
    // Once the pool is idle the worker has ended, so the flag, data and error below no longer
    // change.
    System::Threading::ThreadPool::WaitForIdle();
    ASSERT_TRUE(request->IsDone());
    Bytes* data = request->GetData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data->Data()), data->get_Length()), "hello hello hello");
    EXPECT_EQ(request->Error, nullptr);
    // A second start raises even though the first one succeeded; a request can be processed a
    // single time.
    EXPECT_EQ(ManagedRaiseOf([&] { request->StartProcessing(); }).className, "System.InvalidOperationException");
}

TEST_F(DownloadRequestTest, DamagedBytesSetTheErrorAndStillFinish)
{
    auto* request = ro2ded::New<DownloadRequest>(S("t"), S("u"), nullptr);
    Bytes* damaged = B("not zlib at all");
    request->SetData(damaged);
    // The capture is in place before the worker starts and lasts to the end of the test.
    LogCapture quiet;
    request->StartProcessing();
    System::Threading::ThreadPool::WaitForIdle();
    ASSERT_TRUE(request->IsDone());
    EXPECT_NE(request->Error, nullptr);
    // On failure GetData hands back the very array that was set, so a caller must look at Error
    // before treating the result as inflated.
    EXPECT_EQ(request->GetData(), damaged);
}
// A small download that would inflate past the loaders' limit is refused:
// the error is set and the packed bytes stay.
TEST_F(DownloadRequestTest, BytesInflatingPastTheLimitSetTheError)
{
    auto* request = ro2ded::New<DownloadRequest>(S("t"), S("u"), nullptr);
    // The array is one byte over the limit. New managed arrays are zeroed, and such uniform
    // content packs very small, which the check below holds under 1 << 20 = 1048576 bytes.
    Bytes* packed = FileCompression::Compress(Bytes::New(static_cast<int32_t>(FileCompression::kMaxInflatedBytes + 1)));
    ASSERT_LT(packed->get_Length(), 1 << 20);
    request->SetData(packed);
    request->StartProcessing();
    System::Threading::ThreadPool::WaitForIdle();
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->Error, nullptr);
    // The wording is checked so that some other inflate failure cannot pass for the size limit.
    EXPECT_NE(std::string::npos, ro2ded::ToUtf8(request->Error->get_Message()).find("larger than"));
    EXPECT_EQ(request->GetData(), packed);
}
} // namespace download_request_tests
