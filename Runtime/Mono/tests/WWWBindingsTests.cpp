#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Runtime/AssetBundles/AssetBundleServices.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Network/WWW.h"
#include "Runtime/Network/WWWAudio.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/core/modules/IAudio.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WWW.h"
#include "managed/engine/WebForm.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ManagedRaise.h"

namespace www_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::WWW;

// Shared helpers: making requests and header arrays, polling with a time limit, and turning
// managed bytes into text that a failed check can print.
class WWWBindingsTest : public ScriptBehaviourTest
{
protected:
    // The typed parameters select the constructor that takes raw post data and a flat array of
    // header names and values. With both left null the request is a plain GET.
    static WWW* Open(const std::string& url, System::ArrayOf<uint8_t>* postData = nullptr,
                     System::ArrayOf<System::String*>* headers = nullptr)
    {
        return ro2ded::New<WWW>(System::String::New(url.c_str()), postData, headers);
    }

    // Builds the flat name, value, name, value array that the request expects. Nothing here
    // demands an even count, which lets a test pass a last name without a value.
    static System::ArrayOf<System::String*>* Strings(std::initializer_list<const char*> texts)
    {
        auto* array = System::ArrayOf<System::String*>::New(static_cast<int32_t>(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            (*array)[i++] = System::String::New(text);
        return array;
    }

    // Polls once a millisecond for about ten seconds and returns false on timeout, so callers wrap
    // it in ASSERT_TRUE. The condition is tested before the clock, so one that already holds
    // returns without sleeping. No frame runs in here: a condition that needs Frame() to become
    // true would time out.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        // The steady clock keeps the limit right when the system time is changed during a run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A null array reads as "<null>" and an empty one as "", so a failed comparison tells the two
    // apart. Zero bytes are kept, since the text grows byte by byte.
    static std::string Text(System::ArrayOf<uint8_t>* bytes)
    {
        if (bytes == nullptr)
            return "<null>";
        std::string text;
        for (int32_t i = 0; i < bytes->get_Length(); ++i)
            text += static_cast<char>(bytes->At(i));
        return text;
    }
};

// Header pairs leave out an odd last name, and the engine's version header
// replaces whatever the caller gave for it.
TEST_F(WWWBindingsTest, HeaderPairsAndTheVersionHeaderReachTheServer)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    // Five strings make two pairs, A=1 and X-Dazaz-Version=0.1, and leave B without a value.
    WWW* www = Open(server.Url("/echo"), nullptr, Strings({"A", "1", "X-Dazaz-Version", "0.1", "B"}));
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    EXPECT_EQ(nullptr, www->get_error());
    ASSERT_EQ(1u, server.Requests().size());
    const LoopbackHttpRequest request = server.Requests()[0];
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("1", request.Header("A"));
    EXPECT_FALSE(request.HasHeader("B"));
    EXPECT_EQ("5.6.6f2", request.Header("X-Dazaz-Version"));
    EXPECT_EQ(server.Url("/echo"), www->get_url()->ToUtf8());
    // Only the header's name is looked for, because its value depends on the length of the echoed
    // body.
    EXPECT_NE(std::string::npos, www->get_responseHeadersString()->ToUtf8().find("Content-Length: "));
    www->Dispose();
    server.Stop();
}

// A form posted through the request sends the form's body with its content
// type, and its upload is whole once answered; a missing form raises before
// anything is sent.
TEST_F(WWWBindingsTest, AFormIsPostedWithItsBodyAndContentType)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/form");
    auto* form = ro2ded::New<DazazEngine::WebForm>();
    // The space in the value is there to show the encoding: it has to arrive as a plus sign.
    form->WebFormAddField(System::String::New("name"), System::String::New("a b"));
    form->WebFormAddField(System::String::New("level"), System::String::New("7"));
    // Made as a script's new WWW(url, form) makes it: through the class
    // record's constructor that takes a form.
    const ro2ded::MethodInfo* formCtor = nullptr;
    // Name and parameter count are not enough to pick the constructor; the type of the second
    // parameter tells the form apart from other two-argument forms.
    for (const ro2ded::MethodInfo* method : ro2ded::ClassOf<WWW>()->methods)
        if (std::string(method->name) == ".ctor" && method->parameterCount == 2 &&
            method->parameters[1].type() == ro2ded::ClassOf<DazazEngine::WebForm>())
            formCtor = method;
    ASSERT_NE(nullptr, formCtor);
    // This only allocates the object. The constructor runs in the RuntimeInvoke below, with the
    // new object as its target.
    auto* www = reinterpret_cast<WWW*>(ro2ded::AllocObject(ro2ded::ClassOf<WWW>()));
    Ro2DedObject* args[] = {System::String::New(server.Url("/form").c_str()), form};
    Ro2DedObject* raised = nullptr;
    // An exception from the constructor comes back through raised, so a null there means that it
    // ran to its end.
    ro2ded::RuntimeInvoke(formCtor, www, args, &raised);
    ASSERT_EQ(nullptr, raised);
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    EXPECT_EQ(nullptr, www->get_error());
    ASSERT_EQ(1u, server.Requests().size());
    const LoopbackHttpRequest request = server.Requests()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("application/x-www-form-urlencoded", request.Header("Content-Type"));
    // The first check ties the sent body to the form's own bytes, the second to the literal
    // encoding, so a failure shows whether the sending or the encoding changed.
    EXPECT_EQ(Text(form->WebFormData()), request.body);
    EXPECT_EQ("name=a+b&level=7", request.body);
    // Once the answer came the whole form was sent.
    EXPECT_EQ(1.0f, www->get_uploadProgress());
    www->Dispose();
    // The cast picks the constructor that takes a form; the null is then what raises.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf(
                                                   [&] {
                                                       ro2ded::New<WWW>(System::String::New("http://127.0.0.1:1/"),
                                                                        static_cast<DazazEngine::WebForm*>(nullptr));
                                                   })
                                                   .className);
    EXPECT_EQ(1u, server.Requests().size());
    server.Stop();
}

