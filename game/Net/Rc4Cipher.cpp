#include "game/Net/Rc4Cipher.h"

#include <utility>

#include "game/Core/ByteBuffer.h"
#include "managed/engine/Random.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"

Rc4Cipher::Rc4Cipher(ByteBuffer* key)
{
    state = ro2ded::New<ByteBuffer>(System::ArrayOf<uint8_t>::New(256));
    if (key != nullptr)
        KeySchedule(key);
}

uint8_t* Rc4Cipher::Permutation()
{
    if (state == nullptr)
        ro2ded::RaiseNullReferenceException();
    return state->stream->m_buffer->Data();
}

void Rc4Cipher::Wipe()
{
    if (state != nullptr)
    {
        const int32_t length = static_cast<int32_t>(state->get_Length());
        for (int32_t p = 0; p < length; ++p)
        {
            state->set_Position(p);
            state->WriteByte(static_cast<uint8_t>(DazazEngine::Random::RandomRangeInteger(0, 256)));
        }
        state = nullptr;
    }
    i = 0;
    j = 0;
}

System::String* Rc4Cipher::get_Name()
{
    return System::String::New("RC4");
}

void Rc4Cipher::KeySchedule(ByteBuffer* key)
{
    if (key == nullptr)
        ro2ded::RaiseNullReferenceException();
    const int32_t length = static_cast<int32_t>(key->stream->get_Length());
    if (length <= 0)
        ro2ded::RaiseIndexOutOfRangeException("The cipher key is empty.");
    const uint8_t* k = key->stream->Data();
    if (state == nullptr)
        state = ro2ded::New<ByteBuffer>(System::ArrayOf<uint8_t>::New(256));
    uint8_t* s = Permutation();
    for (int n = 0; n < 256; ++n)
        s[n] = static_cast<uint8_t>(n);
    uint32_t jj = 0;
    for (int n = 0; n < 256; ++n)
    {
        jj = (jj + s[n] + k[n % length]) & 0xFF;
        std::swap(s[n], s[jj]);
    }
    i = 0;
    j = 0;
    state->set_Position(0);
}

uint8_t Rc4Cipher::NextByte()
{
    uint8_t* s = Permutation();
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    return s[(s[i] + s[j]) & 0xFF];
}

void Rc4Cipher::XorBytes(const uint8_t* from, uint8_t* to, int32_t count)
{
    uint8_t* s = Permutation();
    uint32_t ii = static_cast<uint32_t>(i);
    uint32_t jj = static_cast<uint32_t>(j);
    for (int32_t n = 0; n < count; ++n)
    {
        ii = (ii + 1) & 0xFF;
        const uint8_t si = s[ii];
        jj = (jj + si) & 0xFF;
        const uint8_t sj = s[jj];
        s[ii] = sj;
        s[jj] = si;
        to[n] = from[n] ^ s[(si + sj) & 0xFF];
    }
    i = static_cast<int32_t>(ii);
    j = static_cast<int32_t>(jj);
}

void Rc4Cipher::XorRange(ByteBuffer* buffer, int32_t end, int32_t start)
{
    if (buffer == nullptr)
        ro2ded::RaiseNullReferenceException();
    const int32_t length = static_cast<int32_t>(buffer->stream->get_Length());
    if (end == 0)
        end = length;
    if (end - start < 1)
        return;
    if (start < 0 || end > length)
        ro2ded::RaiseArgumentOutOfRangeException("end", "The range lies outside the buffer.");
    XorBytes(buffer->stream->m_buffer->Data() + start, end - start);
    buffer->set_Position(end);
}

void Rc4Cipher::DefineClass(ro2ded::ClassBuilder<Rc4Cipher>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Rc4Cipher")
        .Constructor<ByteBuffer*>()
        .Field("state", &Rc4Cipher::state)
        .Field("i", &Rc4Cipher::i)
        .Field("j", &Rc4Cipher::j)
        .StaticField("StateSize", &Rc4Cipher::StateSize)
        .Method("KeySchedule", &Rc4Cipher::KeySchedule)
        .Method("NextByte", &Rc4Cipher::NextByte)
        .Method("XorRange", &Rc4Cipher::XorRange)
        .Method("XorAll", &Rc4Cipher::XorAll)
        .Method("GetStateSize", &Rc4Cipher::GetStateSize)
        .Method("Wipe", &Rc4Cipher::Wipe)
        .Method("get_Name", &Rc4Cipher::get_Name)
        .Method("Flag", &Rc4Cipher::Flag);
}
