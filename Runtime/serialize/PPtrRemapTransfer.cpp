/*
 * Starts a pass with no functor and a zero flag entry that PopMetaFlags falls back to.
 */
#include "Runtime/serialize/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(SInt32 flags, bool writeBack)
    : TransferBase(flags, static_cast<MemoryLabel>(0)), m_Functor(nullptr), m_MetaFlags(kMemTempAlloc),
      m_CurrentMetaFlags(0), m_WriteBack(writeBack)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}