// The bytes and size stay empty while the download runs; the downloaded
// count grows meanwhile.
TEST_F(WWWBindingsTest, BytesAndSizeAppearOnlyOnceTheDownloadHasFinished)
{
    LoopbackHttpServer server;
    LoopbackHttpReply stalled;
    // The reply announces 100 bytes and stops after 20, which gives a fixed state to look at: 20
    // bytes downloaded and a progress of 20 / 100 = 0.2.
    stalled.body = std::string(100, 'x');
    stalled.stall = true;
    stalled.stallAfter = 20;
    server.Route("/stall", stalled);
    server.Route("/whole", "the whole body");

    WWW* running = Open(server.Url("/stall"));
    // Waiting for isDone would run into the time limit here, so the byte count marks the moment to
    // look.
    ASSERT_TRUE(WaitFor([&] { return running->get_bytesDownloaded() == 20; }));
    EXPECT_FALSE(running->get_isDone());
    EXPECT_EQ(0, running->get_size());
    // A running download answers with an empty array, not with null.
    ASSERT_NE(nullptr, running->get_bytes());
    EXPECT_EQ(0, running->get_bytes()->get_Length());
    EXPECT_FLOAT_EQ(0.2f, running->get_progress());
    // Disposed while its reply is still stalled: a request need not be done to be let go.
    running->Dispose();

    WWW* whole = Open(server.Url("/whole"));
    ASSERT_TRUE(WaitFor([&] { return whole->get_isDone(); }));
    EXPECT_EQ("the whole body", Text(whole->get_bytes()));
    // "the whole body" is 14 characters, so size and downloaded count agree once the download is
    // done.
    EXPECT_EQ(14, whole->get_size());
    EXPECT_EQ(14, whole->get_bytesDownloaded());
    EXPECT_EQ(1.0f, whole->get_progress());
    whole->Dispose();
    server.Stop();
}

// A stream record that is still decoding when the download's last byte is in:
// it finishes only when waited for.
class DecodingStreamRecord : public WWWAssetBundleLoader
{
public:
    // Depends on m_Finished alone, which WaitUntilFinished sets. Receiving the last block does not
    // finish the record, and that gap is what the test is about.
    bool IsDone() override { return m_Finished; }
    core::string GetError() override { return core::string(); }
    bool IsStoredInCache() override { return false; }
    void SetThreadPriority(int) override {}
    // Does nothing because the record is a static of the test and not heap memory of the request.
    void Destroy() override {}
    // The content is ignored. The flag sticks: once a final block came, a later call with final
    // false does not clear it.
    void Feed(const void*, size_t, bool final) override { m_FinalFed = m_FinalFed || final; }
    void WaitUntilFinished() override { m_Finished = true; }
    // Before the record is finished there is no result, so a request that asked too early would
    // hand out null and fail the first case.
    InstanceID GetResultInstanceID() override { return m_Finished ? bundle : kInstanceIDNone; }

    InstanceID bundle = kInstanceIDNone;
    // Atomic because the test thread polls it in WaitFor while the download is fed elsewhere.
    std::atomic<bool> m_FinalFed{false};
    std::atomic<bool> m_Finished{false};
};

// The bundle of a download is there once its last byte has arrived: asking
// then waits for the stream record to finish rather than answering null. What
// the record built is handed out only when it is a bundle.
TEST_F(WWWBindingsTest, TheBundleOfACompleteDownloadWaitsForItsStreamRecord)
{
    // Static: the request may give its reference back after the test.
    static DecodingStreamRecord record;
    ::AssetBundle* native = CreateObject<::AssetBundle>();
    // A live engine object of another type, to show that the result's type is checked and not just
    // its existence.
    GameObject* notABundle = MakeObject("NotABundle");
    // Copied before the bundle services are installed, so that restoring it undoes both that
    // installation and the replaced entry.
    const WWWServices saved = GetWWWServices();
    InstallAssetBundleServices();
    // Starts from the installed bundle services and replaces one entry, so the rest of the path is
    // the engine's own.
    WWWServices services = GetWWWServices();
    services.createStreamRecord = [](const char*, const Hash128&, UInt32, bool) -> WWWAssetBundleLoader*
    { return &record; };
    SetWWWServices(&services);

    LoopbackHttpServer server;
    server.Route("/heroes.bundle", std::string("DazazFS") + std::string(200, '\0'));
    const struct
    {
        Object* built;
        ScriptingObjectPtr handedOut;
    } cases[] = {
        {native, GetScriptingWrapper(native)},
        {notABundle, nullptr},
    };
    for (const auto& c : cases)
    {
        // Both cases share the static record. Its flags go back to false before the request opens,
        // otherwise the second case would start out finished.
        record.m_FinalFed = false;
        record.m_Finished = false;
        record.bundle = c.built->GetInstanceID();
        WWW* download = Open(server.Url("/heroes.bundle"));
        // Both conditions are needed: the record has been given the final block, and the request
        // counts all of its bytes. The request is still not done, because the record has not
        // finished.
        ASSERT_TRUE(WaitFor([&] { return record.m_FinalFed && download->get_progress() == 1.0f; }));
        EXPECT_FALSE(download->get_isDone());
        // Nothing in the test calls WaitUntilFinished, so the record can finish only through this
        // getter. The isDone check after it confirms that the wait took place.
        EXPECT_EQ(c.handedOut, static_cast<ScriptingObjectPtr>(download->get_assetBundle()));
        EXPECT_TRUE(download->get_isDone());
        download->Dispose();
    }
    server.Stop();
    SetWWWServices(&saved);
    Object::Delete(native);
}

