// dazaz-frame-check: pixel statistics over RGBA PNG frames. Rectangles are
// "x0 y0 x1 y1" in pixels from the top-left corner, x1 and y1 excluded; a
// region is "inside" or "outside" the union of the rectangles that follow.
//
//   pixel FILE X Y                         prints "R G B A"
//   mean FILE REGION RECT...               mean brightness (0..255) and count
//   differ FILE_A FILE_B REGION RECT...    percentage of pixels whose colour
//                                          differs by more than 24 in a channel
//   near FILE R G B TOL REGION RECT...     pixels within TOL of the colour in
//                                          every channel: count and percentage
//   bbox FILE R G B TOL                    bounding rectangle of those pixels
//
// Exit status 2 for bad arguments or a file that is not a PNG.

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace frame_check
{
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

struct Rect
{
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

bool Fail(const std::string& message)
{
    std::fprintf(stderr, "dazaz-frame-check: %s\n", message.c_str());
    return false;
}

bool Load(const char* path, Image& image)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return Fail(std::string(path) + ": " + png.message);
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384)
    {
        png_image_free(&png);
        return Fail(std::string(path) + ": image size out of range");
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
        return Fail(std::string(path) + ": " + png.message);
    return true;
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || errno != 0 || parsed < -1000000 || parsed > 1000000)
        return Fail(std::string("not a number: '") + text + "'");
    value = int(parsed);
    return true;
}

// "inside|outside" then groups of four numbers.
bool ParseRegion(int argc, char** argv, int first, bool& inside, std::vector<Rect>& rects)
{
    if (first >= argc)
        return Fail("missing region");
    const std::string kind = argv[first];
    if (kind != "inside" && kind != "outside")
        return Fail("a region is 'inside' or 'outside', not '" + kind + "'");
    inside = kind == "inside";
    const int count = argc - first - 1;
    if (count == 0 || count % 4 != 0)
        return Fail("rectangles are four numbers each");
    for (int i = first + 1; i < argc; i += 4)
    {
        Rect r{};
        if (!ParseInt(argv[i], r.x0) || !ParseInt(argv[i + 1], r.y0) || !ParseInt(argv[i + 2], r.x1) ||
            !ParseInt(argv[i + 3], r.y1))
            return false;
        rects.push_back(r);
    }
    return true;
}

bool InRegion(int x, int y, bool inside, const std::vector<Rect>& rects)
{
    const bool any = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.Contains(x, y); });
    return any == inside;
}

double Brightness(const unsigned char* p)
{
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

bool Near(const unsigned char* p, const int colour[3], int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - colour[c]) > tolerance)
            return false;
    return true;
}

int Run(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: dazaz-frame-check pixel|mean|differ|near|bbox FILE ..."), 2;
    const std::string command = argv[1];
    Image image;
    if (!Load(argv[2], image))
        return 2;
    if (command == "pixel")
    {
        int x = 0, y = 0;
        if (argc != 5 || !ParseInt(argv[3], x) || !ParseInt(argv[4], y))
            return Fail("usage: pixel FILE X Y"), 2;
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            return Fail("pixel outside the image"), 2;
        const unsigned char* p = image.At(x, y);
        std::printf("%d %d %d %d\n", p[0], p[1], p[2], p[3]);
        return 0;
    }
    if (command == "mean")
    {
        bool inside = true;
        std::vector<Rect> rects;
        if (!ParseRegion(argc, argv, 3, inside, rects))
            return 2;
        double sum = 0.0;
        long count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (InRegion(x, y, inside, rects))
                {
                    sum += Brightness(image.At(x, y));
                    ++count;
                }
        std::printf("%.2f %ld\n", count > 0 ? sum / double(count) : 0.0, count);
        return 0;
    }
    if (command == "differ")
    {
        Image other;
        if (argc < 4 || !Load(argv[3], other))
            return 2;
        if (other.width != image.width || other.height != image.height)
            return Fail("the frames differ in size"), 2;
        bool inside = true;
        std::vector<Rect> rects;
        if (!ParseRegion(argc, argv, 4, inside, rects))
            return 2;
        long count = 0, differing = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (InRegion(x, y, inside, rects))
                {
                    ++count;
                    const unsigned char* a = image.At(x, y);
                    const unsigned char* b = other.At(x, y);
                    const int colour[3] = {b[0], b[1], b[2]};
                    differing += Near(a, colour, 24) ? 0 : 1;
                }
        std::printf("%.3f %ld %ld\n", count > 0 ? 100.0 * double(differing) / double(count) : 0.0, differing, count);
        return 0;
    }
    if (command == "near" || command == "bbox")
    {
        int colour[3] = {0, 0, 0}, tolerance = 0;
        if (argc < 7 || !ParseInt(argv[3], colour[0]) || !ParseInt(argv[4], colour[1]) ||
            !ParseInt(argv[5], colour[2]) || !ParseInt(argv[6], tolerance))
            return Fail("usage: " + command + " FILE R G B TOL ..."), 2;
        if (command == "bbox")
        {
            if (argc != 7)
                return Fail("usage: bbox FILE R G B TOL"), 2;
            Rect box{image.width, image.height, 0, 0};
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    if (Near(image.At(x, y), colour, tolerance))
                        box = Rect{std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                                   std::max(box.y1, y + 1)};
            if (box.x1 == 0)
                std::printf("none\n");
            else
                std::printf("%d %d %d %d\n", box.x0, box.y0, box.x1, box.y1);
            return 0;
        }
        bool inside = true;
        std::vector<Rect> rects;
        if (!ParseRegion(argc, argv, 7, inside, rects))
            return 2;
        long count = 0, matching = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (InRegion(x, y, inside, rects))
                {
                    ++count;
                    matching += Near(image.At(x, y), colour, tolerance) ? 1 : 0;
                }
        std::printf("%ld %.3f\n", matching, count > 0 ? 100.0 * double(matching) / double(count) : 0.0);
        return 0;
    }
    return Fail("unknown command '" + command + "'"), 2;
}
} // namespace frame_check

int main(int argc, char** argv)
{
    return frame_check::Run(argc, argv);
}
