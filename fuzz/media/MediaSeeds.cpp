// Writes the seed corpus of the clip fuzzer with the test-side writer: the
// red, green and blue clip, one with alpha and two audio tracks, and a clip
// without frames.
//   fuzz_media_seeds <root>  ->  <root>/media_clip/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/MediaClipWriter.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/media_clip";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    std::vector<media_test::ClipSpec> clips(3, media_test::RedGreenBlueClip());
    clips[1].alpha = true;
    clips[1].width = 2;
    clips[1].height = 3;
    clips[1].audio = {{"en", 2, 8, {0, 1, 2, 3, 4, 5}}, {"fr", 1, 4, {0.5f}}};
    clips[2].frames.clear();
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const std::string path = folder + "/clip" + std::to_string(i);
        if (!media_test::WriteClipFile(path, clips[i]))
        {
            fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
