// The multipart form upload against a loopback server: the exact body, the
// results and the completion event.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Utilities/FormUploader.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/tests/TestText.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace form_upload_tests
{
using System::String;

using utilities_test_text::U;

// Makes a new stream for each use. BuildBody closes the content it is given, so one stream cannot
// serve for two bodies.
System::IO::MemoryStream* Stream(const std::string& text)
{
    return StreamUtil::FromText(String::New(text));
}

// Takes the whole buffer by its length, wherever the stream's position stands, so zero bytes are
// kept and nothing already read is lost.
std::string Bytes(System::IO::MemoryStream* stream)
{
    return std::string(reinterpret_cast<const char*>(stream->Data()), static_cast<size_t>(stream->get_Length()));
}

// The handlers are plain functions with no state of their own, so what they saw is kept here.
// SetUp resets both values, and tests that upload in a loop reset the count each round.
int g_Completions = 0;
int g_LastStatus = 0;
void CountCompletion(System::Object*, UploadResult* result)
{
    ++g_Completions;
    g_LastStatus = result->statusCode;
}
// Records the call before raising, so the test can still see that the handler ran and with which
// status.
void ThrowingCompletion(System::Object*, UploadResult* result)
{
    ++g_Completions;
    g_LastStatus = result->statusCode;
    ro2ded::RaiseInvalidOperationException("handler failed");
}

// Points the static upload URL at a loopback server and puts it back afterwards. GoogleTest builds
// a new fixture for each test, so each has its own server and request list.
class FormUploadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
    void SetUp() override
    {
        g_Completions = 0;
        g_LastStatus = 0;
        // Defaults are filled in before the URL is saved, so TearDown restores the configured
        // value and not an unset one.
        UploadConfig::EnsureDefaults();
        m_SavedUrl = UploadConfig::uploadUrl;
    }
    // The URL is static; left alone, it would send later uploads to the port of a server that is
    // gone.
    void TearDown() override { UploadConfig::uploadUrl = m_SavedUrl; }
    void UploadTo(const std::string& url) { UploadConfig::uploadUrl = String::New(url); }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(m_Server.Port()) + path; }

    LoopbackHttpServer m_Server;
    String* m_SavedUrl = nullptr;
};

TEST_F(FormUploadTest, BodyIsByteExactWithLineFeedsAndFieldsInFormOrder)
{
    struct Case
    {
        // 0 sends no checksum and 1 sends it as the crc32 field, between the key and the extra
        // parameters.
        int32_t checkCrc;
        bool params;
        const char* content;
        const char* expected;
    };
    // Each part opens with a line feed and the boundary, and the file part comes last. With empty
    // content three line feeds stand before the closing boundary: two end the part's headers and
    // one opens the boundary line.
    const Case cases[] = {
        {0, false, "abc",
         "\n--B\nContent-Disposition: form-data; name=\"token\"\n\nT"
         "\n--B\nContent-Disposition: form-data; name=\"key\"\n\nK"
         "\n--B\nContent-Disposition: form-data; name=\"file\"; filename=\"f.amr\"\n"
         "Content-Type: application/octet-stream\n\nabc\n--B--\n"},
        {1, true, "",
         "\n--B\nContent-Disposition: form-data; name=\"token\"\n\nT"
         "\n--B\nContent-Disposition: form-data; name=\"key\"\n\nK"
         "\n--B\nContent-Disposition: form-data; name=\"crc32\"\n\n123"
         "\n--B\nContent-Disposition: form-data; name=\"x:a\"\n\n1"
         "\n--B\nContent-Disposition: form-data; name=\"file\"; filename=\"f.amr\"\n"
         "Content-Type: application/octet-stream\n\n\n--B--\n"},
        // checkCrc 2 keeps the checksum with the record but does not send it.
        {2, false, "z",
         "\n--B\nContent-Disposition: form-data; name=\"token\"\n\nT"
         "\n--B\nContent-Disposition: form-data; name=\"key\"\n\nK"
         "\n--B\nContent-Disposition: form-data; name=\"file\"; filename=\"f.amr\"\n"
         "Content-Type: application/octet-stream\n\nz\n--B--\n"},
    };
    for (const Case& c : cases)
    {
        auto* extra = ro2ded::New<PutExtra>();
        extra->checkCrc = c.checkCrc;
        // The checksum is set in every case, so checkCrc alone decides whether it appears in the
        // body.
        extra->crc32 = 123;
        if (c.params)
        {
            extra->params = ro2ded::New<UploadParams>();
            extra->params->Add(String::New("x:a"), String::New("1"));
        }
        UploadForm* form = FormUploader::BuildForm(String::New("T"), String::New("K"), extra);
        auto* content = Stream(c.content);
        EXPECT_EQ(Bytes(MultipartRequest::BuildBody(content, String::New("f.amr"), form, String::New("B"))),
                  c.expected);
        // BuildBody closes the content stream itself, so a caller must not read from it
        // afterwards.
        EXPECT_TRUE(content->m_closed);
    }
    // A quote or line end in a file name cannot end its header parameter.
    UploadForm* form = FormUploader::BuildForm(String::New("T"), String::New("K"), nullptr);
    // The quote becomes %22 and the line feed %0A, so the name stays within its quotes on one
    // header line.
    std::string body = Bytes(MultipartRequest::BuildBody(Stream(""), String::New("a\"\nb"), form, String::New("B")));
    EXPECT_NE(body.find("filename=\"a%22%0Ab\""), std::string::npos) << body;
    EXPECT_EQ(U(MultipartRequest::ContentTypeFor(String::New("B"))), "multipart/form-data; boundary=B");
    // The generated boundary differs from call to call, so only its length is checked: the prefix
    // and 36 more characters.
    std::string boundary = U(MultipartRequest::CreateBoundary());
    EXPECT_EQ(boundary.size(), std::string("----UploadBoundary").size() + 36);
}

