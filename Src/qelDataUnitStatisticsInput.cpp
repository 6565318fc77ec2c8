// Statistics input (code 25): region proportions (sub-type 7), vehicle counts
// per frame (81), and crowd distribution (40, 61): people-count lines and a
// heat-map image of the density grid. Also the crowd-distribution
// configuration that the rule inputs fill. Host input thread; every store
// of the group is written under m_statLock.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "Translate/Translate.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// Takes a raw statistics buffer, picks the reader by the 16-bit sub-type at its start and replaces
// or extends the matching store. Sizes announced inside the buffer are checked against its real
// length before the data behind them is read. Crowd input combines the counts with the names and
// positions set earlier through setCrowdDistriRule, so that configuration has to be in place
// before text lines can be made. Images and lines are cleared together, while region proportions
// and vehicle counts have stores of their own.
const int kSlotStatTexts = TESSALINE_ELEMENT_RULE;
const int kLineTextSize = 128;

// Copies the bytes because a field may stand at an address not aligned for its type. It does not
// check the length: the caller must know that offset + sizeof(T) lies in the buffer.
template <typename T> T readAt(const uint8_t *data, size_t offset)
{
    T v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

// A heap copy of a terminated text, or null when memory runs out.
std::unique_ptr<char[]> copyText(const char *text)
{
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n]);
    if (copy)
        std::memcpy(copy.get(), text, n);
    return copy;
}

} // namespace

int CQELDataUnit::inputStatisticsData(const void *data, int len, uint32_t frame)
{
    const uint8_t *buf = static_cast<const uint8_t *>(data);
    // The size is cast to int so that a negative len fails here; compared as size_t it would pass
    // as a huge number.
    if (!buf || len < static_cast<int>(sizeof(uint16_t)))
        return -1;
    const uint16_t subType = readAt<uint16_t>(buf, 0);
    // Sub-types 7 and 81 branch off before the slot test below, so they are stored even while the
    // statistics element is disabled.
    if (subType == 7)
        return inputFlowStatList(buf, len);
    if (subType == 81)
        return inputFlowStatEntries(buf, len, frame);
    if (!m_elementSlots[TESSALINE_ELEMENT_STATISTICS].enable)
        return 0;
    bool full;
    {
        // The guard covers only the size test and is released before clearHeatMapData, which takes
        // the lock itself.
        AX_Guard hold(m_statLock);
        full = m_heatImageList.size() >= kMaxHeatImages;
    }
    if (full)
        clearHeatMapData();
    if (subType != 40 && subType != 61)
        return -1;
    return inputCrowdDistri(buf, len, frame);
}

