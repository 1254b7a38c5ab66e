/*
 * Connects to the game server, queues what arrives by frame number, and applies it from Update as
 * the frame count reaches it. StartIfAsked makes the link's object and the notice widgets,
 * connects, then blocks while it pumps the client until the schedule's end line, a failure or a
 * timeout. The client's callbacks fill the file-wide queue and set the link's flags; Update drains
 * the queue through Apply into the scripts, the notice panel or an answer to the server. Failures
 * meet in GoOffline, which acts once per link.
 */
#include "game/Harbour/HarbourLink.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Harbour/HarbourScreen.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Net/NetClient.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

namespace harbour_link
{
// What arrived, by the frame it is for and then in the order it came; the
// main thread's alone (the connection's events are pumped there).
std::multimap<int32_t, HarbourLink::Item> gItems;
// The trailing space is part of each prefix: ParseWhole takes digits alone, so a space left in
// front of the number would make it refuse the line.
constexpr const char* kTidePrefix = "tide ";
constexpr const char* kReportPrefix = "report ";
constexpr const char* kEndPrefix = "schedule end ";
// The connection's reason when no connect attempt succeeded.
constexpr int32_t kNoConnection = 3;

void Say(const std::string& text)
{
    GameLog::Log(System::String::New("Harbour Lights: " + text));
}

// Takes plain decimal digits, so a sign, a space or trailing text fails, while "007" gives 7. The
// value is written only on success; callers may pass a field directly and find it unchanged after
// a refusal.
bool ParseWhole(const std::string& text, int32_t low, int32_t high, int32_t& value)
{
    // Ten digits are enough for the largest int32_t. A text such as "9999999999" still passes here
    // and is turned down by the range test below.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (parsed < low || parsed > high)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}
} // namespace harbour_link

// The host is written before its characters are checked, so it may hold refused text after a false
// return; the port changes only on success. "harbour:7000" gives "harbour" and 7000, while ":7000"
// fails for want of a host.
bool ParseGameServerAddress(const std::string& address, std::string& host, int32_t& port)
{
    // Splitting at the last colon leaves an earlier one in the host, where the character check
    // refuses it: "a:b:80" fails.
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = address.substr(0, colon);
    if (host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") != std::string::npos)
        return false;
    return harbour_link::ParseWhole(address.substr(colon + 1), 1, 65535, port);
}

// Returns null only when the option is absent. A link that could not connect is still returned,
// with its failed flag set. The call can block for up to about waitMs.
HarbourLink* HarbourLink::StartIfAsked(HarbourScreen* screen)
{
    if (!HasCommandLineOption(kOption))
        return nullptr;
    const std::string address = GetCommandLineOptionValue(kOption).c_str();
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(kObjectName));
    HarbourLink* link = go->AddComponent<HarbourLink>();
    link->screen = screen;
    link->scriptFramesBefore = JsEngineHost::framesRun;
    s_Instance = link;
    // The notice widgets must exist before the first notice is applied, since ShowNotice does
    // nothing without them.
    if (DazazEngine::Object::ObjectToBool(screen))
        screen->PrepareNotice();
    if (link->Connect(address))
        link->WaitForSchedule();
    return link;
}

// True means that the attempt has started, not that it succeeded; the outcome comes later through
// the callbacks set here, as the client is pumped.
bool HarbourLink::Connect(const std::string& address)
{
    std::string host;
    int32_t port = 0;
    if (!ParseGameServerAddress(address, host, port))
    {
        GoOffline("the game server's address '" + address + "' is no host:port");
        return false;
    }
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    settings->set_host(System::String::New(host));
    settings->set_port(port);
    client = get_gameObject()->AddComponent<NetClient>();
    HarbourLink* self = this;
    client->onLoginComplete = NetActionCallback::FromLambda(
        [self]
        {
            // This callback also comes for a refused login, so the client's state has to tell the
            // two apart.
            if (self->client->GetState() != NetClient::kConnected)
                return self->GoOffline("the game server refused the login");
            self->loggedIn = true;
            harbour_link::Say("logged in to the game server");
        });
    // The notice's code is used as the number of the frame the notice is for.
    client->onServerNotice =
        NetNoticeCallback::FromLambda([self](int32_t code, System::String* text) { self->OnNotice(code, text); });
    client->onData = NetDataCallback::FromLambda([self](System::Object* payload, bool) { self->OnData(payload); });
    client->onDisconnected = NetIntCallback::FromLambda(
        [self](int32_t reason)
        {
            // A disconnect after the link has failed adds nothing: the first reason given stands.
            if (self->failed)
                return;
            // Reason 3: no connect attempt succeeded. Otherwise the connection
            // was up and ended (the events queued before it are dropped).
            self->GoOffline(reason == harbour_link::kNoConnection
                                ? "the game server cannot be reached"
                                : "the game server closed the connection (reason " + std::to_string(reason) + ": " +
                                      NetClient::DisconnectReasonText(reason) + ")");
        });
    // Set when the attempt starts, not when the login is through; loggedIn marks that. Lamp
    // presses and report answers look at online alone.
    online = true;
    client->Connect(false, nullptr, 0);
    return true;
}

void HarbourLink::WaitForSchedule()
{
    // The steady clock keeps the limit right even if the system's time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!scheduleEnded && !failed && std::chrono::steady_clock::now() < end)
    {
        // The callbacks run inside this call and set the flags that end the loop.
        client->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A timeout counts as a failure. The frame count is still 0 here, so GoOffline also discards
    // the part of the schedule already queued.
    if (!scheduleEnded && !failed)
        GoOffline("the game server sent no schedule within " + std::to_string(waitMs / 1000) + " seconds");
    // Only queued messages count as arrived: with 10 announced and 8 queued, the line reports 2
    // dropped.
    if (scheduleEnded && arrived < announced)
        harbour_link::Say(std::to_string(announced - arrived) + " of the game server's " + std::to_string(announced) +
                          " messages were not understood and were dropped");
}

void HarbourLink::GoOffline(const std::string& why)
{
    // The flag is set before the scripts are called and the client is closed, so a call that comes
    // back here from either returns at once.
    if (failed)
        return;
    failed = true;
    online = false;
    harbour_link::Say(why + "; the game is offline");
    // The game that went offline before its first frame plays as an offline
    // one: nothing of the server's applies, and the scripts, which look for
    // the link's object by name then, bring the tide in themselves and show
    // that the game is offline. Later the scripts are told.
    if (frame == 0)
    {
        get_gameObject()->set_name(System::String::New(kOfflineObjectName));
        harbour_link::gItems.clear();
    }
    else if (JsEngineHost::IsReady())
        JsRuntime::callContext().CallJsFunctionByName(0, System::String::New(kOfflineFunction),
                                                      System::String::New(why));
    // There is no client when the address itself was refused, as Connect returns before making
    // one.
    if (client != nullptr)
        client->Close();
}

// Handles one text line per payload: "schedule end <count>", "report <frame>" or "tide <frame>
// <level>". A payload without text is treated as an empty line, which matches none of them and is
// dropped.
void HarbourLink::OnData(System::Object* payload)
{
    auto* holder = ro2ded::As<ByteArrayHolder>(payload);
    System::String* text = holder != nullptr ? holder->GetText() : nullptr;
    const std::string line = text != nullptr ? text->ToUtf8() : std::string();
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    if (line.rfind(harbour_link::kEndPrefix, 0) == 0)
    {
        // An unreadable count leaves announced as it was, but the schedule still ends.
        harbour_link::ParseWhole(line.substr(std::string(harbour_link::kEndPrefix).size()), 0, 1000000, announced);
        scheduleEnded = true;
        return;
    }
    Item item;
    const std::string reportPrefix = harbour_link::kReportPrefix;
    // A report line with a bad frame, such as "report 0", falls through to the tide check, which
    // logs and drops it.
    if (line.rfind(reportPrefix, 0) == 0 &&
        harbour_link::ParseWhole(line.substr(reportPrefix.size()), 1, 1000000000, item.frame))
    {
        item.report = true;
        ++arrived;
        harbour_link::gItems.emplace(item.frame, item);
        return;
    }
    item.tide = true;
    // The search starts behind the prefix because the prefix holds a space itself. In "tide 120
    // 300" the frame starts at 5 and the space is at 8, giving frame 120 and level 300.
    const size_t space = line.find(' ', std::string(harbour_link::kTidePrefix).size());
    const size_t start = std::string(harbour_link::kTidePrefix).size();
    // The prefix and space tests must come before the parsing: substr throws when its start lies
    // beyond the end of a short line.
    if (line.rfind(harbour_link::kTidePrefix, 0) != 0 || space == std::string::npos ||
        !harbour_link::ParseWhole(line.substr(start, space - start), 1, 1000000000, item.frame) ||
        !harbour_link::ParseWhole(line.substr(space + 1), 0, 1000, item.level))
    {
        // A flood of lines, each other, is one kind: the first few, then a count.
        if (LogRepeatAllowsKind("the game server's data not understood", kLogTypeLog))
            harbour_link::Say("the game server's data '" + line.substr(0, 40) + "' is not understood; it is dropped");
        return;
    }
    ++arrived;
    harbour_link::gItems.emplace(item.frame, item);
}

// Each check can drop the notice; only one that passes them all is counted in arrived and queued.
void HarbourLink::OnNotice(int32_t noticeFrame, System::String* text)
{
    if (noticeFrame < 1)
    {
        harbour_link::Say("the game server's notice names no frame; it is dropped");
        return;
    }
    Item item;
    item.frame = noticeFrame;
    item.text = text != nullptr ? text->ToUtf8() : std::string();
    // The panel shows what a person reads: a line of at most
    // kMaxNoticeBytes, without control characters.
    if (item.text.size() > kMaxNoticeBytes)
    {
        harbour_link::Say("the game server's notice of " + std::to_string(item.text.size()) + " bytes is longer than " +
                          std::to_string(kMaxNoticeBytes) + "; it is dropped");
        return;
    }
    std::string shown;
    const std::string& given = item.text;
    for (size_t at = 0; at < given.size(); ++at)
    {
        const unsigned char c = static_cast<unsigned char>(given[at]);
        // C0 controls, DEL, and the C1 controls U+0080 to U+009F.
        if (c < 0x20 || c == 0x7F)
            continue;
        // U+0085 is the byte pair C2 85, and both bytes are skipped. The second byte alone proves
        // nothing, since 85 also occurs in other characters, such as C3 85.
        if (c == 0xC2 && at + 1 < given.size() && static_cast<unsigned char>(given[at + 1]) < 0xA0 &&
            static_cast<unsigned char>(given[at + 1]) >= 0x80)
        {
            ++at;
            continue;
        }
        shown += given[at];
    }
    // The filter only removes bytes, so a different size means that something was taken out.
    if (shown.size() != item.text.size())
    {
        harbour_link::Say("the game server's notice holds control characters; they are dropped");
        item.text = shown;
    }
    // Checked after the filter, so that a notice made only of control characters is dropped too.
    if (item.text.empty())
    {
        harbour_link::Say("the game server's notice is empty; it is dropped");
        return;
    }
    ++arrived;
    harbour_link::gItems.emplace(item.frame, item);
}

void HarbourLink::Update()
{
    // The frame's fixed point: what the server scheduled for this frame, in
    // the order it came; a message for a frame already gone applies now.
    // At most kMaxAppliedPerFrame messages apply in one frame (each is a
    // script call or a panel change and a line); more that are due wait,
    // in order, for the next frames.
    ++frame;
    int32_t applied = 0;
    while (!harbour_link::gItems.empty() && harbour_link::gItems.begin()->first <= frame &&
           applied < kMaxAppliedPerFrame)
    {
        // The item leaves the queue before Apply calls into the scripts, so it stays valid
        // whatever happens to the queue meanwhile.
        const Item item = std::move(harbour_link::gItems.begin()->second);
        harbour_link::gItems.erase(harbour_link::gItems.begin());
        Apply(item);
        ++applied;
    }
    // Logged once per link, since toldDeferred is not reset.
    if (applied == kMaxAppliedPerFrame && !harbour_link::gItems.empty() &&
        harbour_link::gItems.begin()->first <= frame && !toldDeferred)
    {
        toldDeferred = true;
        harbour_link::Say("more of the game server's messages are due than one frame applies (" +
                          std::to_string(kMaxAppliedPerFrame) + "); the rest follow in the next frames");
    }
    // -1 means that no notice is up. This runs after the items are applied, so a notice renewed in
    // this frame has already moved the end on and is not hidden.
    if (noticeUntil >= 0 && frame >= noticeUntil)
    {
        noticeUntil = -1;
        if (DazazEngine::Object::ObjectToBool(screen))
            screen->ShowNotice(nullptr);
    }
}

// An item with neither flag set is a notice.
void HarbourLink::Apply(const Item& item)
{
    if (item.report)
    {
        if (online && client != nullptr)
            client->SendText(System::String::New("frame " + std::to_string(frame)));
        return;
    }
    if (item.tide)
    {
        // A tide that falls due before the script engine is ready is not kept for later.
        if (JsEngineHost::IsReady())
            JsRuntime::callContext().CallJsFunctionByName(0, System::String::New(kTideFunction),
                                                          ro2ded::Box(item.level));
        return;
    }
    harbour_link::Say("the game server's notice: " + item.text);
    if (DazazEngine::Object::ObjectToBool(screen))
        screen->ShowNotice(System::String::New(item.text));
    // A notice applied in frame 200 is hidden in frame 290; a newer one replaces the text and
    // starts the count again.
    noticeUntil = frame + kNoticeFrames;
}

int32_t HarbourLink::ScriptFrame() const
{
    return static_cast<int32_t>(JsEngineHost::FramesRunThisFrame() - scriptFramesBefore);
}

// Static, so the screen can report a press without knowing whether a link exists. The fourth press
// in script frame 120 is sent as "lamp 4 frame 120".
void HarbourLink::LampPressed(int32_t lamps)
{
    HarbourLink* link = s_Instance;
    if (!DazazEngine::Object::ObjectToBool(link) || !link->online || link->client == nullptr)
        return;
    link->client->SendText(
        System::String::New("lamp " + std::to_string(lamps) + " frame " + std::to_string(link->ScriptFrame())));
}

void HarbourLink::OnDestroy()
{
    // Only the current link clears the pointer; another instance being destroyed must not unhook
    // it.
    if (s_Instance == this)
        s_Instance = nullptr;
    harbour_link::gItems.clear();
    if (client != nullptr)
    {
        client->Close();
        // The receive thread must not outlive the player's teardown.
        NetClient::WaitForReceiveThreads(2000);
    }
}

// Only the two object pointers are described as fields; the counters and flags stay plain C++
// state.
void HarbourLink::DefineClass(ro2ded::ClassBuilder<HarbourLink>& c)
{
    c.Name(uitoolkit::kAssembly, "", "HarbourLink")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("client", &HarbourLink::client, ro2ded::kFieldPrivate)
        .Field("screen", &HarbourLink::screen, ro2ded::kFieldPrivate)
        .Method("Update", &HarbourLink::Update)
        .Method("OnDestroy", &HarbourLink::OnDestroy);
}
