/*
 * Compresses byte arrays and whole files with zlib, and writes, extends and unpacks zip archives
 * over managed streams. ZipOut and ZipIn wrap the minizip handles, with ZipStreamIo carrying the
 * library's reads and writes to a stream; failures become managed IO exceptions through RaiseZip.
 * An entry is written as Begin, Write, End, and the archive is complete only after Close. Reading
 * goes through ZipIn::ForEach, whose visitor may call ReadCurrent for the entry it stands on.
 * ZipCrypto entries are enciphered and deciphered here, not by the library. ZipArchiveWriter and
 * ZipArchiveUpdater keep a ZipOut's handles between script calls.
 */
#include "game/Platform/FileCompression.h"

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/Core/ZlibCodec.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/PartFile.h"
#include "game/Platform/ZipStreamIo.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace file_compression
{
using Bytes = System::ArrayOf<uint8_t>;
constexpr const char* kSeparator = "/";
// Bit 11 of the general-purpose flags: the entry name is UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// Adds the stream's own error text, when ZipStreamIo recorded one, because the zip library reports
// only a code. A failed disk write can then be told from a damaged archive. The exception does not
// return control, so callers release what they hold first.
[[noreturn]] void RaiseZip(const std::string& what, ZipStreamIo* io)
{
    std::string message = what;
    if (io != nullptr && !io->error.empty())
        message += " (" + io->error + ")";
    System::IO::RaiseIOException(message.c_str());
}

void MarkNoBackup(System::String* path)
{
    DeviceServices::SetNoBackupFlag(path);
}

// Zip entries carry local time without a zone, hence localtime_r. The struct starts zeroed because
// minizip takes a non-zero dosDate field in place of tmz_date. The month stays 0 to 11 as the
// library wants it, but the year must be full: tm_year 124 becomes 2024.
zip_fileinfo StampAt(time_t when)
{
    zip_fileinfo info{};
    tm local{};
    localtime_r(&when, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

zip_fileinfo StampNow()
{
    return StampAt(time(nullptr));
}

// The traditional PKWARE cipher's key state.
struct ZipCryptoKeys
{
    uint32_t k0 = 0x12345678u, k1 = 0x23456789u, k2 = 0x34567890u;
    const z_crc_t* table = get_crc_table();

    // Mixing in the password is what sets the starting state, so each entry needs a fresh object.
    // The state then runs on through the 12 header bytes and the data without a reset.
    explicit ZipCryptoKeys(const std::string& password)
    {
        for (char c : password)
            Update(static_cast<uint8_t>(c));
    }
    uint32_t Crc(uint32_t crc, uint8_t b) const { return table[(crc ^ b) & 0xFF] ^ (crc >> 8); }
    // The order matters: k1 takes the new k0, and k2 takes the top byte of the new k1. The
    // arithmetic relies on uint32_t wrapping around.
    void Update(uint8_t plain)
    {
        k0 = Crc(k0, plain);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = Crc(k2, static_cast<uint8_t>(k1 >> 24));
    }
    // The key byte comes from k2 alone, before the state moves. With the starting k2 of
    // 0x34567890, t is 0x7892, t * (t ^ 1) is 952740822, and bits 8 to 15 of that give 0xAB to XOR
    // with the plain byte. Masking t to 16 bits keeps the product within 32 bits.
    uint8_t Encrypt(uint8_t plain)
    {
        uint32_t t = (k2 | 2) & 0xFFFF;
        uint8_t cipher = plain ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
        Update(plain);
        return cipher;
    }
    uint8_t Decrypt(uint8_t cipher)
    {
        uint32_t t = (k2 | 2) & 0xFFFF;
        uint8_t plain = cipher ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
        // The state advances on the plain byte here as it does in Encrypt. Feeding it the cipher
        // byte would put the two sides out of step after the first byte.
        Update(plain);
        return plain;
    }
};

// An archive being written (or added to) over a stream.
struct ZipOut
{
    ZipStreamIo* io = nullptr;
    zipFile zip = nullptr;

    // APPEND_STATUS_CREATE starts an empty archive; APPEND_STATUS_ADDINZIP reads the directory of
    // the archive already in the stream and fails if there is none. The library copies the
    // function table, so the local may go out of scope, but io itself must outlive the handle.
    static ZipOut Open(ZipStreamIo* io, int append)
    {
        zlib_filefunc64_def functions;
        io->Describe(&functions);
        ZipOut out{io, zipOpen2_64("stream", append, nullptr, &functions)};
        if (out.zip == nullptr)
            RaiseZip(append == APPEND_STATUS_ADDINZIP ? "not a zip archive" : "cannot start a zip archive", io);
        return out;
    }

    void Begin(System::String* name, int level)
    {
        if (name == nullptr)
            ro2ded::RaiseArgumentNullException("name");
        std::string utf8 = name->ToUtf8();
        zip_fileinfo info = StampNow();
        // Level 0 selects method 0, stored; any other level, -1 included, selects deflate. The
        // negative window size asks for raw deflate without a zlib header, as zip entries need.
        // The closing 0 reserves no zip64 header, so one entry must stay under 0xffffffff bytes.
        int rc = zipOpenNewFileInZip4_64(zip, utf8.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         level == 0 ? 0 : Z_DEFLATED, level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8NameFlag, 0);
        if (rc != ZIP_OK)
            RaiseZip("cannot add the entry " + utf8, io);
    }

    // One whole entry enciphered with ZipCrypto (the archive library's own
    // cipher is not usable): deflated and enciphered here, stored raw.
    void AddEncrypted(const std::string& name, const std::vector<uint8_t>& data, int level, const std::string& password,
                      time_t when)
    {
        // The CRC is of the plain, uncompressed bytes. It is needed before the first body byte
        // because the cipher header ends with part of it, which is why this method takes the whole
        // entry in memory.
        uLong crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
        std::vector<uint8_t> packed =
            level == 0 ? data : ZlibCodec::CompressRaw(data.data(), data.size(), level < 0 ? 6 : level);
        zip_fileinfo info = StampAt(when);
        // Raw mode, the 1 after the level, makes the library store the bytes untouched, since they
        // are already packed and enciphered. With no password passed to it, the library does not
        // set the encryption bit, so flag bit 0 is added by hand; ReadCurrent uses that bit to
        // choose ReadEncrypted.
        int rc = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         level == 0 ? 0 : Z_DEFLATED, level, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8NameFlag | 1u, 0);
        if (rc != ZIP_OK)
            RaiseZip("cannot add the entry " + name, io);
        ZipCryptoKeys keys(password);
        std::random_device random;
        std::vector<uint8_t> sealed;
        // Twelve header bytes come before the body and count as compressed data, so 100 packed
        // bytes are stored as 112.
        sealed.reserve(packed.size() + 12);
        // Ten random bytes, then two from the CRC. They are enciphered first, so the key state for
        // the body depends on them and equal files under one password give different bytes.
        // ReadEncrypted compares the twelfth byte, the CRC's top byte, to spot a wrong password.
        for (int i = 0; i < 10; ++i)
            sealed.push_back(keys.Encrypt(static_cast<uint8_t>(random())));
        sealed.push_back(keys.Encrypt(static_cast<uint8_t>(crc >> 16)));
        sealed.push_back(keys.Encrypt(static_cast<uint8_t>(crc >> 24)));
        for (uint8_t b : packed)
            sealed.push_back(keys.Encrypt(b));
        Write(sealed.data(), sealed.size());
        // In raw mode the library has seen only enciphered bytes, so the plain size and CRC must
        // be supplied here for the entry's headers.
        if (zipCloseFileInZipRaw64(zip, data.size(), crc) != ZIP_OK)
            RaiseZip("cannot close a zip entry", io);
    }

    // Differs from Begin in the time, which the caller gives, and in the name, which is already
    // UTF-8. End must close the entry before the next one is begun.
    void BeginAt(const std::string& name, int level, time_t when)
    {
        zip_fileinfo info = StampAt(when);
        int rc = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         level == 0 ? 0 : Z_DEFLATED, level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8NameFlag, 0);
        if (rc != ZIP_OK)
            RaiseZip("cannot add the entry " + name, io);
    }

    // An empty piece is skipped, so an empty file becomes an entry with no data. The library takes
    // an unsigned count, so one piece must be under 4 GiB.
    void Write(const uint8_t* bytes, size_t count)
    {
        if (count > 0 && zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(count)) != ZIP_OK)
            RaiseZip("cannot write a zip entry", io);
    }

    void End()
    {
        if (zipCloseFileInZip(zip) != ZIP_OK)
            RaiseZip("cannot close a zip entry", io);
    }

    // Writes the archive's directory, without which the stream is not a readable zip. The field is
    // cleared before zipClose, which frees the handle even when it fails, so an Abandon in the
    // caller's catch block finds null and does not close it twice.
    void Close()
    {
        zipFile open = zip;
        zip = nullptr;
        if (open != nullptr && zipClose(open, nullptr) != ZIP_OK)
            RaiseZip("cannot finish the zip archive", io);
    }

    // For error paths: frees the library's handle and ignores the result, so that the first
    // exception is the one reported. It still writes through io, so the stream must be open when
    // this runs.
    void Abandon()
    {
        if (zip != nullptr)
            zipClose(zip, nullptr);
        zip = nullptr;
    }
};

