/*
 * Makes zip files on disk through minizip. Without a password minizip deflates the entries; with
 * one, the contents pass through the raw deflate and the cipher here and reach minizip as finished
 * bytes. A separate writer takes bytes the caller has packed and patches the method number into
 * the closed file. Failure is reported as false, or as an empty vector where bytes are returned.
 */
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Test-side writer of zip archives with any entry names (escaping ones
// included) and optional passwords. Needs minizip (link a module that uses
// it). Debian's minizip cannot make standard ZipCrypto entries, so those are
// deflated and enciphered here and stored raw.
struct ZipTestEntry
{
    std::string name;
    std::string data;
};

// The traditional zip stream cipher. Each byte enciphered moves the three keys on, so one object
// serves one entry, from its header to its last byte.
struct ZipTestCipher
{
    uint32_t k0 = 0x12345678u, k1 = 0x23456789u, k2 = 0x34567890u;
    const z_crc_t* table = get_crc_table();

    explicit ZipTestCipher(const char* password)
    {
        // Mixes the password into the keys without producing output; an empty password leaves the
        // start values.
        for (const char* p = password; *p; ++p)
            Update(static_cast<uint8_t>(*p));
    }
    void Update(uint8_t plain)
    {
        // The order matters: k1 takes the new k0, and k2 the new k1. The 32-bit wrap-around is
        // part of the cipher.
        k0 = table[(k0 ^ plain) & 0xFF] ^ (k0 >> 8);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = table[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8);
    }
    uint8_t Encrypt(uint8_t plain)
    {
        // t stays within 16 bits, so the product below is at most 65535 * 65534, which still fits
        // 32 bits.
        uint32_t t = (k2 | 2) & 0xFFFF;
        uint8_t cipher = plain ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
        // The keys advance with the plain byte, after its key byte is used, because a reader knows
        // the plain byte only once it has deciphered it.
        Update(plain);
        return cipher;
    }
};

inline std::string ZipTestDeflateRaw(const std::string& data)
{
    z_stream z{};
    // Negative window bits leave out the zlib header and trailer, which zip entries do not carry.
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so that a single deflate call with Z_FINISH can complete; the
    // string is cut to the real length afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline bool WriteTestZip(const std::string& path, const std::vector<ZipTestEntry>& entries,
                         const char* password = nullptr)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const ZipTestEntry& e : entries)
    {
        zip_fileinfo info{};
        // Taken over the plain contents and before anything is written, since the encryption
        // header below needs it.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        const bool encrypt = password != nullptr;
        // With a password the entry is opened raw, so minizip stores the bytes as given, and flag
        // bit 0 marks it as encrypted. Once ok is false, the later minizip calls on entries are
        // skipped.
        ok = ok && zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                           encrypt ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                           0, encrypt ? 1 : 0, 0) == ZIP_OK;
        if (encrypt)
        {
            ZipTestCipher cipher(password);
            std::string sealed;
            // The 12-byte encryption header starts with ten fixed bytes (11, 48, 85 and so on, cut
            // to 8 bits), so the same input gives the same sealed data.
            for (int i = 0; i < 10; ++i)
                sealed += static_cast<char>(cipher.Encrypt(static_cast<uint8_t>(i * 37 + 11)));
            sealed += static_cast<char>(cipher.Encrypt(static_cast<uint8_t>(crc >> 16)));
            // The last header byte is the CRC's top byte, which readers compare to detect a wrong
            // password. A CRC of 0xAABBCCDD ends the header with 0xBB, 0xAA.
            sealed += static_cast<char>(cipher.Encrypt(static_cast<uint8_t>(crc >> 24)));
            for (char c : ZipTestDeflateRaw(e.data))
                sealed += static_cast<char>(cipher.Encrypt(static_cast<uint8_t>(c)));
            ok = ok && zipWriteInFileInZip(zip, sealed.data(), static_cast<unsigned>(sealed.size())) == ZIP_OK;
            // A raw entry needs its plain size and CRC from the caller, as minizip saw only the
            // sealed bytes.
            ok = ok && zipCloseFileInZipRaw64(zip, e.data.size(), crc) == ZIP_OK;
            continue;
        }
        ok = ok && zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes first in the expression, so the archive is closed even after an entry failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// An archive of one entry whose bytes are stored as given, under any method
// number (12 for bzip2, as other archivers write on request), with the size
// and CRC of the contents they stand for.
inline bool WriteTestZipRawEntry(const std::string& path, const std::string& name, int method,
                                 const std::string& packed, const std::string& contents)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    zip_fileinfo info{};
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(contents.data()), static_cast<uInt>(contents.size()));
    // Opened as raw deflate, a method minizip accepts; the real number is patched in after
    // closing.
    bool ok = zipOpenNewFileInZip2_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1, 1) ==
              ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, packed.data(), static_cast<unsigned>(packed.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZipRaw64(zip, contents.size(), crc) == ZIP_OK;
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok || method == Z_DEFLATED)
        return ok;
    // minizip writes deflate and stored entries only: the method is set in
    // the local header (offset 8) and the directory record (offset 10).
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first match is taken as the directory record, so neither the name nor the packed bytes
    // may contain this signature.
    const size_t record = bytes.find(std::string("PK\x01\x02", 4));
    if (bytes.compare(0, 4, "PK\x03\x04") != 0 || record == std::string::npos)
        return false;
    for (size_t at : {size_t(8), record + 10})
    {
        // The method is stored low byte first: 12 becomes 12, 0. Two bytes replace two, so no
        // offset in the archive moves.
        bytes[at] = static_cast<char>(method & 0xFF);
        bytes[at + 1] = static_cast<char>(method >> 8);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The archive's bytes (written through a file at scratchPath, removed after).
inline std::vector<uint8_t> TestZipBytes(const std::string& scratchPath, const std::vector<ZipTestEntry>& entries,
                                         const char* password = nullptr)
{
    if (!WriteTestZip(scratchPath, entries, password))
        return {};
    std::ifstream in(scratchPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(scratchPath.c_str());
    return bytes;
}
