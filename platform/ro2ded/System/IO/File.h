#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace System::IO
{
enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6
};

enum class FileAccess : int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3
};

// System.IO.FileStream over a POSIX file. Errors raise the IO exceptions
// (FileNotFoundException, DirectoryNotFoundException, IOException).
struct FileStream : Stream
{
    int32_t m_fd = -1;
    bool m_canRead = false;
    bool m_canWrite = false;
    String* m_name = nullptr;

    FileStream(String* path, FileMode mode, FileAccess access);

    int32_t ReadImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    void WriteImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    int64_t get_LengthImpl();
    int64_t get_PositionImpl();
    void set_PositionImpl(int64_t value);
    void SetLengthImpl(int64_t value);
    void CloseImpl();
    String* get_Name() { return m_name; }
    // Native reads and writes of raw bytes.
    int32_t ReadRaw(uint8_t* bytes, int32_t count);
    void WriteRaw(const uint8_t* bytes, int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<FileStream>& c);

private:
    void CheckOpen();
};

struct File
{
    static bool Exists(String* path);
    static ArrayOf<uint8_t>* ReadAllBytes(String* path);
    // Creates or replaces the file.
    static void WriteAllBytes(String* path, ArrayOf<uint8_t>* bytes);
    static String* ReadAllText(String* path);
    static void WriteAllText(String* path, String* text);
    static void Delete(String* path);
    static void DefineClass(ro2ded::ClassBuilder<File>& c);
};

struct Directory
{
    static bool Exists(String* path);
    // Creates the folder and every missing parent.
    static void CreateDirectory(String* path);
    static void Delete(String* path, bool recursive);
    // The files directly in the folder (full paths, sorted); no sub-folders.
    static ArrayOf<String*>* GetFiles(String* path);
    static void DefineClass(ro2ded::ClassBuilder<Directory>& c);
};

struct Path
{
    static constexpr char16_t DirectorySeparatorChar = u'/';
    static String* Combine(String* a, String* b);
    static String* GetFileName(String* path);
    static String* GetDirectoryName(String* path);
    static String* GetFileNameWithoutExtension(String* path);
    static void DefineClass(ro2ded::ClassBuilder<Path>& c);
};

// The UTF-8 path of a managed path; ArgumentNullException for null,
// ArgumentException for an empty path.
std::string NativePath(String* path);
} // namespace System::IO