TEST_F(FormUploadTest, UploadSendsTheBodyTheServerReceivesAndReportsOnce)
{
    struct Case
    {
        int status;
        bool ok;
    };
    // A server error is still an answer: the 500 round gets its status, text and single report
    // just like the 200 round, and only IsOk differs.
    for (const Case& c : {Case{200, true}, Case{500, false}})
    {
        LoopbackHttpReply reply;
        reply.status = c.status;
        // The reply starts with a UTF-8 byte-order mark, which must be missing from the result's
        // text.
        reply.body = "\xEF\xBB\xBF{\"key\":\"K\"}";
        // Routing the same path again replaces the reply for this round.
        m_Server.Route("/upload", reply);
        UploadTo(Url("/upload?sig=1"));
        g_Completions = 0;
        auto* uploader = ro2ded::New<FormUploader>();
        uploader->add_completed(UploadCompletedHandler::Create(&CountCompletion));
        // The upload takes a null extra; no checksum or parameters are then sent.
        UploadResult* result = uploader->UploadStream(String::New("T"), String::New("K"), Stream("voice"), nullptr);
        EXPECT_EQ(result->statusCode, c.status);
        EXPECT_EQ(result->IsOk(), c.ok);
        EXPECT_EQ(U(result->text), "{\"key\":\"K\"}");
        EXPECT_EQ(g_Completions, 1);
        EXPECT_EQ(g_LastStatus, c.status);

        // The server keeps the requests of both rounds, so the latest one is at the back.
        LoopbackHttpRequest request = m_Server.Requests().back();
        EXPECT_EQ(request.method, "POST");
        // The query reaches the server although the route is registered by the path alone.
        EXPECT_EQ(request.target, "/upload?sig=1");
        std::string type = request.Header("Content-Type");
        const std::string prefix = "multipart/form-data; boundary=";
        // Stops the test on a wrong prefix, since substr throws when the header is shorter than
        // that prefix.
        ASSERT_EQ(type.compare(0, prefix.size(), prefix), 0) << type;
        std::string boundary = type.substr(prefix.size());
        UploadForm* form = FormUploader::BuildForm(String::New("T"), String::New("K"), nullptr);
        // The boundary is made during the upload, so the expected body is rebuilt with the one
        // read from the request's header. The file part is named after the key "K".
        EXPECT_EQ(request.body,
                  Bytes(MultipartRequest::BuildBody(Stream("voice"), String::New("K"), form, String::New(boundary))));
        EXPECT_EQ(request.Header("User-Agent"), U(UploadConfig::userAgent));
    }
}

