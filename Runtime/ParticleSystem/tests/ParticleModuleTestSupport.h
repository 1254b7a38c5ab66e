#pragma once

#include <cstring>
#include <vector>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

// What module tests share: every reader over one written record, and a
// fixture buffer.
namespace particle_module_test
{
// The stored bytes in the other byte order, walked by the record's own
// type tree (every basic value and array count reversed in place).
inline size_t SwapNode(const TypeTreeIterator& node, std::vector<UInt8>& bytes, size_t at)
{
    const TypeTreeEntry& entry = node.Node();
    if (entry.m_IsArray)
    {
        const TypeTreeIterator sizeNode = node.FirstChild();
        const TypeTreeIterator element = sizeNode.NextSibling();
        UInt32 count = 0;
        std::memcpy(&count, &bytes[at], 4);
        std::swap(bytes[at], bytes[at + 3]);
        std::swap(bytes[at + 1], bytes[at + 2]);
        at += 4;
        for (UInt32 i = 0; i < count; ++i)
            at = SwapNode(element, bytes, at);
    }
    else if (node.FirstChild().IsNull())
    {
        const size_t size = size_t(entry.m_ByteSize);
        for (size_t i = 0; i < size / 2; ++i)
            std::swap(bytes[at + i], bytes[at + size - 1 - i]);
        at += size;
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            at = SwapNode(child, bytes, at);
    if (entry.m_MetaFlag & kAlignBytesFlag)
        at = (at + 3) & ~size_t(3);
    return at;
}

template <class T> std::vector<UInt8> WriteSwapped(T& data)
{
    std::vector<UInt8> bytes = settings_test::WriteStructure(data);
    TypeTree tree;
    GenerateTypeTree(data, tree, 0);
    SwapNode(tree.Root(), bytes, 0);
    return bytes;
}

// stored read back through the plain, the byte-swapping and the type-tree
// readers, each followed by the module's check; check(module, reader name)
// is called on each result.
template <class Module, class Check> void ReadThroughEveryReader(Module& stored, Check&& check)
{
    {
        Module plain;
        settings_test::ReadStructure<BinaryReadTransfer>(plain, settings_test::WriteStructure(stored));
        plain.CheckConsistency();
        check(plain, "binary");
    }
    {
        Module swapped;
        settings_test::ReadStructure<SwappedBinaryReadTransfer>(swapped, WriteSwapped(stored));
        swapped.CheckConsistency();
        check(swapped, "swapped");
    }
    {
        Module tree;
        settings_test::ReadThroughTypeTree(stored, tree);
        tree.CheckConsistency();
        check(tree, "type tree");
    }
}

// A buffer of count particles with every optional array, ages and seeds
// set from the index.
inline void MakeParticles(ParticleBuffer& particles, size_t count)
{
    particles.EnableAxisOfRotation();
    particles.EnableAngularVelocity();
    particles.Enable3DRotation();
    particles.Enable3DSize();
    particles.EnableInheritedVelocity();
    particles.EnableCustomData(0);
    particles.EnableCustomData(1);
    particles.Reserve(count + 4);
    particles.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = 0.0f;
            particles.velocity[a][i] = 0.0f;
            particles.animatedVelocity[a][i] = 0.0f;
            particles.rotation[a][i] = 0.0f;
            particles.angularVelocity[a][i] = 0.0f;
            particles.inheritedVelocity[a][i] = 0.0f;
        }
        particles.randomSeed[i] = UInt32(i * 7919u + 13u);
        particles.agePercent[i] = 0.0f;
        particles.invStartLifetime[i] = 1.0f;
        particles.color[i] = 0xFFFFFFFFu;
    }
}
} // namespace particle_module_test
