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
//   batch                                  reads one request a line from
//                                          stdin, its words separated by tabs,
//                                          and answers each with one line:
//                                          what the command prints, or
//                                          "error: <message>"
//
// Exit status 2 for bad arguments or a file that is not a PNG. A batch ends
// with status 0 at the end of its input, whatever its requests answered.
//
// The end-to-end checks ask hundreds of questions of a few hundred frames; in
// a batch each frame is decoded once for all the questions asked of it while
// it is among the last few read (a file rewritten in between is read again).

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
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
};

// A failed request: the message goes to stderr, or into a batch's answer.
struct Failure
{
    std::string message;
};

[[noreturn]] void Fail(const std::string& message)
{
    throw Failure{message};
}

std::shared_ptr<const Image> Decode(const std::string& path)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        Fail(path + ": " + png.message);
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384)
    {
        png_image_free(&png);
        Fail(path + ": image size out of range");
    }
    png.format = PNG_FORMAT_RGBA;
    auto image = std::make_shared<Image>();
    image->width = int(png.width);
    image->height = int(png.height);
    image->rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr))
        Fail(path + ": " + png.message);
    return image;
}

// The images read last, each under its path and the file's size and time
// when it was read.
class Images
{
public:
    explicit Images(size_t kept) : m_Kept(kept) {}

    std::shared_ptr<const Image> Load(const std::string& path)
    {
        struct stat info{};
        const bool stated = stat(path.c_str(), &info) == 0;
        if (stated)
            for (const Entry& entry : m_Entries)
                if (entry.path == path && entry.size == info.st_size && entry.seconds == info.st_mtim.tv_sec &&
                    entry.nanoseconds == info.st_mtim.tv_nsec)
                    return entry.image;
        std::shared_ptr<const Image> image = Decode(path);
        if (stated && m_Kept > 0)
        {
            std::erase_if(m_Entries, [&](const Entry& entry) { return entry.path == path; });
            if (m_Entries.size() == m_Kept)
                m_Entries.pop_front();
            m_Entries.push_back({path, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, image});
        }
        return image;
    }

private:
    struct Entry
    {
        std::string path;
        off_t size;
        time_t seconds;
        long nanoseconds;
        std::shared_ptr<const Image> image;
    };
    size_t m_Kept;
    std::deque<Entry> m_Entries;
};

int ParseInt(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || parsed < -1000000 || parsed > 1000000)
        Fail("not a number: '" + text + "'");
    return int(parsed);
}

// The pixels of a region, row by row: for each row, the columns it holds as
// a mask, so that a statistic visits each pixel once whatever the number of
// rectangles.
class Region
{
public:
    // "inside|outside" then groups of four numbers, from args[first] on.
    Region(const std::vector<std::string>& args, size_t first)
    {
        if (first >= args.size())
            Fail("missing region");
        const std::string& kind = args[first];
        if (kind != "inside" && kind != "outside")
            Fail("a region is 'inside' or 'outside', not '" + kind + "'");
        m_Inside = kind == "inside";
        const size_t count = args.size() - first - 1;
        if (count == 0 || count % 4 != 0)
            Fail("rectangles are four numbers each");
        for (size_t i = first + 1; i < args.size(); i += 4)
            m_Rects.push_back(
                Rect{ParseInt(args[i]), ParseInt(args[i + 1]), ParseInt(args[i + 2]), ParseInt(args[i + 3])});
    }

    // Calls visit(x, y) for each pixel of the region inside the image.
    template <typename Visit>
    void ForEach(const Image& image, Visit&& visit) const
    {
        std::vector<unsigned char> row(size_t(image.width));
        for (int y = 0; y < image.height; ++y)
        {
            std::fill(row.begin(), row.end(), m_Inside ? 0 : 1);
            for (const Rect& r : m_Rects)
            {
                if (y < r.y0 || y >= r.y1)
                    continue;
                const int x0 = std::max(r.x0, 0), x1 = std::min(r.x1, image.width);
                if (x0 < x1)
                    std::fill(row.begin() + x0, row.begin() + x1, m_Inside ? 1 : 0);
            }
            for (int x = 0; x < image.width; ++x)
                if (row[size_t(x)])
                    visit(x, y);
        }
    }

private:
    bool m_Inside = true;
    std::vector<Rect> m_Rects;
};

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

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...)
{
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}