// The buffer holds the head, n 16-bit region counts, width, height and one byte per grid cell.
// With n = 3, w = 4 and h = 2 the grid size stands at head + 6, and the whole needs head + 6 + 4 +
// 8 bytes.
int CQELDataUnit::inputCrowdDistri(const uint8_t *buf, int len, uint32_t frame)
{
    AX_Guard hold(m_statLock);
    // The header announces the sizes; the buffer must hold them all.
    const size_t have = static_cast<size_t>(len);
    if (have < sizeof(QelCrowdStatHead)) {
        LOG_WARN("inputStatisticsData buffer too short. nBufferLen:%d\n", len);
        return -1;
    }
    const uint16_t total = readAt<uint16_t>(buf, offsetof(QelCrowdStatHead, nTotalNum));
    const uint16_t n = readAt<uint16_t>(buf, offsetof(QelCrowdStatHead, nRegionNum));
    const size_t sizeAt = sizeof(QelCrowdStatHead) + 2 * size_t(n);
    if (have < sizeAt + 4) {
        LOG_WARN("inputStatisticsData buffer too short. nBufferLen:%d\n", len);
        return -1;
    }
    const uint16_t w = readAt<uint16_t>(buf, sizeAt);
    const uint16_t h = readAt<uint16_t>(buf, sizeAt + 2);
    if (w == 0 || h == 0)
        return -1;
    // Widened before multiplying: 65535 * 65535 does not fit in an int.
    const size_t cells = size_t(w) * h;
    if (have < sizeAt + 4 + cells) {
        LOG_WARN("inputStatisticsData buffer too short. nBufferLen:%d\n", len);
        return -1;
    }
    // The bitmap's size is a 32-bit field of the BMP head.
    const uint64_t bmpSize = uint64_t(cells) * 4 + CCrowdDistriHeat::kBmpHeadSize;
    // Four bytes per cell plus the head must fit the int32_t bmpSize of the image; a 65535 x 65535
    // grid would need about 17 GB and is refused.
    if (bmpSize > uint64_t(INT32_MAX)) {
        LOG_WARN("inputStatisticsData grid too large. nWidth:%u, nHeight:%u\n", unsigned(w), unsigned(h));
        return -1;
    }

    std::unique_ptr<uint16_t[]> counts(new (std::nothrow) uint16_t[n ? n : 1]);
    if (!counts) {
        LOG_ERROR("No enough memory!\n");
        return -1;
    }
    std::memcpy(counts.get(), buf + sizeof(QelCrowdStatHead), 2 * size_t(n));
    // Dropped only now, so a buffer refused by the checks above leaves the earlier lines standing.
    m_statTextItems.clear();

    if (m_elementSlots[kSlotStatTexts].enable) {
        const CrowdDistriConfig *config = m_pCrowdDistriConfig.get();
        if (!config)
            return -1;
        const int lines = std::min<int>(config->count, int(n) + 1);
        for (int i = 0; i < lines && i < CrowdDistriConfig::kMaxLines; ++i) {
            // "%s%d" of the total, "%s%s%hu" of name and region count, cut to 127 bytes.
            std::string text = i == 0 ? translate("com.TotalNumber") + " " + std::to_string(total)
                                      : std::string(config->names[i]) + translate("com.PeopleNum") + " " +
                                            std::to_string(counts[i - 1]);
            text.resize(std::min<size_t>(text.size(), kLineTextSize - 1));
            StatTextItem item;
            item.text = copyText(text.c_str());
            if (!item.text) {
                LOG_ERROR("No enough memory.\n");
                return -1;
            }
            const CrowdDistriEntry &e = config->entries[i];
            item.x = e.x;
            item.y = e.y;
            item.fontSize = e.fontSize;
            item.red = e.red;
            item.green = e.green;
            item.blue = e.blue;
            item.format = e.format;
            m_statTextItems.push_back(std::move(item));
        }
    }

    // The image joins the list only when complete; on the early returns below, the unique_ptr
    // frees what was made so far.
    std::unique_ptr<CrowdDistriHeatImage> image(new (std::nothrow) CrowdDistriHeatImage);
    if (!image) {
        LOG_ERROR("No enough memory!\n");
        return -1;
    }
    image->frame = frame;
    image->width = w;
    image->height = h;
    image->bmpSize = int32_t(bmpSize);
    image->grid.reset(new (std::nothrow) uint8_t[cells]);
    image->bmp.reset(new (std::nothrow) uint8_t[size_t(bmpSize)]());
    if (!image->grid || !image->bmp) {
        LOG_ERROR("No enough memory!\n");
        return -1;
    }
    std::memcpy(image->grid.get(), buf + sizeAt + 4, cells);
    CCrowdDistriHeat::buildHeatImage(*image);
    // A DIB section that could not be made drops the image quietly.
    if (!image->bitmap)
        return 0;
    m_heatImageList.push_back(std::move(image));
    return 0;
}

