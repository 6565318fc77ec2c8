// The stores of the named-region, image-summary and subtitle documents,
// filled by JsonDataCB with the blocks of their key parsers, and the
// line-offset helper of the trajectory drawing.
#include "qelDataUnit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Whole records of a block, capped at what the store holds.
int wholeRecords(const void *block, uint32_t size, size_t recordSize, int cap)
{
    if (!block)
        return 0;
    return static_cast<int>(std::min<size_t>(size / recordSize, static_cast<size_t>(cap)));
}

} // namespace

int CQELDataUnit::inputFloorIdentification(const void *block, uint32_t size)
{
    AX_Guard hold(m_floorBoxLock);
    std::memset(m_floorBoxes, 0, sizeof m_floorBoxes);
    m_floorBoxCount = wholeRecords(block, size, sizeof(FloorBoxInfo), QEL_MAX_FLOOR_BOXES);
    if (m_floorBoxCount > 0)
        std::memcpy(m_floorBoxes, block, m_floorBoxCount * sizeof(FloorBoxInfo));
    return 0;
}

int CQELDataUnit::inputImageSummary(const void *block, uint32_t size)
{
    AX_Guard hold(m_imageSummaryLock);
    std::memset(&m_imageSummary, 0, sizeof m_imageSummary);
    if (block)
        std::memcpy(&m_imageSummary, block, std::min<size_t>(size, sizeof m_imageSummary));
    return 0;
}

int CQELDataUnit::inputSubTitles(const void *block, uint32_t size)
{
    AX_Guard hold(m_subTitleLock);
    std::memset(m_subTitles, 0, sizeof m_subTitles);
    m_subTitleCount = wholeRecords(block, size, sizeof(SubTitleInfo), QEL_MAX_SUBTITLES);
    if (m_subTitleCount > 0)
        std::memcpy(m_subTitles, block, m_subTitleCount * sizeof(SubTitleInfo));
    return 0;
}

void CQELDataUnit::clearSubTitles()
{
    AX_Guard hold(m_subTitleLock);
    std::memset(m_subTitles, 0, sizeof m_subTitles);
    m_subTitleCount = 0;
}

int32_t CQELDataUnit::distanceToLine(POINT a, POINT b, POINT p)
{
    // Wide arithmetic: host points may lie far outside the frame.
    const int64_t dx = int64_t(b.x) - a.x;
    const int64_t dy = int64_t(b.y) - a.y;
    const double len = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double ux = len == 0 ? 0 : dx / len;
    const double uy = len == 0 ? 0 : dy / len;
    // A horizontal line (or none) crosses the horizontal through p nowhere
    // or everywhere.
    if (uy == 0)
        return 0;
    const double cross = std::trunc(((double(a.y) - p.y) * ux - double(a.x) * uy) / -uy);
    const int64_t x = static_cast<int64_t>(std::clamp(cross, double(INT32_MIN), double(INT32_MAX)));
    if (x == -1 && p.y == -1)
        return 0;
    const int64_t d = std::clamp<int64_t>(p.x - x, INT32_MIN, INT32_MAX);
    return d == 0 ? 1 : static_cast<int32_t>(d);
}
