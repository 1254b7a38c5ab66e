#include "Runtime/files/VideoDataFileProvider.h"

#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/memory/MemorySystem.h"

VideoDataFileProvider::VideoDataFileProvider() : m_File(nullptr), m_Path(kMemVideo), m_Size(0), m_Offset(0) {}

VideoDataFileProvider::~VideoDataFileProvider()
{
    if (m_File != nullptr)
    {
        m_File->Close();
        DeleteWithLabel(m_File, kMemVideo);
        m_File = nullptr;
    }
}
