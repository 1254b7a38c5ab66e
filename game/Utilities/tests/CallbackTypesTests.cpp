// The game's progress, object and page callbacks: combined chains and their
// removal, the asynchronous call with a boxed record, and the record handed
// to a native function.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "game/Utilities/CallbackTypes.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"

namespace callback_types_tests
{
// Callbacks append to one shared list that outlives each test, so a test clears it before it acts.
// The lock covers the append because BeginInvoke may run its target on another thread. Reading and
// clearing take no lock, so they belong before the asynchronous call starts or after EndInvoke has
// returned.
std::mutex gLock;
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
void Note(const std::string& s)
{
    std::lock_guard<std::mutex> hold(gLock);
    Calls().push_back(s);
}

// The receiver for the callbacks under test. Each method notes the receiver's name with what it
// was given, so the log shows which target ran, in what order and with which argument.
struct PageRecorder : System::Object
{
    System::String* m_Name = nullptr;
    void Page(int32_t page) { Note(ro2ded::ToUtf8(m_Name) + ":" + std::to_string(page)); }
    void Progress(ProgressRecord r)
    {
        Note(ro2ded::ToUtf8(m_Name) + ":" + std::to_string(r.value) + " " + (r.text ? ro2ded::ToUtf8(r.text) : "null"));
    }
    // Compares identity, not content: "self" appears only when the argument is the receiver
    // itself.
    void Object(System::Object* o) { Note(ro2ded::ToUtf8(m_Name) + ":" + (o == this ? "self" : "other")); }
    void Own() { Note(ro2ded::ToUtf8(m_Name) + ":own"); }
    static void DefineClass(ro2ded::ClassBuilder<PageRecorder>& c)
    {
        // These registered names are the ones Method() looks up, so renaming a method here means
        // changing the tests' strings as well.
        c.Name("Assembly-CSharp.dll", "", "CallbackTypesRecorder")
            .Method("Page", &PageRecorder::Page)
            .Method("Progress", &PageRecorder::Progress)
            .Method("Object", &PageRecorder::Object)
            .Method("Own", &PageRecorder::Own);
    }
};

PageRecorder* Named(const char* name)
{
    auto* r = ro2ded::New<PageRecorder>();
    r->m_Name = System::String::New(name);
    return r;
}
const ro2ded::MethodInfo* Method(const char* name)
{
    return ro2ded::GetClassMethod(ro2ded::ClassOf<PageRecorder>(), name);
}

TEST(CallbackTypes, CombinedCallbacksRunInOrderAndRemoveTakesTheLastMatch)
{
    Calls().clear();
    PageRecorder* a = Named("A");
    PageChangedCallback* first = PageChangedCallback::New(a, Method("Page"));
    PageChangedCallback* chain = ro2ded::Combine(first, PageChangedCallback::New(Named("B"), Method("Page")));
    // The same callback object is added a second time, which makes the chain A, B, A.
    chain = ro2ded::Combine(chain, first);
    chain->Invoke(3);
    EXPECT_EQ((std::vector<std::string>{"A:3", "B:3", "A:3"}), Calls());
    Calls().clear();
    // Taking the last match leaves A, B. Taking the first would leave B, A, which the next
    // comparison tells apart.
    chain = ro2ded::Remove(chain, first);
    chain->Invoke(2);
    EXPECT_EQ((std::vector<std::string>{"A:2", "B:2"}), Calls());

    // The open form: no target, the argument is the receiver.
    Calls().clear();
    PathObjectCallback::New(nullptr, Method("Own"))->Invoke(Named("C"));
    PathObjectCallback::New(a, Method("Object"))->Invoke(a);
    EXPECT_EQ((std::vector<std::string>{"C:own", "A:self"}), Calls());
}

TEST(CallbackTypes, TheAsynchronousCallCarriesTheRecordBoxed)
{
    Calls().clear();
    ProgressCallback* progress = ProgressCallback::New(Named("P"), Method("Progress"));
    System::AsyncResult* call =
        progress->BeginInvoke(ProgressRecord(40, System::String::New("scanning")), nullptr, nullptr);
    // EndInvoke returns once the call has finished, so the log is read only after it.
    progress->EndInvoke(call);
    EXPECT_EQ((std::vector<std::string>{"P:40 scanning"}), Calls());
}

std::vector<std::string> gNative;
void NativeProgress(NativeProgressRecord r)
{
    // The text is copied into a std::string during the call, so nothing here depends on how long
    // the pointer stays valid afterwards.
    gNative.push_back(std::to_string(r.value) + " " + (r.text != nullptr ? r.text : "null"));
}

TEST(CallbackTypes, ANativeFunctionGetsTheNumberAndAUtf8Copy)
{
    gNative.clear();
    ProgressCallback* native = ProgressCallback::ForNativeFunction(&NativeProgress);
    // C3 A9 is one letter in UTF-8, so the native side has to see five bytes for a four-letter
    // word.
    native->Invoke(ProgressRecord(7, System::String::New("m\xC3\xA9sh")));
    // A null text arrives as a null pointer, not as an empty string.
    native->Invoke(ProgressRecord(-1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"7 m\xC3\xA9sh", "-1 null"}), gNative);
}
} // namespace callback_types_tests
