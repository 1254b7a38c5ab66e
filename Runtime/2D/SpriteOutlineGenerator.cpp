/*
 * Finds the outlines of the opaque area of an image and hands each one to SpriteOutline for
 * fitting and reduction. Pixels become a mask, optionally grown, and then a grid of corners held
 * twice: m_Reference stays as built, while tracing uses up m_Working. Each trace follows the
 * boundary from the first set corner and then inverts its inside in m_Working, so holes, and
 * islands within them, turn up in later searches. Generate collects the contours before
 * simplifying, because the automatic reduction needs totals over the outlines it keeps.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/2D/SpriteOutline.h"
#include "Runtime/2D/SpriteOutlineMath.h"

void CornerGrid::Resize(int pixelWidth, int pixelHeight)
{
    m_Columns = pixelWidth + 1;
    m_Rows = pixelHeight + 1;
    size_t bitCount = static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows);
    // Clearing first discards the bits of an earlier image. The word count rounds up: an 8 x 8
    // image has 81 corners and takes 2 words.
    m_Bits.clear();
    m_Bits.resize_initialized((bitCount + 63) / 64, 0);
}

bool CornerGrid::Get(int x, int y) const
{
    // Corners outside the grid read as clear, which lets the contour search probe past the border
    // without checks of its own.
    if (x < 0 || y < 0 || x >= m_Columns || y >= m_Rows)
        return false;
    size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Columns);
    return (m_Bits[index >> 6] >> (index & 63)) & 1;
}

void CornerGrid::Set(int x, int y, bool value)
{
    if (x < 0 || y < 0 || x >= m_Columns || y >= m_Rows)
        return;
    size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Columns);
    UInt64 mask = UInt64(1) << (index & 63);
    if (value)
        m_Bits[index >> 6] |= mask;
    else
        m_Bits[index >> 6] &= ~mask;
}

void CornerGrid::Toggle(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Columns || y >= m_Rows)
        return;
    size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Columns);
    m_Bits[index >> 6] ^= UInt64(1) << (index & 63);
}

int CornerGrid::FindFirstSet() const
{
    // Bits are numbered row by row, so the lowest one is the leftmost set corner in the topmost
    // occupied row.
    for (size_t word = 0; word < m_Bits.size(); ++word)
        if (m_Bits[word] != 0)
            return static_cast<int>(word * 64 + static_cast<size_t>(__builtin_ctzll(m_Bits[word])));
    return -1;
}

// Neighbour offsets; the direction code of kOutlineNeighbours[k] is k + 1.
static const OutlineCorner kOutlineNeighbours[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                                    {1, 0},  {1, 1},   {0, 1},  {-1, 1}};

void SpriteOutlineGenerator::BuildCornerGrid(const UInt8* pixels, int alphaTolerance, int extrude)
{
    const int w = m_Width, h = m_Height;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    dynamic_array<UInt8> mask(kMemTempAlloc);
    mask.resize_initialized(count, 0);
    for (size_t i = 0; i < count; ++i)
        mask[i] = pixels[i * 4 + 3] > alphaTolerance ? 1 : 0;

    if (extrude > 0)
    {
        // Distance to the nearest opaque pixel counting diagonal steps as one,
        // so that one pixel grown by 1 is a 3 x 3 block; two passes.
        dynamic_array<int> distance(kMemTempAlloc);
        distance.resize_initialized(count, 0);
        // w + h exceeds any real distance in the image, which is at most max(w, h) - 1, and leaves
        // room for the + 1 steps.
        for (size_t i = 0; i < count; ++i)
            distance[i] = mask[i] ? 0 : w + h;
        // This pass carries distances down from the row above and from the left, the next one from
        // below and from the right. Growth stops at the image border, as the mask has no pixels
        // beyond it.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                int& d = distance[static_cast<size_t>(y) * w + x];
                if (y > 0)
                    d = std::min(d, distance[static_cast<size_t>(y - 1) * w + x] + 1);
                if (x > 0)
                    d = std::min(d, distance[static_cast<size_t>(y) * w + x - 1] + 1);
                if (y > 0 && x > 0)
                    d = std::min(d, distance[static_cast<size_t>(y - 1) * w + x - 1] + 1);
                if (y > 0 && x + 1 < w)
                    d = std::min(d, distance[static_cast<size_t>(y - 1) * w + x + 1] + 1);
            }
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x)
            {
                int& d = distance[static_cast<size_t>(y) * w + x];
                if (y + 1 < h)
                    d = std::min(d, distance[static_cast<size_t>(y + 1) * w + x] + 1);
                if (x + 1 < w)
                    d = std::min(d, distance[static_cast<size_t>(y) * w + x + 1] + 1);
                if (y + 1 < h && x + 1 < w)
                    d = std::min(d, distance[static_cast<size_t>(y + 1) * w + x + 1] + 1);
                if (y + 1 < h && x > 0)
                    d = std::min(d, distance[static_cast<size_t>(y + 1) * w + x - 1] + 1);
            }
        for (size_t i = 0; i < count; ++i)
            if (distance[i] <= extrude)
                mask[i] = 1;
    }

    m_Reference.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[static_cast<size_t>(y) * w + x])
            {
                // Pixels share corners, so a gap one pixel wide between opaque pixels has all its
                // corners set and disappears from the outline, as does a hole of a single pixel.
                m_Reference.Set(x, y, true);
                m_Reference.Set(x + 1, y, true);
                m_Reference.Set(x, y + 1, true);
                m_Reference.Set(x + 1, y + 1, true);
            }
    // Tracing alters the working copy, while the reference has to stay intact to tell outer
    // contours from holes.
    m_Working = m_Reference;
}

bool SpriteOutlineGenerator::NextContourPoint(const OutlineCorner& previous, const OutlineCorner& current,
                                              OutlineCorner& next) const
{
    int code = OutlineDirectionCode(previous.x - current.x, previous.y - current.y);
    if (code < 0)
        return false;
    for (int i = 0; i < 8; ++i)
    {
        // The search begins one place after the previous corner and reaches that corner last, so
        // it turns back only at a dead end. With the previous corner to the left, code 1, it
        // starts at (-1, -1) and ends at (-1, 0).
        const OutlineCorner& step = kOutlineNeighbours[(code + i) % 8];
        OutlineCorner probe = {current.x + step.x, current.y + step.y};
        if (m_Working.Get(probe.x, probe.y))
        {
            next = probe;
            return true;
        }
    }
    return false;
}

bool SpriteOutlineGenerator::TraceNextContour(dynamic_array<OutlineCorner>& contour, int& sign, float& area)
{
    for (;;)
    {
        int first = m_Working.FindFirstSet();
        if (first < 0)
            return false;
        const int columns = m_Working.GetColumns();
        OutlineCorner start = {first % columns, first / columns};
        // A corner that is set now but clear in the reference was switched on by an earlier erase,
        // so it belongs to a hole.
        sign = m_Reference.Get(start.x, start.y) ? SpriteOutline::kOuter : SpriteOutline::kHole;

        contour.clear();
        // The corner to the left of the first set one is clear, which makes it a valid place to
        // begin the search from.
        OutlineCorner previous = {start.x - 1, start.y};
        OutlineCorner current = start;
        float signedArea = 0.0f;
        for (;;)
        {
            contour.push_back(current);
            OutlineCorner next;
            if (!NextContourPoint(previous, current, next))
                break;
            // Added before the closing test, so that the edge back to start counts towards the
            // area too.
            signedArea += 0.5f * (static_cast<float>(current.x) * next.y - static_cast<float>(current.y) * next.x);
            if (next == start)
                break;
            previous = current;
            current = next;
        }
        // Erasing comes before the area test, or a dropped contour would be found again by the
        // next search without end.
        EraseContour(contour);
        // A block of 2 x 2 pixels has area 4 and passes, a strip of 1 x 3 has 3 and is dropped,
        // and so is a lone corner with 0.
        if (std::fabs(signedArea) < 4.0f)
            continue;
        // Outer contours end up with positive area and holes with negative area, so that normals
        // point away from the opaque pixels in both cases.
        if ((signedArea < 0.0f && sign == SpriteOutline::kOuter) || (signedArea > 0.0f && sign == SpriteOutline::kHole))
            std::reverse(contour.begin(), contour.end());
        area = std::fabs(signedArea);
        return true;
    }
}

// XOR of every run's span against one fixed column inverts the contour's
// inside, so holes within an erased outline come back as set corners whose
// reference bit is clear.
void SpriteOutlineGenerator::EraseContour(const dynamic_array<OutlineCorner>& contour)
{
    const size_t n = contour.size();
    if (n == 0)
        return;
    const int x0 = contour[0].x;
    int previousY = contour[n - 1].y;
    size_t s = 0;
    while (s < n)
    {
        const int y = contour[s].y;
        size_t e = s + 1;
        while (e < n && contour[e].y == y)
            ++e;
        // Of a run of corners in one row, the rightmost counts when the contour arrives from a
        // smaller y and the leftmost when it arrives from a larger one.
        int crossingX = contour[s].x;
        for (size_t j = s + 1; j < e; ++j)
            if ((contour[j].x > crossingX && previousY < y) || (contour[j].x < crossingX && previousY > y))
                crossingX = contour[j].x;
        // For the corners 0 to 2 squared traced from (0, 0), row 1 toggles x = 0 and 1 at its
        // right side and nothing at its left, which clears the centre (1, 1).
        const int from = std::min(crossingX, x0), to = std::max(crossingX, x0);
        for (int x = from; x < to; ++x)
            m_Working.Toggle(x, y);
        // A run left towards the row it came from is a turning point, not a crossing, so its
        // toggles are undone.
        if (e < n && previousY != y && contour[e].y == previousY)
            for (int x = from; x < to; ++x)
                m_Working.Toggle(x, y);
        previousY = y;
        s = e;
    }
    // The toggles may have flipped corners of the contour itself, so these are cleared last.
    for (const OutlineCorner& c : contour)
        m_Working.Set(c.x, c.y, false);
}

float SpriteOutlineGenerator::AutoDetail(float signedTotal) const
{
    float weight = 0.0f;
    // An outer outline weighs its point count minus 2, the triangles a simple polygon splits into.
    // The counts must be those of the fitted outlines, before Simplify changes them.
    for (const SpriteOutline& outline : m_Outlines)
        weight += outline.sign == SpriteOutline::kHole ? 2.0f : static_cast<float>(outline.points.size()) - 2.0f;
    if (!(weight > 0.0f))
        return 0.0f;
    // More area per unit of weight gives less reduction: a total of 10000 with one outline of 10
    // points has weight 8 and gives about 0.49.
    float reduction = 1.0f - 0.00040690103f * signedTotal / weight;
    return std::clamp(reduction, 0.0f, 1.0f);
}

void SpriteOutlineGenerator::Generate(const UInt8* pixels, int width, int height, int alphaTolerance, bool detectHoles,
                                      int extrude, int mode, float reduction, float offset)
{
    // Cleared before the input checks, so that unusable input leaves no outlines from an earlier
    // call.
    m_Outlines.clear();
    m_Width = width;
    m_Height = height;
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    BuildCornerGrid(pixels, alphaTolerance, extrude);

    dynamic_array<OutlineCorner> contour(kMemTempAlloc);
    int sign = SpriteOutline::kOuter;
    float area = 0.0f;
    float signedTotal = 0.0f;
    while (TraceNextContour(contour, sign, area))
    {
        if (sign == SpriteOutline::kHole)
        {
            // The contour is already erased at this point, so islands inside a skipped hole are
            // still found.
            if (!detectHoles)
                continue;
            // With automatic detail, holes under a quarter of the image are ignored: in a 100 x
            // 100 image, those below 2500.
            if (reduction < 0.0f && area < 0.25f * static_cast<float>(width) * static_cast<float>(height))
                continue;
        }
        if (contour.size() < 3)
            continue;
        m_Outlines.push_back(SpriteOutline(contour, width, height, sign, area, offset));
        signedTotal += sign == SpriteOutline::kOuter ? area : -area;
    }
    // The result lies between 0 and 1, so Simplify receives an actual reduction instead of the
    // negative request.
    if (reduction < 0.0f)
        reduction = AutoDetail(signedTotal);
    for (SpriteOutline& outline : m_Outlines)
    {
        // Snapping comes last, as clipping inside Simplify can create fractional positions.
        outline.Simplify(mode, reduction);
        outline.SnapToWholeNumbers();
    }
}

// Works on a copy, so the stored outline keeps its collinear points. The index is not checked and
// must be below GetOutlineCount().
SpriteOutline SpriteOutlineGenerator::GetOutline(int i) const
{
    SpriteOutline copy = m_Outlines[i];
    RemoveCollinearPoints(copy.points);
    return copy;
}

// Joins the boxes recorded when the outlines were fitted, so they include the offset but not the
// effect of simplifying or snapping. Without outlines rect is left unchanged.
bool SpriteOutlineGenerator::GetBoundsRect(Rectf& rect) const
{
    if (m_Outlines.empty())
        return false;
    float minX = m_Outlines[0].minX, minY = m_Outlines[0].minY;
    float maxX = m_Outlines[0].maxX, maxY = m_Outlines[0].maxY;
    for (const SpriteOutline& outline : m_Outlines)
    {
        minX = std::min(minX, outline.minX);
        minY = std::min(minY, outline.minY);
        maxX = std::max(maxX, outline.maxX);
        maxY = std::max(maxY, outline.maxY);
    }
    rect = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