// Replaces the whole list. The length checks come before the clear, so a refused buffer keeps the
// old entries, while an announced length of zero or less empties the list.
int CQELDataUnit::inputFlowStatList(const uint8_t *buf, int len)
{
    if (len < static_cast<int>(sizeof(QelRegionProportionHead)))
        return -1;
    const int32_t total = readAt<int32_t>(buf, offsetof(QelRegionProportionHead, nTotalLen));
    // The entries are walked up to the announced length: it must lie in the buffer.
    if (total > len) {
        LOG_WARN("inputFlowStatList nTotalLen:%d exceeds nBufferLen:%d\n", total, len);
        return -1;
    }
    clearFlowStatList();
    AX_Guard hold(m_statLock);
    const size_t entrySize = sizeof(QelRegionProportionEntry);
    size_t at = sizeof(QelRegionProportionHead);
    // The sign is tested first, since a negative total turned into size_t would let the walk run
    // on.
    while (total > 0 && at < size_t(total)) {
        if (at + entrySize > size_t(len))
            break;
        std::unique_ptr<QelRegionProportionEntry> entry(new (std::nothrow) QelRegionProportionEntry);
        if (!entry) {
            LOG_ERROR("Out of memory!\n");
            return -1;
        }
        std::memcpy(entry.get(), buf + at, entrySize);
        // Read before the move, which leaves entry null.
        const uint16_t size = entry->nSize;
        m_flowStatList.push_back(std::move(entry));
        // An entry shorter than what is stored of it cannot be stepped over.
        if (size < entrySize)
            break;
        // Steps by the entry's own size, so bytes beyond the stored struct are skipped.
        at += size;
    }
    return 0;
}

// Adds to the frame's list, so a second buffer for the same frame appends to the first. When the
// map is full, its first element goes before the new frame is looked up.
int CQELDataUnit::inputFlowStatEntries(const uint8_t *buf, int len, uint32_t frame)
{
    AX_Guard hold(m_statLock);
    if (m_flowStatEntryMap.size() >= kMaxVehicleCountFrames)
        m_flowStatEntryMap.erase(m_flowStatEntryMap.begin());
    std::vector<QelVehicleCountEntry> &list = m_flowStatEntryMap[static_cast<int32_t>(frame)];
    const size_t entrySize = sizeof(QelVehicleCountEntry);
    // Entries start at byte 8 and have a fixed size; an incomplete one at the end is ignored.
    for (size_t at = 8; at + entrySize <= static_cast<size_t>(len); at += entrySize) {
        QelVehicleCountEntry entry;
        std::memcpy(&entry, buf + at, entrySize);
        // The first entry with another size ends the reading; those before it stay stored.
        if (entry.nSize != entrySize)
            break;
        list.push_back(entry);
    }
    return 0;
}

int CQELDataUnit::clearHeatMapData()
{
    AX_Guard hold(m_statLock);
    m_heatImageList.clear();
    m_statTextItems.clear();
    return 0;
}

int CQELDataUnit::clearFlowStatList()
{
    AX_Guard hold(m_statLock);
    m_flowStatList.clear();
    return 0;
}

// Sets the name and position of region line k; index 0 is left to the total, so k starts at 1.
void CQELDataUnit::setCrowdDistriRule(int k, const char *name, const QelPoint &firstPoint)
{
    if (k < 1 || k >= CrowdDistriConfig::kMaxLines)
        return;
    AX_Guard hold(m_statLock);
    CrowdDistriConfig *config = m_pCrowdDistriConfig.get();
    if (!config)
        return;
    // The last call decides the count: k = 1, 2, 3 gives 4 lines, but a later call with k = 1
    // brings it back to 2. Callers therefore go upwards.
    config->count = k + 1;
    char *slot = config->names[k];
    // Clears the rest of a longer earlier name and supplies the terminator that the copy below
    // does not write.
    std::memset(slot, 0, CrowdDistriConfig::kNameLen);
    // Kept terminated: a name that fills its 128 bytes loses its last one.
    std::memcpy(slot, name, strnlen(name, CrowdDistriConfig::kNameLen - 1));
    config->entries[k].x = static_cast<uint32_t>(firstPoint.x);
    config->entries[k].y = static_cast<uint32_t>(firstPoint.y);
}