// A failed download reports its error as text, not as an exception.
TEST_F(WWWBindingsTest, ANetworkFailureIsErrorText)
{
    LoopbackHttpServer server;
    // The URL is read while the server still runs; after Stop() nothing answers at that address
    // and the connection fails.
    const std::string url = server.Url("/gone");
    server.Stop();
    WWW* www = Open(url);
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    ASSERT_NE(nullptr, www->get_error());
    EXPECT_FALSE(www->get_error()->ToUtf8().empty());
    // Even after a failure the bytes are an object and not null, unlike those of a cached request.
    EXPECT_NE(nullptr, www->get_bytes());
    www->Dispose();
}

// A request made through the cache gives access to its bundle alone. Reading its bytes returns
// null with a logged line, whether or not the download is done.
TEST_F(WWWBindingsTest, CachedRequestRefusesItsBytesWithALoggedError)
{
    LoopbackHttpServer server;
    server.Route("/bundle", "not a bundle");
    WWW* cached = WWW::LoadFromCacheOrDownload(System::String::New(server.Url("/bundle").c_str()),
                                               DazazEngine::Hash128{1, 2, 3, 4}, 0);
    // Opened after the request is made, so that the counts below cover the accesses and not the
    // start of the load.
    LogCapture log;
    EXPECT_EQ(nullptr, cached->get_bytes());
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("WWWCached data can only be accessed using the assetBundle property!", log.messages[0].text);
    // Its text is the decoding of those (missing) bytes: the class library's
    // refusal of a null array, after the same line.
    ASSERT_TRUE(WaitFor([&] { return cached->get_isDone(); }));
    EXPECT_EQ("ArgumentNullException", RaisedBy([&] { cached->get_text(); }).className);
    // One line comes from get_bytes above and one from get_text, which reads the bytes in turn.
    EXPECT_EQ(2,
              log.CountMessages("WWWCached data can only be accessed using the assetBundle property!", kLogTypeError));
    cached->Dispose();
    server.Stop();
}

// Asked for its bundle, a cached request whose download failed reports the
// download's error with its line and hands out none.
TEST_F(WWWBindingsTest, ACachedRequestWhoseDownloadFailedReportsItWhenAskedForItsBundle)
{
    LoopbackHttpServer server;
    const std::string url = server.Url("/gone.bundle");
    server.Stop();
    WWW* cached = WWW::LoadFromCacheOrDownload(System::String::New(url.c_str()), DazazEngine::Hash128{1, 2, 3, 4}, 0);
    ASSERT_TRUE(WaitFor([&] { return cached->get_isDone(); }));
    ASSERT_NE(nullptr, cached->get_error());
    // The wording of a network error is not fixed here, so the expected line is built from the
    // text that the request itself reports.
    const std::string error = cached->get_error()->ToUtf8();
    LogCapture log;
    EXPECT_EQ(nullptr, static_cast<ScriptingObjectPtr>(cached->get_assetBundle()));
    EXPECT_EQ(1, log.CountMessages("You are trying to load data from a www stream which had the following error when "
                                   "downloading.\n" +
                                       error,
                                   kLogTypeError));
    cached->Dispose();
}

// The priority is a ThreadPriority (0 to 4): another number is refused with
// a line and the request keeps its priority.
TEST_F(WWWBindingsTest, ThreadPrioritiesOutsideTheEnumerationAreRefused)
{
    LoopbackHttpServer server;
    server.Route("/x", "x");
    WWW* www = Open(server.Url("/x"));
    // The highest accepted value, and the one that has to survive the refused ones below.
    www->set_threadPriority(4);
    // Just above the range, just below it, and far outside.
    for (const int32_t priority : {5, -1, 1000})
    {
        // A new capture for each value, so the count of one belongs to that value alone.
        LogCapture log;
        www->set_threadPriority(priority);
        const std::string message = "WWW.threadPriority: " + std::to_string(priority) + " is not in [0, 4]";
        EXPECT_EQ(1, log.CountMessages(message, kLogTypeWarning)) << message;
        EXPECT_EQ(4, www->get_threadPriority());
    }
    // The lower bound is accepted too, and it replaces the 4.
    www->set_threadPriority(0);
    EXPECT_EQ(0, www->get_threadPriority());
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    www->DestroyWWW(false);
    server.Stop();
}

