#pragma once

#include <cstdint>

#include "game/Net/NetEvent.h"
#include "game/Net/NetMessage.h"

// The text message the client sends (id 51): a string map and a text.
struct NetMessage51 : NetMessage
{
    NetMessage51();
    void Send(NetClient* client);
    void Decode(ByteBuffer*) {}
    void WriteText(System::String* text) { WriteString(text); }
    // Queries of incoming messages; an outgoing one answers none.
    System::Object* GetQuery1() { return nullptr; }
    System::Object* GetQuery2() { return nullptr; }
    System::Object* GetQuery3() { return nullptr; }
    System::Object* GetQuery4() { return nullptr; }
    System::Object* GetQuery5() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<NetMessage51>& c);
};

// One entry of the entry list; numberText is the entry's identifier.
struct NetMessage52Entry : System::Object
{
    SettingsTextMap* attributes = nullptr;
    System::String* text1 = nullptr;
    System::String* numberText = nullptr;
    System::String* text2 = nullptr;
    uint32_t number1 = 0;
    uint32_t number2 = 0;
    uint32_t number3 = 0;
    uint32_t smallNumber1 = 0;
    uint32_t smallNumber2 = 0;
    System::String* text3 = nullptr;

    // The fewest bytes one entry takes on the wire.
    static constexpr int64_t kMinimumSize = 4 + 2 + 4 + 2 + 4 + 4 + 4 + 1 + 1 + 2;

    static void DefineClass(ro2ded::ClassBuilder<NetMessage52Entry>& c);
};

// The entry list from the server (id 52); only its entries reach the game.
struct NetMessage52 : NetMessage
{
    SettingsTextMap* attributes = nullptr;
    int32_t value = 0;
    NetEntryList* entries = nullptr;

    void Handle(NetClient* client);
    void Decode(ByteBuffer* source);
    NetEntryList* GetEntries() { return entries; }
    // The list is all this message answers.
    System::Object* GetQuery1() { return nullptr; }
    System::Object* GetQuery2() { return nullptr; }
    System::Object* GetQuery3() { return nullptr; }
    System::Object* GetQuery4() { return nullptr; }
    System::Object* GetQuery5() { return nullptr; }
    System::Object* GetQuery6() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<NetMessage52>& c);
};
