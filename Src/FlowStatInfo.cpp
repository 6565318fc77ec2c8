// The traffic-flow statistics panel (see FlowStatInfo.h).
#include "FlowStatInfo.h"

#include "IDrawer/IDrawer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Label keys by item bit; bits 15 to 28 have none.
const char *const s_flowItemKeys[31] = {
    "qel.CarWay", "qel.CarFlow", "qel.CarFlow", "qel.SmallVehicle", "qel.MediumVehicle",
    "qel.LargeVehicle", "qel.VehiclePassengerCar", "qel.Truck", "qel.MotoVehicle", "qel.AvgSpeed",
    "com.TmPer", "qel.Soccp", "qel.Shway", "qel.HeadTm", "qel.QueueLength",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
};
const char *const s_flowDirectionKeys[3] = {"qel.Unknown", "qel.ComeWay", "qel.Whereabouts"};
const char *const s_trafficStateKeys[4] = {"qel.Unknown", "qel.Congested", "qel.Slow", "qel.Clear"};

const int kDirectionBit = 29;
const int kStateBit = 30;
const COLORREF kPanelColour = 0x0000FF; // red
const int kItemsPerRow = 4;

// The word of a table entry, empty outside the table (a State the panel has
// no word for).
template <size_t N> std::string wordOf(const char *const (&keys)[N], int32_t index)
{
    return index >= 0 && size_t(index) < N ? translate(keys[index]) : std::string();
}

// buildLaneText passes only bits 0 to 8 and 14, which is why default can stand for 14.
int32_t intItem(const LaneFlowInfo &lane, int bit)
{
    switch (bit) {
    case 0: return lane.lane;
    case 1: return lane.vehicles;
    case 2: return lane.totalVehiclesInAllLanes;
    case 3: return lane.smallVehicles;
    case 4: return lane.mediumVehicles;
    case 5: return lane.largeVehicles;
    case 6: return lane.passengerCarVehicles;
    case 7: return lane.truckVehicles;
    case 8: return lane.motoVehicles;
    default: return lane.backOfQueue; // 14
    }
}

float floatItem(const LaneFlowInfo &lane, int bit)
{
    switch (bit) {
    case 9: return lane.averageSpeed;
    case 10: return lane.timeOccupyRatio;
    case 11: return lane.spaceOccupyRatio;
    case 12: return lane.spaceHeadway;
    default: return lane.timeHeadway; // 13
    }
}

// Where the current row ends: the fourth '>' counted from position 1, or npos.
size_t rowEnd(const std::string &text)
{
    int seen = 0;
    // After a split the remaining text begins with the '>' that ended the row before; starting at
    // 1 keeps it from being counted again. "a>b>c>d>e" gives 7, and the rest, ">e", gives npos.
    for (size_t p = 1; p < text.size(); ++p)
        if (text[p] == '>' && ++seen == kItemsPerRow)
            return p;
    return std::string::npos;
}

// y of a row: (k + 1) x L as a 32-bit float, times 2.5, truncated (held
// inside the int range for absurd window heights).
int rowY(int32_t rowTimesStep)
{
    const float y = static_cast<float>(rowTimesStep) * 2.5f;
    // Converting a float outside the int range is undefined, so it is clamped first. 2147483520 is
    // the largest float below 2^31.
    if (y >= 2147483520.0f)
        return INT32_MAX;
    if (y <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(y);
}

} // namespace

std::string appendSeparator(const std::string &text) { return text + '>'; }
std::string concatString(const std::string &left, const std::string &right) { return left + right; }

CFlowStatInfo::CFlowStatInfo(IDrawer *drawer) : m_pDrawer(drawer) {}

CFlowStatInfo::~CFlowStatInfo() = default;