// Disposal is checked on a finished request, so each exception comes from the release and not from
// a download that is still running.
TEST_F(WWWBindingsTest, EveryCallAfterDisposingRaises)
{
    LoopbackHttpServer server;
    server.Route("/x", "x");
    WWW* www = Open(server.Url("/x"));
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    www->DestroyWWW(false);
    www->DestroyWWW(true); // a second release does nothing
    // Each entry names its call for the failure text. LoadImageIntoTexture gets a null texture on
    // purpose: the disposed state has to be reported before the argument is looked at.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"responseHeadersString", [&] { www->get_responseHeadersString(); }},
        {"bytes", [&] { www->get_bytes(); }},
        {"size", [&] { www->get_size(); }},
        {"error", [&] { www->get_error(); }},
        {"isDone", [&] { www->get_isDone(); }},
        {"progress", [&] { www->get_progress(); }},
        {"uploadProgress", [&] { www->get_uploadProgress(); }},
        {"bytesDownloaded", [&] { www->get_bytesDownloaded(); }},
        {"url", [&] { www->get_url(); }},
        {"assetBundle", [&] { www->get_assetBundle(); }},
        {"threadPriority", [&] { www->get_threadPriority(); }},
        {"GetTexture", [&] { www->GetTexture(false); }},
        {"LoadImageIntoTexture", [&] { www->LoadImageIntoTexture(nullptr); }},
        {"set threadPriority", [&] { www->set_threadPriority(1); }},
    };
    for (const auto& call : calls)
    {
        const RaisedException raised = RaisedBy(call.second);
        EXPECT_EQ("NullReferenceException", raised.className) << call.first;
        // The message matters as much as the class: a null texture on a live request raises the
        // same class with an empty message.
        EXPECT_EQ("WWW class has already been disposed.", raised.message) << call.first;
    }
    server.Stop();
}

// A 3 x 2 RGBA image as PNG bytes.
std::string SmallPng()
{
    // 3 x 2 pixels of 4 bytes are 24 bytes. The largest value is 23 * 9 = 207, so none wraps
    // around and the bytes all differ.
    UInt8 pixels[3 * 2 * 4];
    for (size_t i = 0; i < sizeof(pixels); ++i)
        pixels[i] = static_cast<UInt8>(i * 9);
    dynamic_array<UInt8> png;
    // The 3 * 4 is the length of one row in bytes. The check is an EXPECT because an ASSERT
    // returns without a value and would not compile in a function that returns a string.
    EXPECT_TRUE(EncodeImageToPNG(ImageReference(4, 3, 2, 3 * 4, pixels), png));
    return std::string(reinterpret_cast<const char*>(png.data()), png.size());
}

// Goes from a script's texture to the engine's object behind it. A null wrapper gives null, so the
// caller's ASSERT_NE covers both a missing wrapper and a missing native object.
Texture2D* NativeOf(DazazEngine::Texture2D* texture)
{
    return texture != nullptr ? GetNativeOrNull<Texture2D>(texture) : nullptr;
}

// A downloaded image becomes a new texture of its size; bytes that are no
// image, and a download still running, give the 8 x 8 error image.
TEST_F(WWWBindingsTest, GetTextureDecodesTheFinishedDownload)
{
    LoopbackHttpServer server;
    server.Route("/image.png", SmallPng());
    server.Route("/text", "no image");
    LoopbackHttpReply stalled;
    // The bytes are those of a valid image, cut off after 10, so the error image in this case
    // comes from the download being unfinished.
    stalled.body = SmallPng();
    stalled.stall = true;
    stalled.stallAfter = 10;
    server.Route("/stall", stalled);

    struct Case
    {
        const char* path;
        bool waitForDone;
        bool markNonReadable;
        int width, height;
    } cases[] = {
        {"/image.png", true, false, 3, 2},
        {"/image.png", true, true, 3, 2},
        {"/text", true, false, 8, 8},
        {"/stall", false, false, 8, 8},
    };
    for (const Case& c : cases)
    {
        WWW* www = Open(server.Url(c.path));
        // The stalled reply does not get done, so that case waits for its 10 bytes instead.
        if (c.waitForDone)
            ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); })) << c.path;
        else
            ASSERT_TRUE(WaitFor([&] { return www->get_bytesDownloaded() == 10; })) << c.path;
        DazazEngine::Texture2D* managed = www->GetTexture(c.markNonReadable);
        Texture2D* texture = NativeOf(managed);
        ASSERT_NE(nullptr, texture) << c.path;
        EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Texture2D>(), managed->klass) << c.path;
        EXPECT_EQ(c.width, texture->GetDataWidth()) << c.path;
        EXPECT_EQ(c.height, texture->GetDataHeight()) << c.path;
        // markNonReadable is the opposite of what IsReadable reports: true in the second case has
        // to give a texture that is not readable.
        EXPECT_EQ(!c.markNonReadable, texture->IsReadable()) << c.path;
        // Each GetTexture call makes a new texture, which the request does not take away when
        // disposed, so the test deletes it.
        Object::Delete(texture);
        www->Dispose();
    }
    server.Stop();
}