// Copies the data stream into the open entry through the buffer.
void CopyInto(ZipOut& out, System::IO::Stream* data, Bytes* buffer)
{
    for (int32_t n; (n = data->Read(buffer, 0, buffer->get_Length())) > 0;)
        out.Write(buffer->Data(), static_cast<size_t>(n));
}

// Visits the entries of an archive read from a stream. For each entry the
// visitor gets its UTF-8 name and a reader of its bytes.
struct ZipIn
{
    ZipStreamIo io;
    unzFile zip = nullptr;
    std::string password;
    bool hasPassword;
    // The archive's path, empty for an archive in memory.
    std::string archive;

    ZipIn(System::IO::Stream* stream, System::String* pass, std::string archivePath = std::string())
        : io(stream), password(pass != nullptr ? pass->ToUtf8() : std::string()),
          hasPassword(!System::String::IsNullOrEmpty(pass)), archive(std::move(archivePath))
    {
        zlib_filefunc64_def functions;
        io.Describe(&functions);
        zip = unzOpen2_64("stream", &functions);
        if (zip == nullptr)
            RaiseZip("not a zip archive", &io);
    }
    // The handle is closed in the destructor's body, before the members go, because unzClose still
    // calls into io. A copy of this object would close the same handle twice, so it is passed by
    // reference.
    ~ZipIn()
    {
        if (zip != nullptr)
            unzClose(zip);
    }

