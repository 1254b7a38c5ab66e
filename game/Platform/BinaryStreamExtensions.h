#pragma once

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"

// Engine math values as single-precision floats on the binary writer and
// reader, in the writer's byte order.
struct BinaryStreamExtensions : System::Object
{
    static void WriteVector3(System::IO::BinaryWriter* writer, DazazEngine::Vector3 v);
    static void WriteQuaternion(System::IO::BinaryWriter* writer, DazazEngine::Quaternion q);
    static void WriteVector4(System::IO::BinaryWriter* writer, DazazEngine::Vector4 v);
    // Centre, then size (twice the extents).
    static void WriteBounds(System::IO::BinaryWriter* writer, DazazEngine::Bounds b);
    static DazazEngine::Vector3 ReadVector3(System::IO::BinaryReader* reader);
    static DazazEngine::Quaternion ReadQuaternion(System::IO::BinaryReader* reader);
    static DazazEngine::Vector4 ReadVector4(System::IO::BinaryReader* reader);
    static DazazEngine::Bounds ReadBounds(System::IO::BinaryReader* reader);

    static void DefineClass(ro2ded::ClassBuilder<BinaryStreamExtensions>& c);
};

// Eight points, all zero after construction.
struct EightPointSet : System::Object
{
    System::ArrayOf<DazazEngine::Vector3>* points = nullptr;

    EightPointSet() : points(System::ArrayOf<DazazEngine::Vector3>::New(8)) {}

    static void DefineClass(ro2ded::ClassBuilder<EightPointSet>& c);
};

// A word array with an int tag; four bytes per word plus eight.
struct WordArrayMessage : System::Object
{
    System::ArrayOf<int32_t>* words = nullptr;
    int32_t tag = 0;

    int32_t ByteSize() { return 4 * ro2ded::NullCheck(words)->get_Length() + 8; }

    static void DefineClass(ro2ded::ClassBuilder<WordArrayMessage>& c);
};
