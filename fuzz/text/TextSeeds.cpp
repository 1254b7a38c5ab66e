// Writes the seed corpus of the font file fuzzer: the sample's built-in
// font (DejaVu Sans from the system's font package).
//   fuzz_text_seeds <root>  ->  <root>/font_file/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/font_file";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    FILE* in = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
    if (in == nullptr)
    {
        std::fprintf(stderr, "DejaVu Sans is not installed\n");
        return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(in);
    FILE* out = std::fopen((folder + "/dejavu-sans.ttf").c_str(), "wb");
    if (out == nullptr)
        return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