    int64_t CurrentSize()
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            RaiseZip("damaged zip directory", &io);
        return static_cast<int64_t>(info.uncompressed_size);
    }

    // Asks twice: first for the length alone, then for the bytes into a string of that size. The
    // name length field in a zip is 16 bits, so more than 65535 cannot be a real length and is
    // refused before the allocation.
    std::string CurrentName()
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            RaiseZip("damaged zip directory", &io);
        if (info.size_filename > 65535)
            RaiseZip("damaged zip directory", &io);
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            RaiseZip("damaged zip directory", &io);
        return name;
    }

    // The entry as lines name it, with the archive's path where it has one.
    std::string EntryText(const std::string& name) const { return archive.empty() ? name : name + " in " + archive; }

    // Reads the current entry whole through a buffer of bufferSize bytes,
    // handing each piece to sink. An entry that does not give its stated
    // size and CRC raises after its last piece: the archive library checks
    // the CRC only of an entry read to its stated size, and a damaged
    // deflate stream can end early.
    template <typename Sink> void ReadCurrent(const std::string& name, int bufferSize, Sink&& sink)
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            RaiseZip("damaged zip directory", &io);
        // Other methods would be handed out as their compressed bytes.
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            RaiseZip("the zip entry " + EntryText(name) + " is compressed with method " +
                         std::to_string(info.compression_method) +
                         ", which cannot be read (only stored, 0, and deflated, 8)",
                     &io);
        uint64_t total = 0;
        uLong crc = crc32(0, nullptr, 0);
        // Both the plain and the enciphered path hand their output through this wrapper, so the
        // size and CRC tests at the end cover either kind of entry.
        auto counted = [&](const uint8_t* bytes, size_t count)
        {
            total += count;
            crc = crc32(crc, bytes, static_cast<uInt>(count));
            sink(bytes, count);
        };
        if (info.flag & 1)
            ReadEncrypted(name, info, bufferSize, counted);
        else
        {
            if (unzOpenCurrentFile(zip) != UNZ_OK)
                RaiseZip("cannot open the zip entry " + EntryText(name), &io);
            std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
            for (;;)
            {
                int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
                if (n < 0)
                {
                    // The entry is closed before raising so that the archive handle is left with
                    // no entry open.
                    unzCloseCurrentFile(zip);
                    RaiseZip("damaged zip entry: " + EntryText(name), &io);
                }
                if (n == 0)
                    break;
                counted(buffer.data(), static_cast<size_t>(n));
            }
            // Closing is where minizip reports a CRC mismatch of an entry read to its full size,
            // so the result here is part of the check and not a formality.
            if (unzCloseCurrentFile(zip) != UNZ_OK)
                RaiseZip("zip entry fails its checksum: " + EntryText(name), &io);
        }
        // Catches an entry that ended early, which the close above accepts. For example, 900 bytes
        // from an entry that states 1000 raises here.
        if (total != info.uncompressed_size)
            RaiseZip("damaged zip entry: " + EntryText(name) + " gives " + std::to_string(total) + " of its " +
                         std::to_string(info.uncompressed_size) + " bytes",
                     &io);
        if (crc != info.crc)
            RaiseZip("zip entry fails its checksum: " + EntryText(name), &io);
    }

    // ZipCrypto entries: the archive library reads the raw bytes, which are
    // deciphered and inflated here and checked against the entry's CRC.
    template <typename Sink>
    void ReadEncrypted(const std::string& name, const unz_file_info64& info, int bufferSize, Sink&& sink)
    {
        if (!hasPassword)
            RaiseZip("the zip entry " + EntryText(name) + " needs a password", &io);
        int method = 0, level = 0;
        // The last argument asks for raw reading: the library returns the stored bytes without
        // inflating them, as they are still enciphered at this point.
        if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
            RaiseZip("cannot open the zip entry " + EntryText(name), &io);
        ZipCryptoKeys keys(password);
        uint8_t header[12];
        int got = unzReadCurrentFile(zip, header, sizeof(header));
        if (got != static_cast<int>(sizeof(header)))
        {
            unzCloseCurrentFile(zip);
            RaiseZip("damaged zip entry: " + EntryText(name), &io);
        }
        // The header has to go through the cipher even though only its last byte is used, because
        // each byte advances the keys that the body needs.
        for (uint8_t& b : header)
            b = keys.Decrypt(b);
        // The last header byte repeats the CRC's (or, with a data
        // descriptor, the time's) high byte: a wrong password shows here.
        const uint8_t check =
            (info.flag & 8) ? static_cast<uint8_t>(info.dosDate >> 8) : static_cast<uint8_t>(info.crc >> 24);
        if (header[11] != check)
        {
            unzCloseCurrentFile(zip);
            RaiseZip("wrong password for zip entry " + EntryText(name), &io);
        }
        z_stream z{};
        const bool deflated = info.compression_method == Z_DEFLATED;
        if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
            RaiseZip("zlib initialisation failed", &io);
        // The output buffer is four times the input, so 2048 raw bytes inflate into pieces of up
        // to 8192. More than that takes further inflate calls, not a larger buffer.
        std::vector<uint8_t> raw(static_cast<size_t>(bufferSize)), plain(static_cast<size_t>(bufferSize) * 4);
        uLong crc = crc32(0, nullptr, 0);
        bool ended = !deflated;
        // Errors found in the loops are noted here and raised only at the end, after inflateEnd
        // and unzCloseCurrentFile have released what they hold. Each loop also stops once this is
        // set.
        std::string failure;
        // The archive library bounds what it inflates by the entry's stated
        // size only when it inflates: read raw, a small entry could inflate
        // past all memory before its size is compared, so nothing past the
        // stated size is handed on.
        uint64_t given = 0;
        auto give = [&](const uint8_t* bytes, size_t count)
        {
            // given never passes the stated size, so the subtraction cannot wrap. With 100 bytes
            // stated and 90 given, a piece of 20 exceeds the 10 left and is refused whole.
            if (count > info.uncompressed_size - given)
            {
                failure = "damaged zip entry: " + EntryText(name) + " gives more than its " +
                          std::to_string(info.uncompressed_size) + " bytes";
                return;
            }
            given += count;
            sink(bytes, count);
        };
        // One inflate call into plain, its output counted and handed on;
        // how much it made.
        auto inflateStep = [&](int flush, int& rc)
        {
            z.next_out = plain.data();
            z.avail_out = static_cast<uInt>(plain.size());
            rc = inflate(&z, flush);
            const size_t produced = plain.size() - z.avail_out;
            crc = crc32(crc, plain.data(), static_cast<uInt>(produced));
            if (produced > 0)
                give(plain.data(), produced);
            return produced;
        };
        for (int n;
             failure.empty() && (n = unzReadCurrentFile(zip, raw.data(), static_cast<unsigned>(raw.size()))) != 0;)
        {
            if (n < 0)
            {
                failure = "damaged zip entry: " + EntryText(name);
                break;
            }
            // Deciphered in place and strictly in order, since each byte's key depends on all
            // plain bytes before it.
            for (int i = 0; i < n; ++i)
                raw[i] = keys.Decrypt(raw[i]);
            if (!deflated)
            {
                crc = crc32(crc, raw.data(), static_cast<uInt>(n));
                give(raw.data(), static_cast<size_t>(n));
                continue;
            }
            z.next_in = raw.data();
            z.avail_in = static_cast<uInt>(n);
            // One raw piece can fill plain several times, so inflate runs until the input is used
            // up. Once the stream has ended, later raw bytes are read and deciphered but no longer
            // inflated.
            while (z.avail_in > 0 && !ended && failure.empty())
            {
                int rc;
                const size_t produced = inflateStep(Z_NO_FLUSH, rc);
                if (rc == Z_STREAM_END)
                    ended = true;
                else if (rc != Z_OK && rc != Z_BUF_ERROR)
                {
                    failure = "damaged zip entry: " + EntryText(name);
                    break;
                }
                else if (rc == Z_BUF_ERROR && produced == 0)
                    break;
            }
        }
        if (deflated)
        {
            // Output still held by the inflater after the input ran out.
            while (failure.empty() && !ended)
            {
                int rc;
                const size_t produced = inflateStep(Z_FINISH, rc);
                if (rc == Z_STREAM_END)
                    ended = true;
                else if (produced == 0)
                    failure = "zip entry ends before its data does: " + EntryText(name);
            }
            inflateEnd(&z);
        }
        unzCloseCurrentFile(zip);
        if (!failure.empty())
            RaiseZip(failure, &io);
        // Tested after the noted failures, so a more exact message wins. The text names both
        // causes because a wrong password that passes the one-byte test shows up only as a bad CRC
        // or bad deflate data.
        if (crc != info.crc)
            RaiseZip("zip entry fails its checksum (damaged or wrong password): " + EntryText(name), &io);
    }

    // Starts again from the first entry on each call, so an archive can be walked twice, as
    // UnzipInto does. The visitor works on the library's current entry and must not move to
    // another one. Any end other than the end of the list is raised as damage.
    template <typename Visit> void ForEach(Visit&& visit)
    {
        int rc = unzGoToFirstFile(zip);
        if (rc == UNZ_END_OF_LIST_OF_FILE)
            return;
        for (; rc == UNZ_OK; rc = unzGoToNextFile(zip))
            visit(CurrentName());
        if (rc != UNZ_END_OF_LIST_OF_FILE)
            RaiseZip("damaged zip directory", &io);
    }
};

