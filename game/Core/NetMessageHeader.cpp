/*
 * Binds the header's fields and methods to the names the class record gives them, and holds the
 * null-checked flag test.
 */
#include "game/Core/NetMessageHeader.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"

bool NetMessageHeader::HasFlag(NetMessageHeader* header)
{
    // The header comes in as an argument, so null is caught before flags2 is read.
    if (header == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Only bit 0 counts: flags2 = 3 gives true, flags2 = 2 gives false.
    return (header->flags2 & 1) != 0;
}

void NetMessageHeader::DefineClass(ro2ded::ClassBuilder<NetMessageHeader>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NetMessageHeader")
        .Constructor<>()
        .Field("length", &NetMessageHeader::length)
        .Field("route1", &NetMessageHeader::route1)
        .Field("route2", &NetMessageHeader::route2)
        .Field("messageId", &NetMessageHeader::messageId)
        .Field("flags1", &NetMessageHeader::flags1)
        .Field("flags2", &NetMessageHeader::flags2)
        .Method("GetSize", &NetMessageHeader::GetSize)
        .Method("HasFlag", &NetMessageHeader::HasFlag)
        .Method("HasDataFlag", &NetMessageHeader::HasDataFlag);
}