// Loading into a texture replaces its image once the download is done; a
// null texture raises, a cached request logs and leaves the texture alone.
TEST_F(WWWBindingsTest, LoadImageIntoTextureFillsTheGivenTexture)
{
    LoopbackHttpServer server;
    server.Route("/image.png", SmallPng());
    server.Route("/text", "no image");
    // The undecodable reply serves to get a texture of a known size, 8 x 8, which the 3 x 2 image
    // then has to replace.
    WWW* text = Open(server.Url("/text"));
    ASSERT_TRUE(WaitFor([&] { return text->get_isDone(); }));
    DazazEngine::Texture2D* managed = text->GetTexture(false);
    Texture2D* texture = NativeOf(managed);
    ASSERT_EQ(8, texture->GetDataWidth());

    WWW* image = Open(server.Url("/image.png"));
    ASSERT_TRUE(WaitFor([&] { return image->get_isDone(); }));
    // Works in place: the native pointer taken before the call shows the new size afterwards.
    image->LoadImageIntoTexture(managed);
    EXPECT_EQ(3, texture->GetDataWidth());
    EXPECT_EQ(2, texture->GetDataHeight());

    const RaisedException raised = RaisedBy([&] { image->LoadImageIntoTexture(nullptr); });
    EXPECT_EQ("NullReferenceException", raised.className);
    EXPECT_EQ("", raised.message);

    WWW* cached = WWW::LoadFromCacheOrDownload(System::String::New(server.Url("/text").c_str()),
                                               DazazEngine::Hash128{1, 2, 3, 4}, 0);
    {
        LogCapture log;
        cached->LoadImageIntoTexture(managed);
        EXPECT_EQ(nullptr, cached->GetTexture(false));
        // One line from LoadImageIntoTexture and one from GetTexture.
        EXPECT_EQ(
            2, log.CountMessages("WWWCached data can only be accessed using the assetBundle property!", kLogTypeError));
    }
    // Still the 3 of the earlier image, so the refused load did not touch the texture.
    EXPECT_EQ(3, texture->GetDataWidth());
    Object::Delete(texture);
    cached->Dispose();
    image->Dispose();
    text->Dispose();
    server.Stop();
}

// An audio module that makes a text asset stand for each streamed clip.
class FakeAudio : public IAudio
{
public:
    // Records the arguments and keeps the stream, so that the test can read from it later; the
    // test deletes the streams and clips itself.
    Object* CreateAudioClipFromWWW(IWWWStream* stream, const char* url, bool streamed, bool compressed,
                                   int audioType) override
    {
        streams.push_back(stream);
        urls.push_back(url);
        flags.push_back({streamed, compressed, audioType});
        clips.push_back(CreateObject<TextAsset>());
        return clips.back();
    }
    struct Flags
    {
        bool streamed, compressed;
        int audioType;
    };
    std::vector<IWWWStream*> streams;
    std::vector<std::string> urls;
    std::vector<Flags> flags;
    std::vector<Object*> clips;
};

// The internal call below the script methods, bound by its managed signature. It returns a plain
// object without a cast to AudioClip, which is why a text asset can stand for the clip here.
ro2ded::InternalCall<System::Object*(WWW*, bool, bool, bool, int32_t)> gGetAudioClip(
    "DazazEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,DazazEngine.AudioType)");

// Without the audio module there is no clip; with it the clip streams out of
// the request, which holds the clip until the stream goes.
TEST_F(WWWBindingsTest, AudioClipsStreamOutOfTheRequest)
{
    LoopbackHttpServer server;
    server.Route("/sound", "0123456789");
    WWW* www = Open(server.Url("/sound"));
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    // Asked before SetAudioModule, so there is nothing that could build a clip.
    EXPECT_EQ(nullptr, gGetAudioClip(www, false, true, false, 13));

    FakeAudio audio;
    SetAudioModule(&audio);
    ::WWW* request = reinterpret_cast<::WWW*>(www->m_Ptr.m_value);
    // The audio module has no parameter for this flag, so both values have to give the same
    // recorded arguments.
    for (bool threeD : {false, true})
    {
        System::Object* clip = gGetAudioClip(www, threeD, true, false, 13);
        ASSERT_EQ(GetScriptingWrapper(audio.clips.back()), clip);
        // The request points at the clip made last, so the second round replaces the first round's
        // clip.
        EXPECT_EQ(audio.clips.back(), request->GetClientPointer());
        EXPECT_EQ(server.Url("/sound"), audio.urls.back());
        EXPECT_TRUE(audio.flags.back().streamed);
        EXPECT_FALSE(audio.flags.back().compressed);
        EXPECT_EQ(13, audio.flags.back().audioType);
        IWWWStream* stream = audio.streams.back();
        EXPECT_TRUE(stream->IsDone());
        // The partial and the estimated size are both the 10 bytes of the body, since the download
        // is complete.
        EXPECT_EQ(10u, stream->GetPartialSize());
        EXPECT_EQ(10, stream->GetEstimatedSize());
    }
    // The stream keeps the request after the script let it go.
    www->Dispose();
    EXPECT_EQ(10u, audio.streams.back()->GetPartialSize());
    // The streams go first: the request holds its clip until the stream is gone, so deleting the
    // clips earlier would leave it pointing at a deleted object.
    for (IWWWStream* stream : audio.streams)
        delete stream;
    for (Object* clip : audio.clips)
        Object::Delete(clip);

    WWW* cached = WWW::LoadFromCacheOrDownload(System::String::New(server.Url("/sound").c_str()),
                                               DazazEngine::Hash128{1, 2, 3, 4}, 0);
    LogCapture log;
    EXPECT_EQ(nullptr, gGetAudioClip(cached, false, false, false, 0));
    EXPECT_EQ(1,
              log.CountMessages("WWWCached data can only be accessed using the assetBundle property!", kLogTypeError));
    // Still the two streams of the loop: a cached request is refused before it reaches the audio
    // module.
    EXPECT_EQ(2u, audio.streams.size());
    cached->Dispose();
    // The module is a local of this test, so it is taken out before it goes out of scope.
    SetAudioModule(nullptr);
    server.Stop();
}