// Takes both slash kinds as separators. "a/b/c.txt" gives "c.txt", and "a/b/" gives an empty name,
// which callers read as a folder entry.
std::string FileNameOf(const std::string& entry)
{
    size_t slash = entry.find_last_of("/\\");
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

void LogAndFail(const ro2ded::ManagedException& e)
{
    GameLog::LogError(S(e.what()));
}

// The whole-file transforms: read, transform, write and mark.
bool TransformFile(System::String* source, System::String* target, Bytes* (*transform)(Bytes*))
{
    Bytes* input = nullptr;
    try
    {
        input = System::IO::File::ReadAllBytes(source);
    }
    catch (const ro2ded::ManagedException& e)
    {
        LogAndFail(e);
        return false;
    }
    Bytes* output = transform(input);
    try
    {
        System::IO::File::WriteAllBytes(target, output);
    }
    catch (const ro2ded::ManagedException& e)
    {
        LogAndFail(e);
        return false;
    }
    MarkNoBackup(target);
    return true;
}

// With an entryName, fill writes the body of that single entry. With null, fill begins and ends
// its own entries and level is not used here.
void WriteFileArchive(System::String* archive, System::String* entryName, int level,
                      const std::function<void(ZipOut&)>& fill)
{
    // FileMode::Create empties an existing archive, so callers open or read their sources first
    // where they can. The stream must be able to seek, because the library goes back to put each
    // entry's size and CRC in its header.
    auto* file =
        ro2ded::New<System::IO::FileStream>(archive, System::IO::FileMode::Create, System::IO::FileAccess::ReadWrite);
    ZipStreamIo io(file);
    ZipOut out = ZipOut::Open(&io, APPEND_STATUS_CREATE);
    try
    {
        if (entryName != nullptr)
            out.Begin(entryName, level);
        fill(out);
        if (entryName != nullptr)
            out.End();
        out.Close();
    }
    catch (...)
    {
        // Abandon comes before closing the file because zipClose still writes through the stream.
        // After a failed Close the handle is already null and Abandon does nothing.
        out.Abandon();
        file->Close();
        throw;
    }
    file->Close();
    MarkNoBackup(archive);
}
} // namespace file_compression

// Accepts a relative name with no ".." part, under either slash. "a/../b" is refused although it
// would stay inside the folder, while "..a/b" passes because its part is not exactly "..".
bool FileCompression::IsSafeEntryPath(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\')
        return false;
    // "C:..." names a drive.
    if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':')
        return false;
    std::string part;
    for (const char* p = name;; ++p)
    {
        // The terminator counts as a separator, so the last part is compared before the name is
        // accepted; without that "a/.." would pass.
        if (*p == '/' || *p == '\\' || *p == '\0')
        {
            if (part == "..")
                return false;
            part.clear();
            if (*p == '\0')
                return true;
        }
        else
            part += *p;
    }
}