// One request: args[0] is the command. Returns the line it prints (without
// its newline); throws Failure.
std::string Answer(const std::vector<std::string>& args, Images& images)
{
    if (args.size() < 2)
        Fail("usage: dazaz-frame-check pixel|mean|differ|near|bbox FILE ...");
    const std::string& command = args[0];
    if (command != "pixel" && command != "mean" && command != "differ" && command != "near" && command != "bbox")
        Fail("unknown command '" + command + "'");
    const std::shared_ptr<const Image> loaded = images.Load(args[1]);
    const Image& image = *loaded;
    if (command == "pixel")
    {
        if (args.size() != 4)
            Fail("usage: pixel FILE X Y");
        const int x = ParseInt(args[2]), y = ParseInt(args[3]);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            Fail("pixel outside the image");
        const unsigned char* p = image.At(x, y);
        return Printed("%d %d %d %d", p[0], p[1], p[2], p[3]);
    }
    if (command == "mean")
    {
        const Region region(args, 2);
        double sum = 0.0;
        long count = 0;
        region.ForEach(image, [&](int x, int y) {
            sum += Brightness(image.At(x, y));
            ++count;
        });
        return Printed("%.2f %ld", count > 0 ? sum / double(count) : 0.0, count);
    }
    if (command == "differ")
    {
        if (args.size() < 3)
            Fail("usage: differ FILE_A FILE_B REGION RECT...");
        const std::shared_ptr<const Image> other = images.Load(args[2]);
        if (other->width != image.width || other->height != image.height)
            Fail("the frames differ in size");
        const Region region(args, 3);
        long count = 0, differing = 0;
        region.ForEach(image, [&](int x, int y) {
            ++count;
            const unsigned char* b = other->At(x, y);
            const int colour[3] = {b[0], b[1], b[2]};
            differing += Near(image.At(x, y), colour, 24) ? 0 : 1;
        });
        return Printed("%.3f %ld %ld", count > 0 ? 100.0 * double(differing) / double(count) : 0.0, differing, count);
    }
    // near and bbox
    if (args.size() < 6)
        Fail("usage: " + command + " FILE R G B TOL ...");
    const int colour[3] = {ParseInt(args[2]), ParseInt(args[3]), ParseInt(args[4])};
    const int tolerance = ParseInt(args[5]);
    if (command == "bbox")
    {
        if (args.size() != 6)
            Fail("usage: bbox FILE R G B TOL");
        Rect box{image.width, image.height, 0, 0};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (Near(image.At(x, y), colour, tolerance))
                    box = Rect{std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                               std::max(box.y1, y + 1)};
        if (box.x1 == 0)
            return "none";
        return Printed("%d %d %d %d", box.x0, box.y0, box.x1, box.y1);
    }
    const Region region(args, 6);
    long count = 0, matching = 0;
    region.ForEach(image, [&](int x, int y) {
        ++count;
        matching += Near(image.At(x, y), colour, tolerance) ? 1 : 0;
    });
    return Printed("%ld %.3f", matching, count > 0 ? 100.0 * double(matching) / double(count) : 0.0);
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (true)
    {
        const size_t end = line.find(separator, start);
        words.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return words;
        start = end + 1;
    }
}

int Batch()
{
    // Enough for the two frames of a comparison and the ones asked of next.
    Images images(8);
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::string answer;
        try
        {
            answer = Answer(Split(line, '\t'), images);
        }
        catch (const Failure& failure)
        {
            answer = "error: " + failure.message;
        }
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}

int Run(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "batch") == 0)
        return Batch();
    try
    {
        Images images(0);
        const std::string answer = Answer(std::vector<std::string>(argv + 1, argv + argc), images);
        std::printf("%s\n", answer.c_str());
        return 0;
    }
    catch (const Failure& failure)
    {
        std::fprintf(stderr, "dazaz-frame-check: %s\n", failure.message.c_str());
        return 2;
    }
}
} // namespace frame_check

int main(int argc, char** argv)
{
    return frame_check::Run(argc, argv);
}