// A recorded file goes up as the form's file part named by its path as
// given, with no key field; a handler taken off hears nothing.
TEST_F(FormUploadTest, AFileUploadWithoutAKeySendsTheFileAndARemovedHandlerHearsNothing)
{
    TempFolder folder;
    const std::string path = folder.path() + "/voice.amr";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // upload opens it. Binary mode keeps the bytes as written.
    std::ofstream(path, std::ios::binary) << "#!AMR\n\x3c\x01";
    LoopbackHttpReply reply;
    reply.body = "{\"key\":\"voice.amr\"}";
    m_Server.Route("/upload", reply);
    UploadTo(Url("/upload"));
    auto* uploader = ro2ded::New<FormUploader>();
    // The same delegate object is used to add and to remove the handler.
    UploadCompletedHandler* handler = UploadCompletedHandler::Create(&CountCompletion);
    uploader->add_completed(handler);
    uploader->remove_completed(handler);
    UploadResult* result = uploader->UploadFileWithoutKey(String::New("T"), String::New(path), nullptr);
    EXPECT_TRUE(result->IsOk());
    EXPECT_EQ(0, g_Completions);
    const LoopbackHttpRequest request = m_Server.Requests().back();
    const std::string type = request.Header("Content-Type");
    // 9 is the length of "boundary=", so the substring starts right after the equals sign.
    const std::string boundary = type.substr(type.find("boundary=") + 9);
    UploadForm* form = FormUploader::BuildForm(String::New("T"), String::Empty(), nullptr);
    System::ArrayOf<uint8_t>* bytes = System::IO::File::ReadAllBytes(String::New(path));
    // Here the file name is the full path as given, unlike the body built from a file further
    // down.
    EXPECT_EQ(request.body, Bytes(MultipartRequest::BuildBody(StreamUtil::FromBytes(bytes, bytes->get_Length()),
                                                              String::New(path), form, String::New(boundary))));
    // The body from a file names it without its folders.
    const std::string named =
        Bytes(MultipartRequest::BuildBodyFromFile(String::New(path), form, String::New(boundary)));
    EXPECT_NE(std::string::npos, named.find("filename=\"voice.amr\""));
    EXPECT_EQ(std::string::npos, named.find(folder.path()));
}

// The reply's text follows its byte-order mark, as a text reader reads it.
TEST_F(FormUploadTest, TheReplyTextFollowsItsByteOrderMark)
{
    // Pairs the raw reply bytes with the text expected from them. Bodies with zero bytes carry an
    // explicit length, because a string built from a plain literal would end at the first zero.
    const struct
    {
        std::string body;
        std::string text;
    } cases[] = {
        {"plain", "plain"},
        {"\xEF\xBB\xBFok", "ok"},
        {std::string("\xFF\xFEo\0k\0", 6), "ok"},
        {std::string("\xFE\xFF\0o\0k", 6), "ok"},
        {std::string("\xFF\xFE\0\0o\0\0\0", 8), "o"},
        {std::string("\0\0\xFE\xFF\0\x01\xF6\x00", 8), "\xF0\x9F\x98\x80"},
    };
    // Two of the bodies open with the same bytes FF FE, and only the two zero bytes after them
    // tell the longer mark from the shorter. The longer mark therefore has to be tried first.
    for (const auto& c : cases)
    {
        LoopbackHttpReply reply;
        reply.body = c.body;
        m_Server.Route("/bom", reply);
        // Posts the form directly without an uploader, so no completion handler is involved.
        HttpResult* result = MultipartRequest::PostStream(
            String::New(Url("/bom")), FormUploader::BuildForm(String::New("T"), String::New("K"), nullptr),
            Stream("voice"));
        EXPECT_EQ(200, result->statusCode);
        EXPECT_EQ(c.text, U(result->text));
    }
}

// The handler's own failure reaches the caller; the upload is not reported
// a second time as failed.
TEST_F(FormUploadTest, AThrowingHandlerIsCalledOnce)
{
    m_Server.Route("/upload", "ok");
    UploadTo(Url("/upload"));
    auto* uploader = ro2ded::New<FormUploader>();
    uploader->add_completed(UploadCompletedHandler::Create(&ThrowingCompletion));
    EXPECT_THROW(uploader->UploadStream(String::New("T"), String::New("K"), Stream("v"), nullptr),
                 ro2ded::ManagedException);
    EXPECT_EQ(g_Completions, 1);
    // The one report carries the server's own 200, so the handler ran after a finished upload and
    // its failure did not turn the result into a 400.
    EXPECT_EQ(g_LastStatus, 200);
}