// Null or empty input is logged and handed back as the same array, not raised. Through
// CompressFile an empty source therefore gives an empty target and true. Other input gives a new
// array packed at level 9.
System::ArrayOf<uint8_t>* FileCompression::Compress(System::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr || bytes->get_Length() == 0)
    {
        GameLog::LogError(file_compression::S("FileCompression.Compress: no data to compress"));
        return bytes;
    }
    std::vector<uint8_t> packed = ZlibCodec::Compress(bytes->Data(), static_cast<size_t>(bytes->get_Length()), 9);
    auto* out = file_compression::Bytes::New(static_cast<int32_t>(packed.size()));
    memcpy(out->Data(), packed.data(), packed.size());
    return out;
}

System::ArrayOf<uint8_t>* FileCompression::Decompress(System::ArrayOf<uint8_t>* bytes)
{
    return Decompress(bytes, kMaxInflatedBytes);
}

// The inflated size is bounded by the smaller of limit and kMaxByteArrayLength, so a caller cannot
// ask for more than an array may hold. Null or empty input is returned as it came; data that
// cannot be inflated raises an IO exception.
System::ArrayOf<uint8_t>* FileCompression::Decompress(System::ArrayOf<uint8_t>* bytes, size_t limit)
{
    if (bytes == nullptr || bytes->get_Length() == 0)
    {
        GameLog::LogError(file_compression::S("FileCompression.Decompress: no data to decompress"));
        return bytes;
    }
    ZlibCodec::InflatedBytes plain;
    std::string error;
    if (!ZlibCodec::Decompress(bytes->Data(), static_cast<size_t>(bytes->get_Length()), plain, error,
                               std::min(limit, kMaxByteArrayLength)))
        System::IO::RaiseIOException(("FileCompression.Decompress: " + error).c_str());
    auto* out = file_compression::Bytes::New(static_cast<int32_t>(plain.size()));
    memcpy(out->Data(), plain.data(), plain.size());
    return out;
}

bool FileCompression::CompressFile(System::String* source, System::String* target)
{
    return file_compression::TransformFile(source, target, &FileCompression::Compress);
}

bool FileCompression::DecompressFile(System::String* source, System::String* target)
{
    // Of the two Decompress overloads, the transform's signature selects the one without a limit
    // argument, so kMaxInflatedBytes applies to files.
    return file_compression::TransformFile(source, target, &FileCompression::Decompress);
}

// Streams the file through a buffer of bufferSize bytes, so its size does not set the memory used.
// Only levels 0 to 9 are taken here; -1 is refused, unlike in WriteArchive. The entry gets the
// bare file name without its folder.
void FileCompression::ZipFile(System::String* source, System::String* archive, int32_t level, int32_t bufferSize)
{
    if (!System::IO::File::Exists(source))
        System::IO::RaiseFileNotFoundException(
            ("The file " + ro2ded::ToUtf8(source) + " to zip does not exist").c_str());
    if (bufferSize <= 0)
        ro2ded::RaiseArgumentOutOfRangeException("bufferSize", "Positive number required.");
    if (level < 0 || level > 9)
        ro2ded::RaiseArgumentOutOfRangeException("level", "The compression level is 0 to 9.");
    // The source is opened before the archive is created, so a source that cannot be opened leaves
    // an existing archive untouched.
    auto* input = ro2ded::New<System::IO::FileStream>(source, System::IO::FileMode::Open, System::IO::FileAccess::Read);
    auto* buffer = file_compression::Bytes::New(bufferSize);
    try
    {
        file_compression::WriteFileArchive(archive, System::IO::Path::GetFileName(source), level,
                                           [&](file_compression::ZipOut& out)
                                           { file_compression::CopyInto(out, input, buffer); });
    }
    catch (...)
    {
        input->Close();
        throw;
    }
    input->Close();
}

// Reads the whole source into memory and packs it at level 5. The read comes first, so a failed
// one does not empty an existing archive.
void FileCompression::ZipFile(System::String* source, System::String* archive)
{
    if (!System::IO::File::Exists(source))
        System::IO::RaiseFileNotFoundException(
            ("The file " + ro2ded::ToUtf8(source) + " to zip does not exist").c_str());
    file_compression::Bytes* bytes = System::IO::File::ReadAllBytes(source);
    file_compression::WriteFileArchive(archive, System::IO::Path::GetFileName(source), 5,
                                       [&](file_compression::ZipOut& out)
                                       { out.Write(bytes->Data(), static_cast<size_t>(bytes->get_Length())); });
}

void FileCompression::ZipDirectory(System::String* folder, System::String* archive)
{
    if (folder == nullptr)
        ro2ded::RaiseArgumentNullException("folder");
    if (!folder->EndsWith(file_compression::S(file_compression::kSeparator)))
        folder = System::String::Concat(folder, file_compression::S(file_compression::kSeparator));
    // The list is taken before the archive is created, so a new archive placed in the same folder
    // does not include itself. Entries are named by file name alone, and each file is held whole
    // in memory while it is added.
    System::ArrayOf<System::String*>* files = System::IO::Directory::GetFiles(folder);
    file_compression::WriteFileArchive(archive, nullptr, Z_DEFAULT_COMPRESSION,
                                       [&](file_compression::ZipOut& out)
                                       {
                                           for (System::String* file : *files)
                                           {
                                               file_compression::Bytes* bytes = System::IO::File::ReadAllBytes(file);
                                               out.Begin(System::IO::Path::GetFileName(file), Z_DEFAULT_COMPRESSION);
                                               out.Write(bytes->Data(), static_cast<size_t>(bytes->get_Length()));
                                               out.End();
                                           }
                                       });
}