// An audio module that makes an engine audio clip, or another object when
// asked to, for each clip request.
class ClipAudio : public IAudio
{
public:
    Object* CreateAudioClipFromWWW(IWWWStream* stream, const char*, bool streamed, bool compressed,
                                   int audioType) override
    {
        // Recorded before the answer is chosen, so a call that is answered with null leaves its
        // flags too.
        flags.push_back({streamed, compressed, audioType});
        // Without a clip the caller keeps the stream; a clip owns it.
        if (answerNull)
            return nullptr;
        delete stream;
        // The casts give both branches the common type that the conditional operator needs.
        Object* made = answerOther ? static_cast<Object*>(CreateObject<TextAsset>())
                                   : static_cast<Object*>(CreateObject<::AudioClip>());
        objects.push_back(made);
        return made;
    }
    std::vector<FakeAudio::Flags> flags;
    std::vector<Object*> objects;
    // Looked at before answerOther, so null wins when both are set.
    bool answerNull = false;
    bool answerOther = false;
};

// The clip forms fill in their defaults, give the engine clip's managed
// object, null for none and refuse anything else.
TEST_F(WWWBindingsTest, AudioClipFormsPassTheirDefaultsAndCastTheResult)
{
    LoopbackHttpServer server;
    server.Route("/sound.ogg", "0123456789");
    WWW* www = Open(server.Url("/sound.ogg"));
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    ClipAudio audio;
    SetAudioModule(&audio);
    struct Case
    {
        const char* name;
        std::function<DazazEngine::AudioClip*()> call;
        bool streamed, compressed;
        int audioType;
    };
    // An argument left out arrives as false or 0. The first argument of these calls does not show
    // in the expected values, because the module is not told of it. For example,
    // GetAudioClip(false, true, 14) arrives as streamed, not compressed, type 14.
    const Case cases[] = {
        {"plain", [&] { return www->GetAudioClip(); }, false, false, 0},
        {"2D", [&] { return www->GetAudioClip(false); }, false, false, 0},
        {"streamed", [&] { return www->GetAudioClip(true, true); }, true, false, 0},
        {"typed", [&] { return www->GetAudioClip(false, true, 14); }, true, false, 14},
        {"compressed", [&] { return www->GetAudioClipCompressed(); }, false, true, 0},
        {"compressed 3D", [&] { return www->GetAudioClipCompressed(true); }, false, true, 0},
        {"compressed typed", [&] { return www->GetAudioClipCompressed(false, 20); }, false, true, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DazazEngine::AudioClip* clip = c.call();
        ASSERT_NE(nullptr, clip);
        // The script gets the wrapper of the very object the module made, not a copy.
        EXPECT_EQ(GetScriptingWrapper(audio.objects.back()), clip);
        EXPECT_EQ(c.streamed, audio.flags.back().streamed);
        EXPECT_EQ(c.compressed, audio.flags.back().compressed);
        EXPECT_EQ(c.audioType, audio.flags.back().audioType);
    }
    audio.answerNull = true;
    EXPECT_EQ(nullptr, www->GetAudioClip());
    // Reset first, since a null answer would hide the wrong type that the next call is to meet.
    audio.answerNull = false;
    audio.answerOther = true;
    EXPECT_EQ("System.InvalidCastException", ManagedRaiseOf([&] { www->GetAudioClipCompressed(); }).className);
    SetAudioModule(nullptr);
    www->Dispose();
    // Includes the text asset of the refused cast, which was recorded before the exception was
    // raised.
    for (Object* object : audio.objects)
        Object::Delete(object);
    server.Stop();
}

// Writes name=value; for each entry in the dictionary's own order, so the cases below check the
// order as well as the content.
std::string HeaderDump(DazazEngine::StringDictionary* headers)
{
    std::string dump;
    for (const auto& entry : *headers)
        dump += entry.get_Key()->ToUtf8() + "=" + entry.get_Value()->ToUtf8() + ";";
    return dump;
}

// A line counts as a header when it holds a colon followed by a space, and names that differ only
// in case fall together.
TEST_F(WWWBindingsTest, HeaderTextParsesIntoUpperCasedNames)
{
    // In "A:1\nB: \n" the first line has no space after its colon and is dropped, while B is kept
    // with an empty value. The two cookie lines become one entry, "a, b". Line ends may be \n,
    // \r\n or a lone \r.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Status: HTTP/1.1 200 OK\nContent-Type: a\n", "STATUS=HTTP/1.1 200 OK;CONTENT-TYPE=a;"},
        {"HTTP/1.1 404 Not Found\r\nX: 1\r\n", "STATUS=HTTP/1.1 404 Not Found;X=1;"},
        // A status line only in first place; in second it has no ": ".
        {"X: 1\rHTTP/1.1 200 OK\n", "X=1;"},
        {"set-cookie: a\nSet-Cookie: b\n", "SET-COOKIE=a, b;"},
        {"A:1\nB: \n", "B=;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, HeaderDump(WWW::ParseHTTPHeaderString(System::String::New(c.text)))) << c.text;
    EXPECT_EQ("ArgumentException", RaisedBy([] { WWW::ParseHTTPHeaderString(nullptr); }).className);
}

// Each line of the text is a new string that only the parse holds while it
// goes on allocating: a block long enough for the collector to run during the
// parse keeps every line whole.
TEST_F(WWWBindingsTest, ALongHeaderBlockKeepsEveryLineThroughCollections)
{
    // Large enough to make garbage: each of the 200000 lines allocates strings of its own during
    // the parse.
    const int count = 200000;
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Key-" + std::to_string(i) + ": value-" + std::to_string(i) + "\n";
    DazazEngine::StringDictionary* parsed = WWW::ParseHTTPHeaderString(System::String::New(text));
    // A lost line or two merged names would lower the count.
    ASSERT_EQ(count, parsed->get_Count());
    // Looks up about 200 entries spread over the whole block; the count above covers the rest. The
    // names are asked for in upper case, as the parse stores them.
    for (int i = 0; i < count; i += 997)
    {
        System::String* value = nullptr;
        ASSERT_TRUE(parsed->TryGetValue(System::String::New("KEY-" + std::to_string(i)), value)) << i;
        EXPECT_EQ("value-" + std::to_string(i), value->ToUtf8()) << i;
    }
}

// The text's encoding follows the charset of the content type; without one
// it is UTF-8 and nothing is logged. (A charset the runtime does not know is
// logged through the managed log, whose native side these tests lack: the
// script runtime's tests cover it.)
TEST_F(WWWBindingsTest, TextDecodesByTheCharsetOfTheContentType)
{
    LoopbackHttpServer server;
    const std::string body = "caf\xc3\xa9";
    // The cases vary the letter case, the quotes and the spaces around the equals sign. A charset
    // without an equals sign counts as none and falls back to UTF-8.
    struct Case
    {
        const char* path;
        const char* contentType;
        const char* text;
        int logLines;
    } cases[] = {
        {"/none", nullptr, "caf\xc3\xa9", 0},
        {"/quoted", "text/plain; CHARSET = \"us-ascii\"", "caf??", 0},
        {"/single", "text/plain;charset='US-ASCII'", "caf??", 0},
        {"/no-equals", "text/plain; charset", "caf\xc3\xa9", 0},
    };
    for (const Case& c : cases)
    {
        LoopbackHttpReply reply;
        reply.body = body;
        if (c.contentType != nullptr)
            reply.headers.push_back({"Content-Type", c.contentType});
        server.Route(c.path, reply);
    }
    for (const Case& c : cases)
    {
        WWW* www = Open(server.Url(c.path));
        ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); })) << c.path;
        // Opened once the download is done, so that just the lines of reading the text are
        // counted.
        LogCapture log;
        EXPECT_EQ(c.text, www->get_text()->ToUtf8()) << c.path;
        EXPECT_EQ(c.logLines, static_cast<int>(log.messages.size())) << c.path;
        if (c.contentType != nullptr)
        {
            // The name is looked up in upper case, but the value keeps its case and quotes.
            EXPECT_EQ(c.contentType,
                      www->get_responseHeaders()->get_Item(System::String::New("CONTENT-TYPE"))->ToUtf8());
        }
        www->Dispose();
    }

    LoopbackHttpReply stalled;
    stalled.body = body;
    stalled.stall = true;
    server.Route("/stall", stalled);
    WWW* running = Open(server.Url("/stall"));
    // No wait is needed before this: the stalled reply keeps the request from being done, and both
    // getters raise until it is.
    EXPECT_EQ("DazazException", RaisedBy([&] { running->get_text(); }).className);
    EXPECT_EQ("DazazException", RaisedBy([&] { running->get_responseHeaders(); }).className);
    running->Dispose();
    server.Stop();
}

