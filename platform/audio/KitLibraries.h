#pragma once

// The decoding libraries, loaded the first time a sound of their format is
// decoded, not at program start: each library linked into the player, and
// every library it needs, is mapped and relocated before main, and most
// scenes start without decoding a sound. The functions are the
// libraries' own, so decoding is exactly as when linked. A library that cannot
// be loaded is reported once on standard error and its format fails to decode.

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <neaacdec.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

struct KitSndfileLibrary
{
    decltype(&sf_open_virtual) openVirtual = nullptr;
    decltype(&sf_readf_float) readfFloat = nullptr;
    decltype(&sf_close) close = nullptr;
};

struct KitVorbisfileLibrary
{
    decltype(&ov_open_callbacks) openCallbacks = nullptr;
    decltype(&ov_info) info = nullptr;
    decltype(&ov_read_float) readFloat = nullptr;
    decltype(&ov_clear) clear = nullptr;
};

struct KitMpg123Library
{
    decltype(&mpg123_init) init = nullptr;
    decltype(&mpg123_new) create = nullptr;
    decltype(&mpg123_param) param = nullptr;
    decltype(&mpg123_open_feed) openFeed = nullptr;
    decltype(&mpg123_feed) feed = nullptr;
    decltype(&mpg123_read) read = nullptr;
    decltype(&mpg123_getformat) getformat = nullptr;
    decltype(&mpg123_delete) destroy = nullptr;
};

struct KitFaadLibrary
{
    decltype(&NeAACDecOpen) open = nullptr;
    decltype(&NeAACDecGetCurrentConfiguration) getCurrentConfiguration = nullptr;
    decltype(&NeAACDecSetConfiguration) setConfiguration = nullptr;
    decltype(&NeAACDecInit) init = nullptr;
    decltype(&NeAACDecDecode) decode = nullptr;
    decltype(&NeAACDecClose) close = nullptr;
};

struct KitOpenmptLibrary
{
    decltype(&openmpt_module_create_from_memory2) createFromMemory2 = nullptr;
    decltype(&openmpt_module_set_repeat_count) setRepeatCount = nullptr;
    decltype(&openmpt_module_read_interleaved_float_stereo) readInterleavedFloatStereo = nullptr;
    decltype(&openmpt_module_destroy) destroy = nullptr;
};

// Each returns the loaded library, or null when it is missing.
const KitSndfileLibrary* KitSndfile();
const KitVorbisfileLibrary* KitVorbisfile();
const KitMpg123Library* KitMpg123();
const KitFaadLibrary* KitFaad();
const KitOpenmptLibrary* KitOpenmpt();