namespace file_compression
{
// Writes the archive's entries under target. Each file is written beside its
// place and moved there once whole, so an entry that fails leaves no part of
// it, and the file it would have replaced stays as it was.
void UnzipInto(ZipIn& zip, System::String* target, bool overwrite, UnzipProgress* progress)
{
    std::string root = ro2ded::ToUtf8(target);
    if (root.empty())
        return;
    if (root.back() != '/')
        root += kSeparator;
    // An extra walk over the directory, made only when someone listens, so the totals are known
    // before the first byte. It counts folder entries too and inflates nothing.
    if (progress != nullptr)
    {
        int64_t total = 0;
        int64_t entries = 0;
        zip.ForEach(
            [&](const std::string&)
            {
                total += zip.CurrentSize();
                ++entries;
            });
        progress->Entries(entries);
        progress->Total(total);
    }
    System::IO::Directory::CreateDirectory(S(root));
    zip.ForEach(
        [&](const std::string& name)
        {
            // Tested before any path is built from the name. The progress object chooses between
            // raising, which stops the whole run, and the logged skip that also applies when there
            // is none.
            if (!FileCompression::IsSafeEntryPath(name.c_str()))
            {
                if (progress != nullptr && progress->RefusesEscapingEntries())
                    System::IO::RaiseIOException(
                        ("Unzip: the entry \"" + name + "\" would leave the target folder").c_str());
                GameLog::LogError(S("Unzip: the entry \"" + name + "\" would leave the target folder; skipped"));
                return;
            }
            size_t slash = name.find_last_of("/\\");
            // Keeps the trailing slash and turns backslashes round: "a\b/c.txt" gives folder
            // "a/b/" and file "c.txt". The folder is created before the overwrite test, so it
            // appears even if the file is then left alone.
            std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
            for (char& c : folder)
                if (c == '\\')
                    c = '/';
            if (!folder.empty())
                System::IO::Directory::CreateDirectory(S(root + folder));
            std::string fileName = FileNameOf(name);
            // A name ending in a slash is a folder entry; creating the folder was all its work. It
            // still reports EntryDone, since it was counted in the total number of entries.
            if (fileName.empty())
            {
                if (progress != nullptr)
                    progress->EntryDone();
                return;
            }
            System::String* path = S(root + folder + fileName);
            if (!overwrite && System::IO::File::Exists(path))
            {
                if (progress != nullptr)
                    progress->EntryDone();
                return;
            }
            const std::string part = part_file::PartPath(root + folder + fileName);
            auto* output = ro2ded::New<System::IO::FileStream>(S(part), System::IO::FileMode::Create,
                                                               System::IO::FileAccess::Write);
            try
            {
                // ReadCurrent checks size and CRC only after the last piece, and closing can fail
                // too. Both therefore sit inside the try, so the part file is removed for a late
                // failure as well as an early one.
                zip.ReadCurrent(name, 2048,
                                [&](const uint8_t* bytes, size_t count)
                                {
                                    output->WriteRaw(bytes, static_cast<int32_t>(count));
                                    if (progress != nullptr)
                                        progress->Processed(static_cast<int64_t>(count));
                                });
                output->Close();
            }
            catch (...)
            {
                output->Close();
                unlink(part.c_str());
                throw;
            }
            // Reached only when the entry has passed its checks and the part file is closed, so a
            // reader of the final path does not see half-written data.
            part_file::ReplaceWithPart(part, root + folder + fileName);
            if (progress != nullptr)
            {
                // With a progress object the marking for backup is not done here; Written receives
                // the final path, after the move, and can act on it.
                progress->Written(path);
                progress->EntryDone();
            }
            else
                MarkNoBackup(path);
        });
}
} // namespace file_compression

void FileCompression::Unzip(System::String* archive, System::String* target, System::String* password, bool overwrite)
{
    if (System::String::IsNullOrEmpty(target))
        return;
    auto* input =
        ro2ded::New<System::IO::FileStream>(archive, System::IO::FileMode::Open, System::IO::FileAccess::Read);
    try
    {
        // The ZipIn lives inside the try block, so it is destroyed, and its library handle closed,
        // before input is closed on either way out. Moving it outside would let unzClose run
        // against a closed stream.
        file_compression::ZipIn zip(input, password, ro2ded::ToUtf8(archive));
        file_compression::UnzipInto(zip, target, overwrite, nullptr);
    }
    catch (...)
    {
        input->Close();
        throw;
    }
    input->Close();
}

// Works as Unzip does, but the caller owns the stream, which is not closed here whether the call
// succeeds or raises. Without an archive path, error texts name the entry alone.
void FileCompression::UnzipStream(System::IO::Stream* input, System::String* target, System::String* password,
                                  bool overwrite, UnzipProgress* progress)
{
    if (ro2ded::ToUtf8(target).empty())
        return;
    file_compression::ZipIn zip(input, password);
    file_compression::UnzipInto(zip, target, overwrite, progress);
}

// Keys are the prefix followed by the bare file name, with folders dropped. With prefix "p/", the
// entries "a/x.txt" and "b/x.txt" both map to "p/x.txt", and the first one met is kept. Folder
// entries are passed over, and one damaged entry raises for the whole call.
FileCompression::StreamTable* FileCompression::UnzipToMemory(System::ArrayOf<uint8_t>* bytes, System::String* prefix,
                                                             System::String* password)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("bytes");
    auto* table = ro2ded::New<StreamTable>();
    auto* source = ro2ded::New<System::IO::MemoryStream>(bytes, false);
    file_compression::ZipIn zip(source, password);
    const std::string lead = ro2ded::ToUtf8(prefix);
    zip.ForEach(
        [&](const std::string& name)
        {
            std::string fileName = file_compression::FileNameOf(name);
            if (fileName.empty())
                return;
            System::String* key = file_compression::S(lead + fileName);
            if (table->ContainsKey(key))
                return;
            auto* stream = ro2ded::New<System::IO::MemoryStream>();
            zip.ReadCurrent(name, 2048,
                            [&](const uint8_t* data, size_t count)
                            { stream->WriteRaw(data, static_cast<int32_t>(count)); });
            table->Add(key, stream);
        });
    return table;
}

