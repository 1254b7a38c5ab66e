/*
 * Stores engine vectors, quaternions and bounds as bare runs of floats and reads them back. No
 * type tag or length is written, so a reader must call the matching methods in the order the
 * writer used. The bounds methods are built on the vector ones and inherit their layout and null
 * checks. The end of the file registers two small data classes along with the stream helpers.
 */
#include "game/Platform/BinaryStreamExtensions.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

void BinaryStreamExtensions::WriteVector3(System::IO::BinaryWriter* writer, DazazEngine::Vector3 v)
{
    ro2ded::NullCheck(writer);
    writer->Write(v.x);
    writer->Write(v.y);
    writer->Write(v.z);
}

// Sixteen bytes with w last, the same layout as WriteVector4, so the stream itself cannot tell the
// two apart.
void BinaryStreamExtensions::WriteQuaternion(System::IO::BinaryWriter* writer, DazazEngine::Quaternion q)
{
    ro2ded::NullCheck(writer);
    writer->Write(q.x);
    writer->Write(q.y);
    writer->Write(q.z);
    writer->Write(q.w);
}

void BinaryStreamExtensions::WriteVector4(System::IO::BinaryWriter* writer, DazazEngine::Vector4 v)
{
    ro2ded::NullCheck(writer);
    writer->Write(v.x);
    writer->Write(v.y);
    writer->Write(v.z);
    writer->Write(v.w);
}

// Takes 24 bytes. Extents are half the size, so extents of (1, 2, 3) are stored as (2, 4, 6);
// ReadBounds relies on the full size being there.
void BinaryStreamExtensions::WriteBounds(System::IO::BinaryWriter* writer, DazazEngine::Bounds b)
{
    WriteVector3(writer, b.m_Center);
    WriteVector3(writer, b.m_Extents * 2.0f);
}

DazazEngine::Vector3 BinaryStreamExtensions::ReadVector3(System::IO::BinaryReader* reader)
{
    ro2ded::NullCheck(reader);
    DazazEngine::Vector3 v;
    // Each read advances the stream, so these statements must stay in the order WriteVector3 uses.
    v.x = reader->ReadSingle();
    v.y = reader->ReadSingle();
    v.z = reader->ReadSingle();
    return v;
}

DazazEngine::Quaternion BinaryStreamExtensions::ReadQuaternion(System::IO::BinaryReader* reader)
{
    ro2ded::NullCheck(reader);
    DazazEngine::Quaternion q;
    q.x = reader->ReadSingle();
    q.y = reader->ReadSingle();
    q.z = reader->ReadSingle();
    q.w = reader->ReadSingle();
    return q;
}

DazazEngine::Vector4 BinaryStreamExtensions::ReadVector4(System::IO::BinaryReader* reader)
{
    ro2ded::NullCheck(reader);
    DazazEngine::Vector4 v;
    v.x = reader->ReadSingle();
    v.y = reader->ReadSingle();
    v.z = reader->ReadSingle();
    v.w = reader->ReadSingle();
    return v;
}

DazazEngine::Bounds BinaryStreamExtensions::ReadBounds(System::IO::BinaryReader* reader)
{
    // The two reads are separate statements because C++ does not fix the order in which function
    // arguments are evaluated; nested in one call, centre and size could be swapped.
    const DazazEngine::Vector3 center = ReadVector3(reader);
    const DazazEngine::Vector3 size = ReadVector3(reader);
    DazazEngine::Bounds bounds;
    bounds.BoundsConstruct(center, size);
    return bounds;
}

void BinaryStreamExtensions::DefineClass(ro2ded::ClassBuilder<BinaryStreamExtensions>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BinaryStreamExtensions")
        .Method("WriteVector3", &BinaryStreamExtensions::WriteVector3)
        .Method("WriteQuaternion", &BinaryStreamExtensions::WriteQuaternion)
        .Method("WriteVector4", &BinaryStreamExtensions::WriteVector4)
        .Method("WriteBounds", &BinaryStreamExtensions::WriteBounds)
        .Method("ReadVector3", &BinaryStreamExtensions::ReadVector3)
        .Method("ReadQuaternion", &BinaryStreamExtensions::ReadQuaternion)
        .Method("ReadVector4", &BinaryStreamExtensions::ReadVector4)
        .Method("ReadBounds", &BinaryStreamExtensions::ReadBounds);
}

void EightPointSet::DefineClass(ro2ded::ClassBuilder<EightPointSet>& c)
{
    c.Name("Assembly-CSharp.dll", "", "EightPointSet")
        .Field("points", &EightPointSet::points, ro2ded::kFieldPublic)
        .Constructor<>();
}

// A new message has no word array, so words must be assigned before ByteSize is called. Three
// words then give 4 * 3 + 8 = 20.
void WordArrayMessage::DefineClass(ro2ded::ClassBuilder<WordArrayMessage>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WordArrayMessage")
        .Field("words", &WordArrayMessage::words, ro2ded::kFieldPublic)
        .Field("tag", &WordArrayMessage::tag, ro2ded::kFieldPublic)
        .Constructor<>()
        .Method("ByteSize", &WordArrayMessage::ByteSize);
}
