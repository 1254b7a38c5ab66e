#pragma once

#include <cstdint>
#include <string>

#include "managed/engine/Component.h"

struct NetClient;
struct HarbourScreen;
namespace DazazEngine
{
struct GameObject;
}
namespace System
{
struct String;
}

// The harbour's link to its game server, when the player is given one
// ("-game-server host:port"): it logs in while the scene loads and waits
// there for the server's schedule, so that every message is applied in the
// frame it names whatever the network's timing. A tide message sets the
// tide the script brings in ("tideMessage(level)"), a notice shows in the
// screen's top panel for kNoticeFrames frames, a report request is answered
// in its frame with the text "frame <n>", and each lamp press goes to the
// server as a text message. A server that cannot be reached, refuses the
// login or goes away leaves the game offline, with a console line; the
// scripts hear of it ("gameServerOffline(why)", or before their first frame
// the object's offline name).
struct HarbourLink : DazazEngine::MonoBehaviour
{
    static constexpr const char* kOption = "game-server";
    // The object scripts find when the game is online, renamed when it went
    // offline before the first frame.
    static constexpr const char* kObjectName = "GameServerLink";
    static constexpr const char* kOfflineObjectName = "GameServerLinkOffline";
    static constexpr const char* kTideFunction = "tideMessage";
    static constexpr const char* kOfflineFunction = "gameServerOffline";
    static constexpr int32_t kNoticeFrames = 90;
    // What one frame applies at most of the server's messages.
    static constexpr int32_t kMaxAppliedPerFrame = 16;
    // The longest notice the panel shows, in bytes of UTF-8 (the game
    // server tool's own limit).
    static constexpr size_t kMaxNoticeBytes = 1000;
    // How long the scene's load waits for the login and the schedule, in
    // milliseconds of wall time.
    static inline int32_t waitMs = 5000;

    struct Item
    {
        bool tide = false;
        // Asks for the text "frame <n>" in the item's frame.
        bool report = false;
        int32_t frame = 0;
        int32_t level = 0;
        std::string text;
    };

    NetClient* client = nullptr;
    HarbourScreen* screen = nullptr;
    int32_t frame = 0;
    // The scripts' frames run before the link was made: a lamp press names
    // the frame the scripts count at that moment, which the link's own count
    // is not when the scripts' frame step runs before the link's update and
    // the press between them (a scene that came from a bundle).
    int64_t scriptFramesBefore = 0;
    int32_t noticeUntil = -1;
    bool online = false;
    bool loggedIn = false;
    bool scheduleEnded = false;
    bool failed = false;
    bool toldDeferred = false;
    // What the schedule's end says the server sent, and what arrived.
    int32_t announced = 0;
    int32_t arrived = 0;

    static inline HarbourLink* s_Instance = nullptr;

    // With the option given, makes the link's object and connects; the
    // address "host:port" is checked first. Null when offline.
    static HarbourLink* StartIfAsked(HarbourScreen* screen);
    // The lamp press, told to the server when online.
    static void LampPressed(int32_t lamps);

    void Update();
    // The scripts' frame now: their frame steps since the link was made.
    int32_t ScriptFrame() const;
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<HarbourLink>& c);

private:
    // The fuzz target hands the server's data lines straight to OnData.
    friend struct HarbourLinkFuzzFeed;
    friend struct HarbourLinkTestFeed;

    bool Connect(const std::string& address);
    void WaitForSchedule();
    void GoOffline(const std::string& why);
    void OnData(System::Object* payload);
    void OnNotice(int32_t frame, System::String* text);
    void Apply(const Item& item);
};

// "host:port" with a port of 1 to 65535 and a host of letters, digits,
// dots and dashes; false otherwise.
bool ParseGameServerAddress(const std::string& address, std::string& host, int32_t& port);
