/*
 * Turns a class's single Transfer template into the overrides that the engine calls through
 * Object. Each override passes the object to TransferRoot of its backend, and that backend then
 * runs the class's Transfer with itself as the argument. Writing, plain, swapped and
 * type-tree-checked reading, type tree building and reference remapping therefore all walk the
 * same fields in the same order. The declaring macro goes in the class body and needs kTypeName
 * there; the implementing macro goes in one .cpp, where the template's body is visible. The
 * declaring macro leaves the access level public, so members declared after it need their own
 * access specifier.
 */
#pragma once

#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

// Gives an engine class the six transfer slots of Object from its one
// Transfer template. In the class body (after REGISTER_CLASS):
//
//     DECLARE_OBJECT_SERIALIZE()
//
// and in its .cpp, after the Transfer template:
//
//     IMPLEMENT_OBJECT_SERIALIZE(MyClass)
#define DECLARE_OBJECT_SERIALIZE()                                                                                     \
public:                                                                                                                \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        return kTypeName;                                                                                              \
    }                                                                                                                  \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                                       \
    void TransferWrite(BinaryWriteTransfer& transfer) override;                                                        \
    void TransferRead(BinaryReadTransfer& transfer) override;                                                          \
    void TransferRemapPPtrs(PPtrRemapTransfer& transfer) override;                                                     \
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;                                              \
    void TransferReadSwapped(SwappedBinaryReadTransfer& transfer) override;                                            \
    void TransferSafeRead(TypeTreeReadTransfer& transfer) override;

// Makes every transfer of the class for code outside its file: subclasses
// that transfer their base through Super::Transfer, and tests of stored forms
// that transfer the class directly rather than through its slots. Without them
// such code links only while the optimiser happens to keep a standalone copy
// of the Transfer template besides the slots it inlines it into. Part of
// IMPLEMENT_OBJECT_SERIALIZE, so every class has them.
#define INSTANTIATE_OBJECT_TRANSFERS(TYPE)                                                                             \
    template void TYPE::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);                                           \
    template void TYPE::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);                                             \
    template void TYPE::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);                                               \
    template void TYPE::Transfer<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&);                                       \
    template void TYPE::Transfer<SwappedBinaryReadTransfer>(SwappedBinaryReadTransfer&);                               \
    template void TYPE::Transfer<TypeTreeReadTransfer>(TypeTreeReadTransfer&);

// Must be expanded after the body of TYPE::Transfer, because an explicit instantiation needs the
// template's definition at that point, and in just one .cpp, because the slot functions are
// ordinary non-inline definitions that would clash at link time if repeated. Expand it at
// namespace scope, in the namespace that holds the class. The six bodies look alike, but each
// passes a different backend type, so each compiles its own version of Transfer. A new backend
// needs a matching entry in the declaration macro, here and in the instantiation list. The
// instantiations end in their own semicolon, so none is needed after the macro's use.
#define IMPLEMENT_OBJECT_SERIALIZE(TYPE)                                                                               \
    void TYPE::TransferWrite(BinaryWriteTransfer& transfer)                                                            \
    {                                                                                                                  \
        transfer.TransferRoot(*this);                                                                                  \
    }                                                                                                                  \
    void TYPE::TransferRead(BinaryReadTransfer& transfer)                                                              \
    {                                                                                                                  \
        transfer.TransferRoot(*this);                                                                                  \
    }                                                                                                                  \
    void TYPE::TransferRemapPPtrs(PPtrRemapTransfer& transfer)                                                         \
    {                                                                                                                  \
        transfer.TransferRoot(*this);                                                                                  \
    }                                                                                                                  \
    void TYPE::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)                                                  \
    {                                                                                                                  \
        transfer.TransferRoot(*this);                                                                                  \
    }                                                                                                                  \
    void TYPE::TransferReadSwapped(SwappedBinaryReadTransfer& transfer)                                                \
    {                                                                                                                  \
        transfer.TransferRoot(*this);                                                                                  \
    }                                                                                                                  \
    void TYPE::TransferSafeRead(TypeTreeReadTransfer& transfer)                                                        \
    {                                                                                                                  \
        transfer.TransferRoot(*this);                                                                                  \
    }                                                                                                                  \
    INSTANTIATE_OBJECT_TRANSFERS(TYPE)