// A form sends its body with its content type; a header dictionary goes out
// as pairs.
TEST_F(WWWBindingsTest, FormsAndHeaderDictionariesReachTheServer)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    auto* form = ro2ded::New<DazazEngine::WebForm>();
    form->WebFormAddField(System::String::New("a b"), System::String::New("c"));
    WWW* posted = ro2ded::New<WWW>(System::String::New(server.Url("/echo").c_str()), form);
    auto* headers = ro2ded::New<DazazEngine::StringDictionary>();
    headers->set_Item(System::String::New("X-One"), System::String::New("1"));
    // The null is the post data. Without it the request goes out as a GET, by which the loop below
    // tells it from the form.
    WWW* withHeaders = ro2ded::New<WWW>(System::String::New(server.Url("/echo").c_str()), nullptr, headers);
    ASSERT_TRUE(WaitFor([&] { return posted->get_isDone() && withHeaders->get_isDone(); }));
    bool sawForm = false, sawHeader = false;
    // Both requests run at the same time and may arrive in either order, so they are told apart by
    // method and not by position.
    for (const LoopbackHttpRequest& request : server.Requests())
    {
        if (request.method == "POST")
        {
            sawForm = true;
            EXPECT_EQ("a+b=c", request.body);
            EXPECT_EQ("application/x-www-form-urlencoded", request.Header("Content-Type"));
        }
        else
            sawHeader = request.Header("X-One") == "1";
    }
    EXPECT_TRUE(sawForm);
    EXPECT_TRUE(sawHeader);
    // RaisedBy gives the class name without its namespace, where ManagedRaiseOf in the earlier
    // test gives it in full.
    EXPECT_EQ("NullReferenceException", RaisedBy(
                                            [&] {
                                                ro2ded::New<WWW>(System::String::New("http://127.0.0.1:1/"),
                                                                 static_cast<DazazEngine::WebForm*>(nullptr));
                                            })
                                            .className);
    posted->Dispose();
    withHeaders->Dispose();
    server.Stop();
}

