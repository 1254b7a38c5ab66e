#pragma once

#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

namespace net
{
class BitStream;
}

// Writes or reads single values over a bit stream. Without a base the values
// go out plain; with a base (the previous state) an unchanged value costs one
// bit. Every value read or written is appended to the output in its stored
// form (machine order, no gaps; view ids 12 bytes, byte strings with an int32
// length), which becomes the next base. Reads never stop the packer: a failed
// read clears NoError.
class StateDeltaPacker
{
public:
    StateDeltaPacker(net::BitStream& stream, dynamic_array<UInt8>* output, const UInt8* base, int baseSize,
                     bool reading);

    void Serialize(SInt32& value);
    void Serialize(float& value, float tolerance);
    void Serialize(Vector3f& value, float tolerance);
    void Serialize(Quaternionf& value, float tolerance);
    void Serialize(bool& value);
    void Serialize(UInt8& value);
    void Serialize(NetworkViewID& value);
    // A byte string of the caller's length; compared as NUL-terminated text.
    void Serialize(char* data, int length);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool NoError() const { return m_NoError; }

private:
    template <class T, class Equal, class WriteValue, class ReadValue>
    void SerializeValue(T& value, Equal equal, WriteValue writeValue, ReadValue readValue);
    // The next stored value of the base, zero beyond its end.
    template <class T> T TakeBase();
    template <class T> void Output(const T& value);
    void OutputBytes(const void* data, size_t size);

    net::BitStream& m_Stream;
    int m_BaseReadPos;
    const UInt8* m_Base;
    int m_BaseSize;
    dynamic_array<UInt8>* m_Output;
    int m_OutputWritePos;
    bool m_Changed;
    bool m_Reading;
    bool m_NoError;
};
