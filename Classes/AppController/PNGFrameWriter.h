#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes an RGBA8 image as a PNG file (colour type 6, bit depth 8, no row
// filtering) through the engine's PNG encoder. bottomRowFirst: the rows come bottom-up, as
// OpenGL reads them, and are written top-down. withoutAlpha: the image is
// written as 24-bit RGB (colour type 2), its alpha dropped.
bool EncodePNG(const std::uint8_t* rgba, int width, int height, bool bottomRowFirst, std::vector<std::uint8_t>& png,
               bool withoutAlpha = false);
bool WritePNGFile(const std::string& path, const std::uint8_t* rgba, int width, int height, bool bottomRowFirst,
                  bool withoutAlpha = false);

// Writes presented frames into a folder as "frame_%05d.png", every Nth
// presented frame (the first always), numbered by present.
class PNGFrameWriter
{
public:
    PNGFrameWriter(std::string folder, int every);

    // The frame sink of the display context; rgba null counts the present
    // without pixels (a frame WantsFrame declined).
    static void Sink(const std::uint8_t* rgba, int width, int height, void* writer);
    // The sink's filter: whether the next present is one that gets written,
    // so that the other frames are not read back.
    static bool WantsFrame(void* writer);

    int presentedCount() const { return m_Presented; }
    int writtenCount() const { return m_Written; }
    bool failed() const { return m_Failed; }

private:
    std::string m_Folder;
    int m_Every;
    int m_Presented = 0;
    int m_Written = 0;
    bool m_Failed = false;
};
