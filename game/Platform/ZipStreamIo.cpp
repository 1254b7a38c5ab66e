#include "game/Platform/ZipStreamIo.h"

#include <ioapi.h>

#include <algorithm>
#include <cstring>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"

namespace zip_stream_io
{
ZipStreamIo* Io(voidpf opaque)
{
    return static_cast<ZipStreamIo*>(opaque);
}

voidpf Open(voidpf opaque, const void*, int)
{
    return opaque;
}

template <typename F> bool Guard(ZipStreamIo* io, F&& body)
{
    try
    {
        body();
        return true;
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (io->error.empty())
            io->error = e.what();
        return false;
    }
}

uLong Read(voidpf opaque, voidpf, void* buffer, uLong size)
{
    ZipStreamIo* io = Io(opaque);
    uLong done = 0;
    Guard(io,
          [&]
          {
              auto* out = static_cast<uint8_t*>(buffer);
              if (auto* memory = ro2ded::As<System::IO::MemoryStream>(io->stream))
              {
                  int64_t left = memory->m_length - memory->m_position;
                  done = left > 0 ? static_cast<uLong>(std::min<int64_t>(left, static_cast<int64_t>(size))) : 0;
                  if (done > 0)
                      memcpy(out, memory->Data() + memory->m_position, done);
                  memory->m_position += static_cast<int64_t>(done);
                  return;
              }
              if (auto* file = ro2ded::As<System::IO::FileStream>(io->stream))
              {
                  for (int32_t n; done < size && (n = file->ReadRaw(out + done, static_cast<int32_t>(std::min<uLong>(
                                                                                    size - done, 1u << 30)))) > 0;)
                      done += static_cast<uLong>(n);
                  return;
              }
              auto* chunk = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(std::min<uLong>(size, 65536)));
              for (int32_t n; done < size &&
                              (n = io->stream->Read(chunk, 0,
                                                    static_cast<int32_t>(std::min<uLong>(
                                                        size - done, static_cast<uLong>(chunk->get_Length()))))) > 0;)
              {
                  memcpy(out + done, chunk->Data(), static_cast<size_t>(n));
                  done += static_cast<uLong>(n);
              }
          });
    return done;
}

uLong Write(voidpf opaque, voidpf, const void* buffer, uLong size)
{
    ZipStreamIo* io = Io(opaque);
    const auto* in = static_cast<const uint8_t*>(buffer);
    bool ok = Guard(io,
                    [&]
                    {
                        if (size > 0x7FFFFFFF)
                            System::IO::RaiseIOException("zip write too large");
                        if (auto* memory = ro2ded::As<System::IO::MemoryStream>(io->stream))
                            return memory->WriteRaw(in, static_cast<int32_t>(size));
                        if (auto* file = ro2ded::As<System::IO::FileStream>(io->stream))
                            return file->WriteRaw(in, static_cast<int32_t>(size));
                        auto* chunk = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
                        memcpy(chunk->Data(), in, size);
                        io->stream->Write(chunk, 0, static_cast<int32_t>(size));
                    });
    return ok ? size : 0;
}

ZPOS64_T Tell(voidpf opaque, voidpf)
{
    ZipStreamIo* io = Io(opaque);
    int64_t position = -1;
    Guard(io, [&] { position = io->stream->get_Position(); });
    return static_cast<ZPOS64_T>(position);
}

long Seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin)
{
    ZipStreamIo* io = Io(opaque);
    bool ok = Guard(io,
                    [&]
                    {
                        int64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? io->stream->get_Position()
                                                                          : io->stream->get_Length();
                        int64_t target = base + static_cast<int64_t>(offset);
                        if (target < 0)
                            System::IO::RaiseIOException("zip seek before the start of the stream");
                        io->stream->set_Position(target);
                    });
    return ok ? 0 : -1;
}

int Close(voidpf, voidpf)
{
    // The stream belongs to the caller.
    return 0;
}

int Error(voidpf opaque, voidpf)
{
    return Io(opaque)->error.empty() ? 0 : -1;
}
} // namespace zip_stream_io

void ZipStreamIo::Describe(void* functions)
{
    auto* f = static_cast<zlib_filefunc64_def*>(functions);
    f->zopen64_file = &zip_stream_io::Open;
    f->zread_file = &zip_stream_io::Read;
    f->zwrite_file = &zip_stream_io::Write;
    f->ztell64_file = &zip_stream_io::Tell;
    f->zseek64_file = &zip_stream_io::Seek;
    f->zclose_file = &zip_stream_io::Close;
    f->zerror_file = &zip_stream_io::Error;
    f->opaque = this;
}