// The names come in the table's own iteration order, and each includes the prefix given to
// UnzipToMemory.
System::ArrayOf<System::String*>* FileCompression::EntryNames(StreamTable* table)
{
    if (table == nullptr)
        ro2ded::RaiseArgumentNullException("table");
    auto* names = System::ArrayOf<System::String*>::New(table->get_Count());
    int32_t at = 0;
    for (const auto& entry : *table)
        names->Data()[at++] = entry.key;
    return names;
}

System::ArrayOf<uint8_t>* FileCompression::EntryBytes(StreamTable* table, System::String* name)
{
    if (table == nullptr)
        ro2ded::RaiseArgumentNullException("table");
    if (name == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    System::IO::MemoryStream* stream = nullptr;
    // A name not in the table gives null and does not raise. ToArray copies the stream's whole
    // content whatever its position, so reading the stream elsewhere does not change the answer.
    return table->TryGetValue(name, stream) && stream != nullptr ? stream->ToArray() : nullptr;
}

// The arguments are checked before the updater is made, because the updater moves the archive
// stream and opens it for writing. The archive is left at position 0, ready to be read from the
// start.
void FileCompression::AddToZip(System::IO::Stream* archive, System::IO::Stream* data, System::String* name)
{
    if (archive == nullptr)
        ro2ded::RaiseArgumentNullException("archive");
    if (data == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (name == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    auto* updater = ro2ded::New<ZipArchiveUpdater>(archive);
    updater->Add(data, name);
    updater->Close();
    archive->set_Position(0);
}

// Level -1 is allowed here and means zlib's default. A null or empty password writes plain
// entries. Files are added in the order of sources under the entry names given, which are used
// unchanged, and each entry carries its file's modification time.
void FileCompression::WriteArchive(System::String* archive, const std::vector<ArchiveSource>& sources, int32_t level,
                                   System::String* password)
{
    if (level < -1 || level > 9)
        ro2ded::RaiseArgumentOutOfRangeException("level", "The compression level is 0 to 9.");
    System::String* folder = System::IO::Path::GetDirectoryName(archive);
    if (!System::String::IsNullOrEmpty(folder))
        System::IO::Directory::CreateDirectory(folder);
    const std::string secret = ro2ded::ToUtf8(password);
    auto* buffer = file_compression::Bytes::New(4096);
    file_compression::WriteFileArchive(
        archive, nullptr, level,
        [&](file_compression::ZipOut& out)
        {
            for (const ArchiveSource& source : sources)
            {
                // The word struct is needed because stat is also the name of the function called
                // next. The empty braces zero the fields.
                struct stat st
                {
                };
                stat(source.path.c_str(), &st);
                System::String* sourcePath = file_compression::S(source.path);
                // The two branches differ in memory use: an enciphered entry needs its whole file
                // loaded for the CRC, while a plain one is streamed through the shared 4096-byte
                // buffer.
                if (!secret.empty())
                {
                    file_compression::Bytes* bytes = System::IO::File::ReadAllBytes(sourcePath);
                    out.AddEncrypted(source.entryName,
                                     std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->get_Length()), level,
                                     secret, st.st_mtime);
                    continue;
                }
                auto* input = ro2ded::New<System::IO::FileStream>(sourcePath, System::IO::FileMode::Open,
                                                                  System::IO::FileAccess::Read);
                try
                {
                    out.BeginAt(source.entryName, level, st.st_mtime);
                    file_compression::CopyInto(out, input, buffer);
                    out.End();
                }
                catch (...)
                {
                    input->Close();
                    throw;
                }
                input->Close();
            }
        });
}

// Turns a file path into a relative entry name with forward slashes: "C:\dir\a.txt" becomes
// "C:/dir/a.txt", loses its drive, then its leading slash, and ends as "dir/a.txt". The slashes
// are turned first so that the final trim need look for one kind only. A path of slashes alone
// gives an empty name.
std::string FileCompression::CleanEntryName(const std::string& path)
{
    std::string name = path;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.size() >= 2 && name[1] == ':')
        name.erase(0, 2);
    size_t start = name.find_first_not_of('/');
    return start == std::string::npos ? std::string() : name.substr(start);
}

void FileCompression::DefineClass(ro2ded::ClassBuilder<FileCompression>& c)
{
    using Bytes = System::ArrayOf<uint8_t>;
    c.Name("Assembly-CSharp.dll", "", "FileCompression")
        .Method("Compress", &FileCompression::Compress)
        .Method("Decompress", static_cast<Bytes* (*)(Bytes*)>(&FileCompression::Decompress))
        .Method("CompressFile", &FileCompression::CompressFile)
        .Method("DecompressFile", &FileCompression::DecompressFile)
        .Method("ZipFile",
                static_cast<void (*)(System::String*, System::String*, int32_t, int32_t)>(&FileCompression::ZipFile))
        .Method("ZipFile", static_cast<void (*)(System::String*, System::String*)>(&FileCompression::ZipFile))
        .Method("ZipDirectory", &FileCompression::ZipDirectory)
        .Method("Unzip", &FileCompression::Unzip)
        .Method("UnzipToMemory", static_cast<StreamTable* (*)(Bytes*, System::String*, System::String*)>(
                                     &FileCompression::UnzipToMemory))
        .Method("EntryNames", &FileCompression::EntryNames)
        .Method("EntryBytes", &FileCompression::EntryBytes)
        .Method("AddToZip", &FileCompression::AddToZip);
}

ZipArchiveWriter::ZipArchiveWriter() : ZipArchiveWriter(4096) {}

ZipArchiveWriter::ZipArchiveWriter(int32_t bufferSize)
    : ZipArchiveWriter(ro2ded::New<System::IO::MemoryStream>(), bufferSize)
{
}

// A size of 0 or less becomes a null buffer, so the constructor it delegates to makes the one
// check and raises for both a bad size and a bad array.
ZipArchiveWriter::ZipArchiveWriter(System::IO::Stream* target, int32_t bufferSize)
    : ZipArchiveWriter(target, bufferSize > 0 ? file_compression::Bytes::New(bufferSize) : nullptr)
{
}

ZipArchiveWriter::ZipArchiveWriter(System::IO::Stream* target, System::ArrayOf<uint8_t>* copyBuffer)
{
    if (target == nullptr)
        ro2ded::RaiseArgumentNullException("stream");
    // An empty buffer would make CopyInto stop at once and store entries without their data, so it
    // is refused at the start.
    if (copyBuffer == nullptr || copyBuffer->get_Length() == 0)
        ro2ded::RaiseArgumentException("The copy buffer must hold at least one byte.", "buffer");
    stream = target;
    buffer = copyBuffer;
    // Owned through a raw pointer until Finish takes it over. It must stay at one address while
    // zip is in use, since the library calls back into it for every read and write.
    io = new ZipStreamIo(stream);
    file_compression::ZipOut out = file_compression::ZipOut::Open(io, APPEND_STATUS_CREATE);
    zip = out.zip;
}

// Takes data from its present position, unlike ZipArchiveUpdater::Add, so a caller that has just
// filled a stream must rewind it. Entries are packed at level 9, and a null name is raised by
// Begin before an entry is opened.
void ZipArchiveWriter::AddEntry(System::IO::Stream* data, System::String* name)
{
    if (finished)
        ro2ded::RaiseInvalidOperationException("The zip archive is finished; no entry can be added.");
    if (data == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    // A temporary view of the stored handle; it has no destructor, so leaving this method keeps
    // the archive open for the next entry.
    file_compression::ZipOut out{io, static_cast<zipFile>(zip)};
    out.Begin(name, 9);
    file_compression::CopyInto(out, data, buffer);
    out.End();
}

// Writes the archive's directory; until this runs the stream holds entries but no complete zip.
// Later calls do nothing. The target stream is flushed but stays open, as it belongs to the
// caller.
void ZipArchiveWriter::Finish()
{
    if (finished)
        return;
    // The flag and both fields are cleared before Close, which may raise. A failed finish is then
    // not tried again on a freed handle, and owned still releases io during the unwinding.
    finished = true;
    file_compression::ZipOut out{io, static_cast<zipFile>(zip)};
    zip = nullptr;
    std::unique_ptr<ZipStreamIo> owned(io);
    io = nullptr;
    out.Close();
    stream->Flush();
}

// Finishes the archive first, so asking for the stream rules out adding entries afterwards. The
// stream is not rewound here.
System::IO::Stream* ZipArchiveWriter::GetStream()
{
    Finish();
    return stream;
}

void ZipArchiveWriter::DefineClass(ro2ded::ClassBuilder<ZipArchiveWriter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ZipArchiveWriter")
        .Constructor<int32_t>()
        .Constructor<System::IO::Stream*, int32_t>()
        .Constructor<System::IO::Stream*, System::ArrayOf<uint8_t>*>()
        .Method("AddEntry", &ZipArchiveWriter::AddEntry)
        .Method("Finish", &ZipArchiveWriter::Finish)
        .Method("GetStream", &ZipArchiveWriter::GetStream)
        .Method("IsFinished", &ZipArchiveWriter::IsFinished);
}

ZipArchiveUpdater::ZipArchiveUpdater(System::IO::Stream* archive)
{
    if (archive == nullptr)
        ro2ded::RaiseArgumentNullException("archive");
    stream = archive;
    // The stream is rewound because the archive is taken to begin at its start, wherever the
    // caller left the position.
    stream->set_Position(0);
    io = new ZipStreamIo(stream);
    try
    {
        file_compression::ZipOut out = file_compression::ZipOut::Open(io, APPEND_STATUS_ADDINZIP);
        zip = out.zip;
    }
    catch (...)
    {
        // An exception from a constructor means the destructor does not run, so io is freed here.
        // The message was already built from io's error text when the exception was raised.
        delete io;
        io = nullptr;
        throw;
    }
    // Set last, so Add and Commit accept only an archive that was opened in full.
    updating = true;
}

void ZipArchiveUpdater::Add(System::IO::Stream* data, System::String* name)
{
    if (!updating)
        ro2ded::RaiseInvalidOperationException("The zip archive is not being updated.");
    if (data == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    // The data is read from its start whatever its position, so it must be a stream that can seek.
    data->set_Position(0);
    file_compression::ZipOut out{io, static_cast<zipFile>(zip)};
    out.Begin(name, Z_DEFAULT_COMPRESSION);
    file_compression::CopyInto(out, data, file_compression::Bytes::New(4096));
    out.End();
}

// New entries go where the old directory stood, so the archive is whole again only after this has
// written the new directory. State is cleared before Close, as in ZipArchiveWriter::Finish. A
// second Commit raises.
void ZipArchiveUpdater::Commit()
{
    if (!updating)
        ro2ded::RaiseInvalidOperationException("The zip archive is not being updated.");
    updating = false;
    file_compression::ZipOut out{io, static_cast<zipFile>(zip)};
    zip = nullptr;
    std::unique_ptr<ZipStreamIo> owned(io);
    io = nullptr;
    out.Close();
    stream->set_Position(0);
}

// Unlike Commit this may be called again without harm, so it suits cleanup code that does not know
// whether Commit has run.
void ZipArchiveUpdater::Close()
{
    if (updating)
        Commit();
}

void ZipArchiveUpdater::DefineClass(ro2ded::ClassBuilder<ZipArchiveUpdater>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ZipArchiveUpdater")
        .Constructor<System::IO::Stream*>()
        .Method("Add", &ZipArchiveUpdater::Add)
        .Method("Commit", &ZipArchiveUpdater::Commit)
        .Method("Close", &ZipArchiveUpdater::Close);
}