// Walks bits 0 to 30 upwards and adds one item for each set bit. With bits 0, 1 and 29 set, lane
// 2, 7 vehicles and direction 1, the text grows from CarWay's label with 2, to that plus ">" and
// CarFlow's label with 7, and then gets ComeWay's word and ">" in front; the result is 3. draw()
// derives its row count from this number, so items and '>' marks have to stay in step.
int32_t CFlowStatInfo::buildLaneText(const LaneFlowInfo &lane, std::string &text)
{
    const uint32_t mask = lane.itemMask;
    // The heading is put in before the loop, so it gets no '>' of its own and does not raise
    // count.
    if (mask & LANE_ITEM_TOTAL)
        text = concatString(text, translate("com.Total") + ":");
    int32_t count = 0;
    for (int i = 0; i <= kStateBit; ++i) {
        if (!(mask & (1u << i)))
            continue;
        // The direction is skipped here because it goes to the front and brings its own '>'.
        if (count > 0 && i != kDirectionBit)
            text = appendSeparator(text);
        // Bits 15 to 28 add neither label nor value, yet still take a separator and a place in the
        // count.
        if (i < kDirectionBit && s_flowItemKeys[i][0])
            text = concatString(text, translate(s_flowItemKeys[i]));
        char value[32];
        if (i <= 8 || i == 14) {
            std::snprintf(value, sizeof value, "%d", intItem(lane, i));
            text = concatString(text, value);
        } else if (i <= 13) {
            // A very large float needs more than 31 characters; snprintf then cuts the text
            // instead of overrunning value.
            std::snprintf(value, sizeof value, "%.2f", double(floatItem(lane, i)));
            text = concatString(text, value);
        } else if (i == kDirectionBit) {
            text = concatString(wordOf(s_flowDirectionKeys, lane.drivingDirection) + ">", text);
        } else if (i == kStateBit) {
            text = concatString(text, translate("qel.TrafficStatus") + ":" + wordOf(s_trafficStateKeys, lane.state));
        }
        ++count;
    }
    return count;
}

void CFlowStatInfo::clearLanes()
{
    // A zeroed lane has valid at 0, so draw() passes over it.
    AX_Guard hold(m_lock);
    std::memset(m_lanes, 0, sizeof m_lanes);
}

void CFlowStatInfo::storeLanes(const LaneFlowInfo *lanes, size_t count)
{
    AX_Guard hold(m_lock);
    // Lanes from n on keep what they held before; a shorter list does not clear them.
    const size_t n = std::min(count, size_t(QEL_MAX_FLOW_LANES));
    if (lanes && n)
        std::memcpy(m_lanes, lanes, n * sizeof(LaneFlowInfo));
}

void CFlowStatInfo::draw(uint32_t frame)
{
    // Held for the whole drawing, so a store or clear from another thread waits and no lane
    // changes halfway through its rows.
    AX_Guard hold(m_lock);
    if (frame == 0 || !m_bEnable || !m_pDrawer)
        return;
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    // Wide intermediates: the window rectangle is the drawer's, of any size.
    const int64_t height = int64_t(rc.bottom) - rc.top;
    // Font size 20 in a window 1080 high gives 21600 / 1024 = 21; rowY then puts the first row at
    // 52 (21 x 2.5) and the second at 105.
    const int64_t step = int64_t(m_nFontSize) * height / 1024;
    int64_t k = 0;
    for (const LaneFlowInfo &lane : m_lanes) {
        if (!lane.valid)
            continue;
        std::string text;
        const int32_t items = buildLaneText(lane, text);
        // Rounds up: 4 items take one row, 9 take three, and a lane without items takes none.
        const int32_t rows = (items + kItemsPerRow - 1) / kItemsPerRow;
        // k is not reset between lanes, so each lane's rows continue below those of the lane
        // before.
        for (int32_t r = 0; r < rows; ++r, ++k) {
            std::string row = text;
            const size_t end = rowEnd(text);
            // Without a fourth '>' the row is all the text that is left, which is the case for the
            // last row.
            if (end != std::string::npos) {
                row = text.substr(0, end);
                text = text.substr(end);
            }
            const int y = rowY(static_cast<int32_t>((k + 1) * step));
            const POINT pts[2] = {{0, y}, {20, y}};
            m_pDrawer->drawString(row.c_str(), pts, 2, kPanelColour, m_nFontSize, 0, 0, false);
        }
    }
}
