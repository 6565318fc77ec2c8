// Display entries of the general configuration as a host builds them: from
// the public headers alone (no internal header is included here), sent with
// DRAW_QELGeneralConfig and seen in the pens the next drawing makes.
#include "Ex2Records.h"
#include "RecordingDrawer.h"
#include "WebRuleBuffer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

struct HostDisplayEntries : ::testing::Test {
    RecordedPort port{9813};

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        port.rec.setWindowSize(8191, 8191);
    }
    // The pens the drawing of frame makes, as {style, width} and colour.
    std::vector<RecordingDrawer::Call> pensMadeBy(int frame)
    {
        port.rec.clear();
        EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, frame), 0);
        return port.rec.calls("createPen");
    }
};

TEST_F(HostDisplayEntries, RuleEntryByName)
{
    QelWebRule r = makeWebRule(2, "gate");
    r.nDetectLinePointNum = 2;
    r.detectLine[0] = {100, 200};
    r.detectLine[1] = {600, 200};
    WebRuleBuffer rules(std::vector<QelWebRule>{r});
    ASSERT_EQ(DRAW_InputRuleData(port.port(), 0, rules.data(), rules.len()), 0);

    RuleDisplayCfgEntry e;
    std::memset(&e, 0, sizeof e);
    e.size = sizeof e;
    e.subType = 1;
    std::strcpy(e.ruleName, "gate");
    e.lineMask = 0x3; // colour, width
    e.lineColour = RGB(1, 2, 3);
    e.lineWidth = 7;
    DRAW_QELGeneralConfig(port.port(), 3, &e, sizeof e);

    const auto pens = pensMadeBy(1);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].ints, (std::vector<long long>{0, 7}));
    EXPECT_EQ(pens[0].colours[0], RGB(1, 2, 3));
}

TEST_F(HostDisplayEntries, ObjectEntryAsTheDefault)
{
    ObjectDisplayCfgEntry e;
    std::memset(&e, 0, sizeof e);
    e.size = sizeof e;
    e.subType = 0;
    e.lineMask = 0x7; // colour, width, style
    e.lineColour = RGB(4, 5, 6);
    e.lineWidth = 2;
    e.lineStyle = 1;
    DRAW_QELGeneralConfig(port.port(), 14, &e, sizeof e);

    const std::vector<uint8_t> objects = ex2Buffer({ex2Record(1, 7, 5)});
    ASSERT_EQ(DRAW_InputTrackDataEx2(port.port(), 7, objects.data(), static_cast<int>(objects.size()), 1), 0);
    const auto pens = pensMadeBy(1);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].ints, (std::vector<long long>{1, 2}));
    EXPECT_EQ(pens[0].colours[0], RGB(4, 5, 6));
}

} // namespace
