#pragma once

// A stored shader loaded the way the player loads one: written to a
// temporary serialized file, read into a new Shader and woken. Header-only
// for the benchmarks that draw on the real device.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace bench_support
{
// The woken shader, or null when it could not be written, read or is not
// supported by the device (the shader object is then left to the caller's
// world to drop).
inline Shader* LoadStoredShader(stored_shader_test::StoredShader& stored, const char* fileStem)
{
    std::string pattern = std::string("/tmp/") + fileStem + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return nullptr;
    close(fd);
    const bool written = stored_shader_test::WriteStoredShader(stored, pattern.c_str(), false);
    Shader* shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    const bool read = written && file->InitializeRead(pattern.c_str(), SerializedFile::kCacheBlockSize, false, 0) ==
                                     SerializedFile::kReady;
    if (read)
        file->ReadObject(1, 1, true, nullptr, nullptr, *shader);
    file->Release();
    unlink(pattern.c_str());
    if (!read)
        return nullptr;
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return shader->IsSupported() ? shader : nullptr;
}
} // namespace bench_support
