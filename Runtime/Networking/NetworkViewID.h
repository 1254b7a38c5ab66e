#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

namespace net
{
class BitStream;
}

// The wire name of a network view: a scene id (level prefix, number) or an
// allocated id. All zero means no view.
struct NetworkViewID
{
    enum
    {
        kAllocatedID = 0,
        kSceneID = 1
    };

    UInt32 m_LevelPrefix = 0;
    UInt32 m_ID = 0;
    SInt32 m_Type = kAllocatedID;

    static NetworkViewID Scene(UInt32 levelPrefix, UInt32 id) { return NetworkViewID{levelPrefix, id, kSceneID}; }
    static NetworkViewID Allocated(UInt32 id) { return NetworkViewID{0, id, kAllocatedID}; }

    bool IsScene() const { return m_Type == kSceneID; }
    bool IsNone() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    bool operator==(const NetworkViewID& o) const
    {
        return m_LevelPrefix == o.m_LevelPrefix && m_ID == o.m_ID && m_Type == o.m_Type;
    }

    // Whether the compact form can hold the id.
    bool IsWritable() const;
    // Compact form of 16 or 32 bits. An id the form cannot hold is logged
    // and written as the all-zero id.
    void Write(net::BitStream& stream) const;
    // False (and the id all zero) when the bits left cannot hold the form.
    bool Read(net::BitStream& stream);
    core::string ToString() const;
};
static_assert(sizeof(NetworkViewID) == 12, "NetworkViewID is 12 bytes in memory and in stored state");
