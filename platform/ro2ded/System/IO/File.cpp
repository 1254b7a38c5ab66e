/*
 * Implements managed file streams, whole-file helpers, folder operations and path handling on
 * POSIX calls and std::filesystem. Managed paths that must be valid pass through NativePath, which
 * rejects null and empty ones, while the Exists methods answer false for them. FileStream owns one
 * descriptor, and File's read and write helpers open such a stream, loop over its raw calls and
 * close it themselves. System errors are turned into managed exceptions by RaiseForErrno. The Path
 * methods work on the text alone and do not touch the disk.
 */
#include "platform/ro2ded/System/IO/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace System::IO
{
namespace file_detail
{
[[noreturn]] void RaiseForErrno(int error, const std::string& path)
{
    if (error == ENOENT)
    {
        // ENOENT does not tell a missing file from a missing folder, so the parent is looked up.
        // For "a/b.txt" a failed stat of "a" gives DirectoryNotFoundException; a bare "b.txt" has
        // an empty parent and counts as a missing file.
        std::string parent = std::filesystem::path(path).parent_path().string();
        struct stat st;
        if (!parent.empty() && stat(parent.c_str(), &st) != 0)
            ro2ded::Raise(ro2ded::New<DirectoryNotFoundException>(
                String::New("Could not find a part of the path \"" + path + "\".")));
        ro2ded::Raise(ro2ded::New<FileNotFoundException>(String::New("Could not find file \"" + path + "\".")));
    }
    if (error == EACCES || error == EPERM)
        ro2ded::Raise(
            ro2ded::New<UnauthorizedAccessException>(String::New("Access to the path \"" + path + "\" is denied.")));
    RaiseIOException((std::string(strerror(error)) + ": \"" + path + "\"").c_str());
}
} // namespace file_detail

std::string NativePath(String* path)
{
    if (path == nullptr)
        ro2ded::RaiseArgumentNullException("path");
    if (path->get_Length() == 0)
        ro2ded::RaiseArgumentException("Empty path name is not legal.", "path");
    return path->ToUtf8();
}

FileStream::FileStream(String* path, FileMode mode, FileAccess access) : m_name(path)
{
    std::string native = NativePath(path);
    int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    // Open adds no flag, so a missing file fails with ENOENT. CreateNew relies on O_EXCL to fail
    // when the file already exists, with no gap between check and creation.
    switch (mode)
    {
    case FileMode::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case FileMode::Create:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FileMode::OpenOrCreate:
        flags |= O_CREAT;
        break;
    case FileMode::Truncate:
        flags |= O_TRUNC;
        break;
    case FileMode::Append:
        flags |= O_CREAT | O_APPEND;
        break;
    case FileMode::Open:
        break;
    }
    // O_CLOEXEC keeps the descriptor from passing to programs started by exec. The mode 0644
    // applies when the file is created and is narrowed by the umask.
    m_fd = open(native.c_str(), flags | O_CLOEXEC, 0644);
    if (m_fd < 0)
        file_detail::RaiseForErrno(errno, native);
    // ReadWrite sets both flags. They let a call in the wrong direction raise
    // NotSupportedException before any system call.
    m_canRead = access != FileAccess::Write;
    m_canWrite = access != FileAccess::Read;
}

void FileStream::CheckOpen()
{
    // A descriptor of -1 marks a closed stream, as CloseImpl leaves it.
    if (m_fd < 0)
        ro2ded::Raise(ro2ded::New<ObjectDisposedException>(String::New("Cannot access a closed file.")));
}

int32_t FileStream::ReadRaw(uint8_t* bytes, int32_t count)
{
    CheckOpen();
    if (!m_canRead)
        ro2ded::RaiseNotSupportedException("Stream does not support reading.");
    ssize_t n;
    // A signal can interrupt the read before any data arrives; that is retried, not reported. The
    // result may be less than count, and 0 means the end of the file, so callers needing
    // everything must loop.
    do
        n = read(m_fd, bytes, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        file_detail::RaiseForErrno(errno, ro2ded::ToUtf8(m_name));
    return static_cast<int32_t>(n);
}

void FileStream::WriteRaw(const uint8_t* bytes, int32_t count)
{
    CheckOpen();
    if (!m_canWrite)
        ro2ded::RaiseNotSupportedException("Stream does not support writing.");
    // One write may take just part of the data, so the pointer and count advance by what was
    // accepted.
    while (count > 0)
    {
        ssize_t n = write(m_fd, bytes, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 with bytes still to go is raised as EIO; otherwise the loop could spin
        // without progress.
        if (n <= 0)
            file_detail::RaiseForErrno(n < 0 ? errno : EIO, ro2ded::ToUtf8(m_name));
        bytes += n;
        count -= static_cast<int32_t>(n);
    }
}

int32_t FileStream::ReadImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    // Subtracting in 64 bits avoids the overflow that offset + count could cause in 32. With
    // length 10, offset 4 and count 7, 6 < 7 raises; count 6 fits exactly.
    if (offset < 0 || count < 0 || static_cast<int64_t>(buffer->get_Length()) - offset < count)
        ro2ded::RaiseArgumentException("Offset and length were out of bounds for the array.");
    return ReadRaw(buffer->Data() + offset, count);
}

void FileStream::WriteImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    if (offset < 0 || count < 0 || static_cast<int64_t>(buffer->get_Length()) - offset < count)
        ro2ded::RaiseArgumentException("Offset and length were out of bounds for the array.");
    WriteRaw(buffer->Data() + offset, count);
}

int64_t FileStream::get_LengthImpl()
{
    CheckOpen();
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        file_detail::RaiseForErrno(errno, ro2ded::ToUtf8(m_name));
    return st.st_size;
}

int64_t FileStream::get_PositionImpl()
{
    CheckOpen();
    // Seeking by 0 from the current place returns the offset without moving it.
    return lseek(m_fd, 0, SEEK_CUR);
}

void FileStream::set_PositionImpl(int64_t value)
{
    CheckOpen();
    if (value < 0)
        ro2ded::RaiseArgumentOutOfRangeException("value", "Non-negative number required.");
    // A position past the end is accepted; a later write there leaves a gap that reads as zeros.
    if (lseek(m_fd, value, SEEK_SET) < 0)
        file_detail::RaiseForErrno(errno, ro2ded::ToUtf8(m_name));
}

void FileStream::SetLengthImpl(int64_t value)
{
    CheckOpen();
    if (value < 0)
        ro2ded::RaiseArgumentOutOfRangeException("value", "Non-negative number required.");
    // Cuts the file or extends it with zeros. The stream position stays where it was, even if that
    // is now past the end.
    if (ftruncate(m_fd, value) != 0)
        file_detail::RaiseForErrno(errno, ro2ded::ToUtf8(m_name));
}

void FileStream::CloseImpl()
{
    if (m_fd >= 0)
        close(m_fd);
    // Makes a second close do nothing. Without it, the same number could by then belong to another
    // open file, which would be closed instead.
    m_fd = -1;
}

void FileStream::DefineClass(ro2ded::ClassBuilder<FileStream>& c)
{
    // Binds the Impl methods to Stream's slots, so code holding a plain Stream pointer reaches the
    // file.
    c.Name("mscorlib.dll", "System.IO", "FileStream")
        .Parent<Stream>()
        .Override(ReadSlot, &FileStream::ReadImpl)
        .Override(WriteSlot, &FileStream::WriteImpl)
        .Override(get_LengthSlot, &FileStream::get_LengthImpl)
        .Override(get_PositionSlot, &FileStream::get_PositionImpl)
        .Override(set_PositionSlot, &FileStream::set_PositionImpl)
        .Override(SetLengthSlot, &FileStream::SetLengthImpl)
        .Override(CloseSlot, &FileStream::CloseImpl)
        .Method("get_Name", &FileStream::get_Name);
}

bool File::Exists(String* path)
{
    if (String::IsNullOrEmpty(path))
        return false;
    struct stat st;
    // Any stat failure counts as absent, and so does a folder. Symbolic links are followed.
    return stat(path->ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ArrayOf<uint8_t>* File::ReadAllBytes(String* path)
{
    auto* stream = ro2ded::New<FileStream>(path, FileMode::Open, FileAccess::Read);
    int64_t length = stream->get_LengthImpl();
    // The limit lies below the int32 maximum, so the casts of length below lose nothing.
    if (length > 0x7FFFFFC7)
    {
        stream->CloseImpl();
        RaiseIOException("The file is too long for a byte array.");
    }
    auto* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(length));
    int32_t got = 0;
    try
    {
        // Asks for no more than the length measured at the start, so bytes appended meanwhile are
        // left out.
        for (int32_t n;
             got < length && (n = stream->ReadRaw(bytes->Data() + got, static_cast<int32_t>(length) - got)) > 0;)
            got += n;
    }
    catch (...)
    {
        // The stream is a heap object held by pointer, so leaving the function does not close it;
        // a failed read must do so before the exception goes on.
        stream->CloseImpl();
        throw;
    }
    stream->CloseImpl();
    // The file can shrink after its length was taken. With length 100 and 60 bytes read, a 60-byte
    // copy is returned instead of an array with 40 unread bytes at its end.
    if (got < length)
    {
        auto* shorter = ArrayOf<uint8_t>::New(got);
        memcpy(shorter->Data(), bytes->Data(), static_cast<size_t>(got));
        return shorter;
    }
    return bytes;
}

void File::WriteAllBytes(String* path, ArrayOf<uint8_t>* bytes)
{
    // Checked before the file is opened, because Create truncates: a null array would otherwise
    // empty an existing file before raising.
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("bytes");
    auto* stream = ro2ded::New<FileStream>(path, FileMode::Create, FileAccess::Write);
    try
    {
        stream->WriteRaw(bytes->Data(), bytes->get_Length());
    }
    catch (...)
    {
        stream->CloseImpl();
        throw;
    }
    stream->CloseImpl();
}

String* File::ReadAllText(String* path)
{
    ArrayOf<uint8_t>* bytes = ReadAllBytes(path);
    return Text::DecodeByOrderMark(bytes->Data(), static_cast<size_t>(bytes->get_Length()));
}

void File::WriteAllText(String* path, String* text)
{
    // The whole text is encoded before WriteAllBytes opens the file, so a failure here leaves the
    // old content in place.
    std::string utf8 = Text::Utf8::Encode(text);
    auto* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(utf8.size()));
    memcpy(bytes->Data(), utf8.data(), utf8.size());
    WriteAllBytes(path, bytes);
}

void File::Delete(String* path)
{
    std::string native = NativePath(path);
    // A file that is already gone counts as deleted, and so does one whose folder is missing.
    if (unlink(native.c_str()) != 0 && errno != ENOENT)
        file_detail::RaiseForErrno(errno, native);
}

void File::DefineClass(ro2ded::ClassBuilder<File>& c)
{
    c.Name("mscorlib.dll", "System.IO", "File")
        .Method("Exists", &File::Exists)
        .Method("ReadAllBytes", &File::ReadAllBytes)
        .Method("WriteAllBytes", &File::WriteAllBytes)
        .Method("ReadAllText", &File::ReadAllText)
        .Method("WriteAllText", &File::WriteAllText)
        .Method("Delete", &File::Delete);
}

bool Directory::Exists(String* path)
{
    if (String::IsNullOrEmpty(path))
        return false;
    struct stat st;
    return stat(path->ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Directory::CreateDirectory(String* path)
{
    std::string native = NativePath(path);
    std::error_code error;
    std::filesystem::create_directories(native, error);
    // An error is ignored if the folder exists after all, for example because another process
    // created it at the same moment.
    if (error && !std::filesystem::is_directory(native))
        file_detail::RaiseForErrno(error.value(), native);
}

void Directory::Delete(String* path, bool recursive)
{
    std::string native = NativePath(path);
    if (!std::filesystem::is_directory(native))
        ro2ded::Raise(ro2ded::New<DirectoryNotFoundException>(
            String::New("Could not find a part of the path \"" + native + "\".")));
    std::error_code error;
    // The recursive form removes the contents too; rmdir refuses a folder that is not empty, and
    // that error is raised below.
    if (recursive)
        std::filesystem::remove_all(native, error);
    else if (rmdir(native.c_str()) != 0)
        error = std::error_code(errno, std::generic_category());
    if (error)
        file_detail::RaiseForErrno(error.value(), native);
}

ArrayOf<String*>* Directory::GetFiles(String* path)
{
    std::string native = NativePath(path);
    std::error_code error;
    std::vector<std::string> files;
    std::filesystem::directory_iterator it(native, error);
    if (error)
        file_detail::RaiseForErrno(error.value(), native);
    // Entry paths begin with the path passed in, so a relative folder gives relative results. If
    // an entry's type cannot be read, is_regular_file returns false and the entry is skipped.
    for (const auto& entry : it)
        if (entry.is_regular_file(error))
            files.push_back(entry.path().string());
    // The system lists entries in no fixed order. Sorting compares bytes, so "Z.txt" comes before
    // "a.txt".
    std::sort(files.begin(), files.end());
    auto* result = ArrayOf<String*>::New(static_cast<int32_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = String::New(files[i]);
    return result;
}

void Directory::DefineClass(ro2ded::ClassBuilder<Directory>& c)
{
    c.Name("mscorlib.dll", "System.IO", "Directory")
        .Method("Exists", &Directory::Exists)
        .Method("CreateDirectory", &Directory::CreateDirectory)
        .Method("Delete", &Directory::Delete)
        .Method("GetFiles", &Directory::GetFiles);
}

String* Path::Combine(String* a, String* b)
{
    if (a == nullptr || b == nullptr)
        ro2ded::RaiseArgumentNullException(a == nullptr ? "path1" : "path2");
    // A second path starting with a slash replaces the first: "a" and "/b" give "/b".
    if (a->get_Length() == 0 || (b->get_Length() > 0 && b->get_Chars(0) == u'/'))
        return b;
    if (b->get_Length() == 0)
        return a;
    // Keeps the separator single: "a/" and "b" give "a/b", just as "a" and "b" do below.
    if (a->get_Chars(a->get_Length() - 1) == u'/')
        return String::Concat(a, b);
    return String::Concat(a, String::New("/"), b);
}

String* Path::GetFileName(String* path)
{
    if (path == nullptr)
        return nullptr;
    int32_t slash = path->LastIndexOf(u'/');
    // "dir/file.txt" has its last slash at 3, so the name starts at 4. Without a slash the same
    // string object is returned.
    return slash < 0 ? path : path->Substring(slash + 1);
}

String* Path::GetDirectoryName(String* path)
{
    if (path == nullptr)
        return nullptr;
    int32_t slash = path->LastIndexOf(u'/');
    if (slash < 0)
        return String::Empty();
    // "a/b" gives "a", a bare "b" gives the empty string, and "/b" gives null, so callers must
    // expect both null and empty.
    return slash == 0 ? nullptr : path->Substring(0, slash);
}

String* Path::GetFileNameWithoutExtension(String* path)
{
    String* name = GetFileName(path);
    if (name == nullptr)
        return nullptr;
    // Searching the name alone keeps dots in folders out of it: "v1.2/readme" stays "readme". Just
    // the last extension goes, so "a.tar.gz" becomes "a.tar", and ".cfg" becomes empty.
    int32_t dot = name->LastIndexOf(u'.');
    return dot < 0 ? name : name->Substring(0, dot);
}

void Path::DefineClass(ro2ded::ClassBuilder<Path>& c)
{
    c.Name("mscorlib.dll", "System.IO", "Path")
        .Method("Combine", &Path::Combine)
        .Method("GetFileName", &Path::GetFileName)
        .Method("GetDirectoryName", &Path::GetDirectoryName)
        .Method("GetFileNameWithoutExtension", &Path::GetFileNameWithoutExtension);
}
} // namespace System::IO
