#include "game/Net/NetMessage51.h"

#include <string>

#include "game/Core/ByteBuffer.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

NetMessage51::NetMessage51()
{
    InitHeader(51);
}

void NetMessage51::Send(NetClient* client)
{
    NetLog::Verbose("Sending a text message.");
    ByteBuffer* bytes = Serialize();
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->Send(bytes);
}

void NetMessage51::DefineClass(ro2ded::ClassBuilder<NetMessage51>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NetMessage51")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("Send", &NetMessage51::Send)
        .Method("Decode", &NetMessage51::Decode)
        .Method("GetQuery1", &NetMessage51::GetQuery1)
        .Method("GetQuery2", &NetMessage51::GetQuery2)
        .Method("GetQuery3", &NetMessage51::GetQuery3)
        .Method("GetQuery4", &NetMessage51::GetQuery4)
        .Method("GetQuery5", &NetMessage51::GetQuery5)
        .Method("WriteStringMap", &NetMessage::WriteStringMap)
        .Method("WriteText", &NetMessage51::WriteText)
        .Method("Serialize", &NetMessage::Serialize);
}

void NetMessage52Entry::DefineClass(ro2ded::ClassBuilder<NetMessage52Entry>& c)
{
    using E = NetMessage52Entry;
    c.Name("Assembly-CSharp.dll", "", "NetMessage52Entry")
        .Constructor<>()
        .Field("attributes", &E::attributes)
        .Field("text1", &E::text1)
        .Field("numberText", &E::numberText)
        .Field("text2", &E::text2)
        .Field("number1", &E::number1)
        .Field("number2", &E::number2)
        .Field("number3", &E::number3)
        .Field("smallNumber1", &E::smallNumber1)
        .Field("smallNumber2", &E::smallNumber2)
        .Field("text3", &E::text3);
}

void NetMessage52::Decode(ByteBuffer* source)
{
    ReadHeader(source);
    attributes = ReadStringMap();
    value = ReadInt32();
    const uint32_t count = ReadUInt32();
    entries = ro2ded::New<NetEntryList>();
    // A count the remaining bytes cannot hold is refused before the loop.
    CheckCount(count, NetMessage52Entry::kMinimumSize);
    for (uint32_t n = 0; n < count; ++n)
    {
        auto* entry = ro2ded::New<NetMessage52Entry>();
        entry->attributes = ReadStringMap();
        entry->text1 = ReadString();
        entry->numberText = System::String::New(std::to_string(ReadUInt32()));
        entry->text2 = ReadString();
        entry->number1 = ReadUInt32();
        entry->number2 = ReadUInt32();
        entry->number3 = ReadUInt32();
        entry->smallNumber1 = static_cast<uint32_t>(ReadByte());
        entry->smallNumber2 = static_cast<uint32_t>(ReadByte());
        entry->text3 = ReadString();
        entries->Add(entry);
    }
}

void NetMessage52::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    NetEvent* event = NetEvent::Make(kNetEventEntryList);
    event->payload = entries;
    event->entries = entries;
    client->DispatchEvent(event);
}

void NetMessage52::DefineClass(ro2ded::ClassBuilder<NetMessage52>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NetMessage52")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("attributes", &NetMessage52::attributes)
        .Field("value", &NetMessage52::value)
        .Field("entries", &NetMessage52::entries)
        .Method("Handle", &NetMessage52::Handle)
        .Method("Decode", &NetMessage52::Decode)
        .Method("GetQuery1", &NetMessage52::GetQuery1)
        .Method("GetQuery2", &NetMessage52::GetQuery2)
        .Method("GetQuery3", &NetMessage52::GetQuery3)
        .Method("GetQuery4", &NetMessage52::GetQuery4)
        .Method("GetQuery5", &NetMessage52::GetQuery5)
        .Method("GetEntries", &NetMessage52::GetEntries)
        .Method("GetQuery6", &NetMessage52::GetQuery6);
}