// Static storage for the arguments of the replaced service, whose lambda captures nothing.
struct RecordedCacheLoad
{
    static inline DazazEngine::Hash128 hash;
    // Starts at a value other than the expected 0, so that the check proves the service was given
    // a 0.
    static inline UInt32 crc = 99;
    static inline int count = 0;
};

// A plain version number becomes a hash with the number in its last part: 7 gives 0, 0, 0, 7. The
// checksum that was left out arrives as 0.
TEST_F(WWWBindingsTest, AVersionStartsACachedDownloadOfThatHash)
{
    RecordedCacheLoad::count = 0; // a repeated run counts afresh
    const WWWServices saved = GetWWWServices();
    WWWServices services = saved;
    // With the cache reported as ready, the load starts inside LoadFromCacheOrDownload, before the
    // services are restored.
    services.isCacheReady = [] { return true; };
    services.startCacheLoad = [](const char*, const Hash128& hash, UInt32 crc) -> AssetBundleCacheLoadOperation*
    {
        // Copies the native hash into the script-side type, which relies on both having the same
        // layout.
        memcpy(&RecordedCacheLoad::hash, &hash, sizeof(hash));
        RecordedCacheLoad::crc = crc;
        ++RecordedCacheLoad::count;
        return nullptr;
    };
    SetWWWServices(&services);
    WWW* cached = WWW::LoadFromCacheOrDownload(System::String::New("http://127.0.0.1:1/bundle"), 7);
    // Restored before the first ASSERT, since a failing one leaves the test at once and would keep
    // the replaced services for later tests.
    SetWWWServices(&saved);
    ASSERT_EQ(1, RecordedCacheLoad::count);
    EXPECT_EQ(0u, RecordedCacheLoad::hash.part0);
    EXPECT_EQ(0u, RecordedCacheLoad::hash.part1);
    EXPECT_EQ(0u, RecordedCacheLoad::hash.part2);
    EXPECT_EQ(7u, RecordedCacheLoad::hash.part3);
    EXPECT_EQ(0u, RecordedCacheLoad::crc);
    cached->Dispose();
}

// The second argument is the encoding, and null is passed for it to show which texts need one.
TEST_F(WWWBindingsTest, EscapingKeepsNullEmptyAndPlainText)
{
    using System::String;
    using System::Text::Encoding;
    EXPECT_EQ(nullptr, WWW::EscapeURL(nullptr));
    // Empty text is returned before the encoding is looked at; text with content and no encoding
    // gives null, as the next line checks.
    EXPECT_EQ("", WWW::EscapeURL(String::New(""), nullptr)->ToUtf8());
    EXPECT_EQ(nullptr, WWW::EscapeURL(String::New("x"), nullptr));
    EXPECT_EQ("a+b%26", WWW::EscapeURL(String::New("a b&"))->ToUtf8());
    String* plain = String::New("plain");
    // Text with nothing to decode comes back as the same object, so a null encoding does no harm.
    // "%41" below has to be decoded and raises.
    EXPECT_EQ(plain, WWW::UnEscapeURL(plain, nullptr));
    EXPECT_EQ("a b&", WWW::UnEscapeURL(String::New("a+b%26"))->ToUtf8());
    EXPECT_EQ("NullReferenceException", RaisedBy([] { WWW::UnEscapeURL(String::New("%41"), nullptr); }).className);
}

// A coroutine that yields a download resumes in a frame after it is done;
// one that yields a disposed download ends there.
TEST_F(WWWBindingsTest, ACoroutineYieldingADownloadResumesWhenItIsDone)
{
    LoopbackHttpServer server;
    // Holds back the server's answer. It is atomic because the handler reads it while the test
    // thread sets it.
    std::atomic<bool> release{false};
    server.Handle("/slow",
                  [&](const LoopbackHttpRequest&)
                  {
                      while (!release)
                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                      LoopbackHttpReply reply;
                      reply.body = "done";
                      return reply;
                  });
    WWW* www = Open(server.Url("/slow"));
    // The routine notes wait:0, yields the request, and notes wait:1 once it is resumed.
    ScriptControl::s_Routine = Sequence::Make("wait", {www});
    AddScript(MakeObject("w"), ClassOfScript<WaitingScript>());
    // Three frames pass with the answer held back, so a coroutine that did not wait for the
    // download would have gone on by now.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    auto has = [](const char* line) { return std::find(Journal().begin(), Journal().end(), line) != Journal().end(); };
    EXPECT_TRUE(has("wait:0"));
    EXPECT_FALSE(has("wait:1"));
    release = true;
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    // WaitFor runs no frames, so the coroutine gets its chance to go on here, in the first frame
    // after the download is done.
    Frame();
    EXPECT_TRUE(has("wait:1"));
    www->Dispose();

    // The handler still sees release as true and answers at once.
    WWW* disposed = Open(server.Url("/slow"));
    // Finished before it is disposed, so the missing gone:1 below is due to the disposal and not
    // to a download still under way.
    ASSERT_TRUE(WaitFor([&] { return disposed->get_isDone(); }));
    disposed->Dispose();
    Journal().clear();
    ScriptControl::s_Routine = Sequence::Make("gone", {disposed});
    AddScript(MakeObject("g"), ClassOfScript<WaitingScript>());
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // The first step ran, which shows that the coroutine started and ended at the yield.
    EXPECT_TRUE(has("gone:0"));
    EXPECT_FALSE(has("gone:1"));
    server.Stop();
}
} // namespace www_bindings_tests