// A refused connection is status 400 with the exception, reported once; the
// signed query of the URL stays out of the log.
TEST_F(FormUploadTest, UnreachableHostGives400OnceAndLogsNoQuery)
{
    int port = 0;
    {
        // Starting a server and stopping it again yields a local port on which nothing listens.
        // The port is read before the stop.
        LoopbackHttpServer closed;
        port = closed.Port();
        closed.Stop();
    }
    UploadTo("http://127.0.0.1:" + std::to_string(port) + "/upload?token=SECRET-TOKEN");
    // The capture has to exist before the upload, or the lines about the failure would be missed.
    LogCapture log;
    auto* uploader = ro2ded::New<FormUploader>();
    uploader->add_completed(UploadCompletedHandler::Create(&CountCompletion));
    UploadResult* result = uploader->UploadStream(String::New("T"), String::New("K"), Stream("v"), nullptr);
    EXPECT_EQ(result->statusCode, 400);
    EXPECT_NE(result->exception, nullptr);
    EXPECT_EQ(g_Completions, 1);
    std::string logged = log.ConsoleText();
    // Console text and captured messages are joined, so the query would be found in either of
    // them.
    for (const auto& message : log.messages)
        logged += message.text;
    // The path must be present; without this check an empty log would satisfy the one after it.
    EXPECT_NE(logged.find("/upload"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("SECRET"), std::string::npos) << logged;
}

// The scripted time, set back to 0 before each stalled upload so that both rounds see the same
// readings.
double g_WatchNow = 0.0;
// Each look of the transfer's watch is five scripted seconds on.
double SteppingWatchClock()
{
    // Returns the time after stepping, so successive looks read 5, 10, 15 and so on. The bound of
    // 15 s is passed within a few looks, without real waiting.
    return g_WatchNow += 5.0;
}

// A server that never answers, or answers its head and then nothing, ends
// the upload with the loader's stall bound: status 400 once, with a line.
TEST_F(FormUploadTest, AStalledServerEndsTheUploadWithTheLoadersBound)
{
    LoopbackHttpReply silent;
    silent.silent = true;
    LoopbackHttpReply headersOnly;
    headersOnly.body = std::string(100, 'h');
    headersOnly.stall = true;
    for (const LoopbackHttpReply& reply : {silent, headersOnly})
    {
        SCOPED_TRACE(reply.silent ? "silent" : "headers only");
        // Each round has its own server, stopped at the end, so a connection left hanging does not
        // reach into the next round.
        LoopbackHttpServer server;
        server.Route("/upload", reply);
        UploadTo(server.Url("/upload"));
        g_Completions = 0;
        g_WatchNow = 0.0;
        // The clock is a static hook, so it is set just before the upload and taken out right
        // after it. That happens before the assertions, one of which can leave the test early and
        // would keep the scripted clock in place for later tests.
        TransferWatch::clockSeconds = &SteppingWatchClock;
        LogCapture log;
        auto* uploader = ro2ded::New<FormUploader>();
        uploader->add_completed(UploadCompletedHandler::Create(&CountCompletion));
        UploadResult* result = uploader->UploadStream(String::New("T"), String::New("K"), Stream("v"), nullptr);
        TransferWatch::clockSeconds = nullptr;
        EXPECT_EQ(result->statusCode, 400);
        ASSERT_NE(result->exception, nullptr);
        // The stall reaches the caller as an exception object in the result, not as a raise.
        EXPECT_EQ(U(result->exception->get_Message()), "given up: no data for 15 s");
        EXPECT_EQ(g_Completions, 1);
        std::string logged;
        for (const auto& message : log.messages)
            logged += message.text;
        // The same reason has to appear in the log, after the word "failed:".
        EXPECT_NE(logged.find("failed: given up: no data for 15 s"), std::string::npos) << logged;
        server.Stop();
    }
}

// Input that cannot be read raises to the caller, unlike a refused connection, which comes back as
// status 400. No report is made and no request goes out.
TEST_F(FormUploadTest, MissingFileAndUnreadableStreamRaiseBeforeSending)
{
    UploadTo(Url("/upload"));
    auto* uploader = ro2ded::New<FormUploader>();
    uploader->add_completed(UploadCompletedHandler::Create(&CountCompletion));
    EXPECT_THROW(uploader->UploadFile(String::New("T"), String::New("K"), String::New("/nonexistent/f"), nullptr),
                 ro2ded::ManagedException);
    auto* closed = Stream("v");
    // A closed stream stands for one that cannot be read.
    closed->Close();
    EXPECT_THROW(uploader->UploadStream(String::New("T"), String::New("K"), closed, nullptr), ro2ded::ManagedException);
    EXPECT_EQ(g_Completions, 0);
    EXPECT_TRUE(m_Server.Requests().empty());
}

TEST_F(FormUploadTest, CopyExactKeepsThePositionAndRefusesAShortSource)
{
    auto* source = Stream("abcdef");
    auto* destination = ro2ded::New<System::IO::MemoryStream>();
    // The destination comes first. Four of the six bytes are copied, and the source's position is
    // back at 0 afterwards.
    StreamUtil::CopyExact(destination, source, 4);
    EXPECT_EQ(Bytes(destination), "abcd");
    EXPECT_EQ(source->get_Position(), 0);
    // Asking for 7 bytes from a source of 6 raises instead of giving a short copy.
    EXPECT_THROW(StreamUtil::CopyExact(ro2ded::New<System::IO::MemoryStream>(), source, 7), ro2ded::ManagedException);
    auto* bytes = System::ArrayOf<uint8_t>::New(5);
    // The length may be less than the array: 3 of 5 bytes make a stream of 3, while 6 of 5 raises.
    EXPECT_EQ(StreamUtil::FromBytes(bytes, 3)->get_Length(), 3);
    EXPECT_THROW(StreamUtil::FromBytes(bytes, 6), ro2ded::ManagedException);
}
// Joins the console text and the captured messages, so one search covers both.
std::string Logged(const LogCapture& log)
{
    std::string logged = log.ConsoleText();
    for (const auto& message : log.messages)
        logged += message.text;
    return logged;
}

// The token client's plain calls: the token travels in its header, the body
// is exactly the length asked for, and the log holds neither the token nor
// the URL's query.
TEST_F(FormUploadTest, TokenClientCallsCarryTheTokenAndExactlyTheBodyAskedFor)
{
    LoopbackHttpReply reply;
    reply.status = 201;
    // The literal is split because a hex escape takes in all hex digits that follow it, and the
    // "d" of "done" would become part of the last byte.
    reply.body = "\xEF\xBB\xBF"
                 "done";
    m_Server.Route("/call", reply);
    auto* client = ro2ded::New<UploadTokenAuthorizer>(String::New("TOKEN-1"));
    LogCapture log;

    HttpResult* plain = client->Call(String::New(Url("/call?sig=SECRET-SIG")));
    EXPECT_EQ(plain->statusCode, 201);
    EXPECT_EQ(U(plain->text), "done");
    ASSERT_EQ(m_Server.RequestCount(), 1);
    LoopbackHttpRequest first = m_Server.Requests()[0];
    EXPECT_EQ(first.method, "POST");
    // The server gets the query in full; leaving it out applies to the log alone.
    EXPECT_EQ(first.target, "/call?sig=SECRET-SIG");
    EXPECT_EQ(first.Header("Authorization"), "UploadToken TOKEN-1");
    EXPECT_EQ(first.Header("User-Agent"), U(UploadConfig::userAgent));
    // A call without a body is still a POST, with nothing in it.
    EXPECT_EQ(first.body, "");

    auto* body = Stream("abcdef");
    // Reading starts at the stream's current position: from 1, three bytes of "abcdef" are "bcd".
    // The position is back at 1 after the call.
    body->set_Position(1);
    HttpResult* sent = client->CallWithBody(String::New(Url("/call")), String::New("application/x-test"), body, 3);
    EXPECT_EQ(sent->statusCode, 201);
    EXPECT_EQ(body->get_Position(), 1);
    // The count is asserted first, so indexing the second request cannot run past the list.
    ASSERT_EQ(m_Server.RequestCount(), 2);
    LoopbackHttpRequest second = m_Server.Requests()[1];
    EXPECT_EQ(second.body, "bcd");
    EXPECT_EQ(second.Header("Content-Type"), "application/x-test");
    EXPECT_EQ(second.Header("Authorization"), "UploadToken TOKEN-1");

    std::string logged = Logged(log);
    // Finding the path shows that the calls were logged at all, which gives the two absence checks
    // their meaning.
    EXPECT_NE(logged.find("/call"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("SECRET"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("TOKEN-1"), std::string::npos) << logged;
}

// Every failure is status 400 with the exception and nothing is sent; no
// call throws.
TEST_F(FormUploadTest, TokenClientFailuresAreStatus400AndSendNothing)
{
    // The route exists, so a request that did go out would be answered and counted, and the final
    // count of 0 would fail.
    m_Server.Route("/call", "ok");
    int closedPort = 0;
    {
        // The port is taken from a server that is stopped again, so connecting to it is refused.
        LoopbackHttpServer closed;
        closedPort = closed.Port();
        closed.Stop();
    }
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort) + "/call";
    struct Case
    {
        const char* what;
        const char* token;
        std::string url;
        const char* body;
        int64_t length;
        // The default lets a row leave out the content type; only the row about its line end sets
        // one.
        const char* contentType = "text/plain";
    };
    // Each row spoils one input and keeps the others usable. The short body offers 2 bytes for a
    // length of 3, and the null body is refused even though its length is 0. A line end in a
    // header value would start a header line of its own.
    const Case cases[] = {
        {"short body", "T", Url("/call"), "ab", 3},
        {"negative length", "T", Url("/call"), "ab", -1},
        {"null body", "T", Url("/call"), nullptr, 0},
        {"local file", "T", "file:///etc/hostname", "ab", 2},
        {"no scheme", "T", "127.0.0.1/call", "ab", 2},
        {"line end in the token", "T\r\nX-Injected: 1", Url("/call"), "ab", 2},
        {"line end in the content type", "T", Url("/call"), "ab", 2, "text/plain\r\nX-Injected: 1"},
        {"unreachable host", "T", unreachable, "ab", 2},
    };
    for (const Case& c : cases)
    {
        auto* client = ro2ded::New<UploadTokenAuthorizer>(String::New(c.token));
        HttpResult* result = nullptr;
        EXPECT_NO_THROW(result = client->CallWithBody(String::New(c.url), String::New(c.contentType),
                                                      c.body != nullptr ? Stream(c.body) : nullptr, c.length))
            << c.what;
        // Result stays null if the call threw, so the loop stops here before reading its status.
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->statusCode, 400) << c.what;
        EXPECT_NE(result->exception, nullptr) << c.what;
    }
    auto* client = ro2ded::New<UploadTokenAuthorizer>(String::New("T"));
    // A null URL also comes back as status 400 and not as a raise.
    EXPECT_EQ(client->Call(nullptr)->statusCode, 400);
    EXPECT_EQ(client->Call(String::New("file:///etc/hostname"))->statusCode, 400);
    // A user agent set by a script with a line end sends nothing either.
    UploadConfig::EnsureDefaults();
    // The user agent is static and used by the token client and the form post alike, so it is
    // saved here and put back after both have been tried.
    String* agent = UploadConfig::userAgent;
    UploadConfig::userAgent = String::New("Game/1\r\nX-Injected: 1");
    EXPECT_EQ(client->Call(String::New(Url("/call")))->statusCode, 400);
    HttpResult* posted = nullptr;
    // The form post handles the bad header as the token client does: it returns a 400 result and
    // does not raise.
    EXPECT_NO_THROW(posted = MultipartRequest::PostStream(
                        String::New(Url("/call")), FormUploader::BuildForm(String::New("T"), String::New("K"), nullptr),
                        Stream("ab")));
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->statusCode, 400);
    UploadConfig::userAgent = agent;
    // This count covers the whole test: the table's rows, the null and file URLs, and both sends
    // with the changed user agent.
    EXPECT_EQ(m_Server.RequestCount(), 0);
    // Apply raises on null, whereas the calls above turn their failures into results.
    EXPECT_THROW(client->Apply(nullptr), ro2ded::ManagedException);
}
} // namespace form_upload_tests
