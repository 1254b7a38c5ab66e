/*
 * Looks up the decoder functions by name at run time and hands them to callers as tables of
 * function pointers. Each accessor passes LoadOnce a library file name and a lambda that pairs
 * each table field with a symbol name. LoadOnce runs that lambda on the first call and keeps the
 * outcome, success or failure, for the rest of the run. Callers share the one table, get it as
 * const, and have to test the pointer for null before using it.
 */
#include "platform/audio/KitLibraries.h"

#include "Runtime/core/utilities/RuntimeLibrary.h"

#include <cstdio>

namespace
{
// Fill is a different type for each lambda, so each accessor gets its own instantiation with its
// own pair of statics. Calling this from a second place with another lambda would load the library
// again into a separate table.
template <typename Library, typename Fill> const Library* LoadOnce(const char* soname, Fill fill)
{
    // The initializer of a function-local static runs once, even when several threads arrive
    // together. A null result is kept too, so a failed load is not tried again and its message is
    // not repeated.
    static const Library* loaded = [&]() -> const Library*
    {
        // Static because the returned pointer outlives this call; the loader below does not, so
        // the resolved functions must stay mapped after it is gone.
        static Library library;
        RuntimeLibrary loader(soname);
        fill(loader, library);
        if (!loader.Ready())
            std::fprintf(stderr, "audio kit: %s could not be loaded (%s); its sounds do not decode\n", soname,
                         loader.Opened() ? loader.Missing() : loader.OpenFailure());
        return loader.Ready() ? &library : nullptr;
    }();
    return loaded;
}
} // namespace

const KitSndfileLibrary* KitSndfile()
{
    return LoadOnce<KitSndfileLibrary>("libsndfile.so.1",
                                       [](RuntimeLibrary& l, KitSndfileLibrary& f)
                                       {
                                           l.Resolve(f.openVirtual, "sf_open_virtual");
                                           l.Resolve(f.readfFloat, "sf_readf_float");
                                           l.Resolve(f.close, "sf_close");
                                       });
}

const KitVorbisfileLibrary* KitVorbisfile()
{
    return LoadOnce<KitVorbisfileLibrary>("libvorbisfile.so.3",
                                          [](RuntimeLibrary& l, KitVorbisfileLibrary& f)
                                          {
                                              l.Resolve(f.openCallbacks, "ov_open_callbacks");
                                              l.Resolve(f.info, "ov_info");
                                              l.Resolve(f.readFloat, "ov_read_float");
                                              l.Resolve(f.clear, "ov_clear");
                                          });
}

const KitMpg123Library* KitMpg123()
{
    return LoadOnce<KitMpg123Library>("libmpg123.so.0",
                                      [](RuntimeLibrary& l, KitMpg123Library& f)
                                      {
                                          // The field and the string must name the same function:
                                          // the field's type comes from the header, and the
                                          // compiler cannot check the text against it. mpg123_init
                                          // is only looked up here, not called.
                                          l.Resolve(f.init, "mpg123_init");
                                          l.Resolve(f.create, "mpg123_new");
                                          l.Resolve(f.param, "mpg123_param");
                                          l.Resolve(f.openFeed, "mpg123_open_feed");
                                          l.Resolve(f.feed, "mpg123_feed");
                                          l.Resolve(f.read, "mpg123_read");
                                          l.Resolve(f.getformat, "mpg123_getformat");
                                          l.Resolve(f.destroy, "mpg123_delete");
                                      });
}

const KitFaadLibrary* KitFaad()
{
    return LoadOnce<KitFaadLibrary>("libfaad.so.2",
                                    [](RuntimeLibrary& l, KitFaadLibrary& f)
                                    {
                                        l.Resolve(f.open, "NeAACDecOpen");
                                        l.Resolve(f.getCurrentConfiguration, "NeAACDecGetCurrentConfiguration");
                                        l.Resolve(f.setConfiguration, "NeAACDecSetConfiguration");
                                        l.Resolve(f.init, "NeAACDecInit");
                                        l.Resolve(f.decode, "NeAACDecDecode");
                                        l.Resolve(f.close, "NeAACDecClose");
                                    });
}

const KitOpenmptLibrary* KitOpenmpt()
{
    return LoadOnce<KitOpenmptLibrary>("libopenmpt.so.0",
                                       [](RuntimeLibrary& l, KitOpenmptLibrary& f)
                                       {
                                           l.Resolve(f.createFromMemory2, "openmpt_module_create_from_memory2");
                                           l.Resolve(f.setRepeatCount, "openmpt_module_set_repeat_count");
                                           l.Resolve(f.readInterleavedFloatStereo,
                                                     "openmpt_module_read_interleaved_float_stereo");
                                           l.Resolve(f.destroy, "openmpt_module_destroy");
                                       });
}
