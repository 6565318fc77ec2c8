// The overlay lists go with their port: destroying the unit runs the clears
// (each under its store's lock) as DRAW_Clean does.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlayClears, ClosingThePortClearsTheOverlayLists)
{
    RecordedPort port(9711);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    u->m_AlarmMap.emplace_back();
    u->m_VideoOverlayList.emplace_back();
    LogCapture cap;
    port.close();
    EXPECT_EQ(cap.count("m_AlarmMap clear\n"), 1u);
    EXPECT_EQ(cap.count("m_VideoOverlayList clear\n"), 1u);
}

} // namespace
