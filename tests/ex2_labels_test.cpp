// The label pieces of Ex2 objects: records -> label texts in both
// languages, the host's translation callback (its text taken as ANSI, read
// within its 128 bytes), the drawn pieces (duration, person card) and the
// compact motion line.
#include "Ex2Records.h"
#include "RecordingDrawer.h"

#include "Common/Encoding.h"
#include "IDrawer/IDrawer.h"
#include "Tessaline.h"
#include "TessalineRecords.h"
#include "Translate/LabelKeys.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Looks the word up at the moment of the call, so the result follows the language set at that
// time.
std::string T(const char *key) { return translate(key); }

// The registered user pointer leads to this object. keys and argsOk gather what the library
// passed, and reply is what the callback answers.
struct CallbackLog {
    std::string reply; // copied into the buffer, at most 128 bytes, no terminator added
    std::vector<std::string> keys;
    bool argsOk = true;
};

int recordingCallback(const char *key, int32_t n, char *text, int32_t *textSize, void *user)
{
    auto *log = static_cast<CallbackLog *>(user);
    log->keys.push_back(key);
    bool zeroed = true;
    for (int i = 0; i < 128; ++i)
        zeroed = zeroed && text[i] == 0;
    // Once false, argsOk stays false, so one bad call among several is not lost. The rules checked
    // are a buffer of 128 zero bytes, a size of 128 on entry, and a key length without the
    // terminator.
    log->argsOk = log->argsOk && zeroed && *textSize == 128 && n == static_cast<int32_t>(std::strlen(key));
    // A reply of 128 bytes fills the buffer to its end and leaves no zero behind it. A shorter one
    // is ended by the zeros already there.
    std::memcpy(text, log->reply.data(), log->reply.size() < 128 ? log->reply.size() : 128);
    return 0;
}

// The label methods of the unit are called directly here. typeText and attrText set the mask in c
// and return the label. Other fields of c keep their values between calls within a test.
struct Ex2Labels : ::testing::Test {
    RecordedPort port{9440};
    CQELDataUnit *u = nullptr;
    ObjectDisplayConfig c;
    // Centre x, centre y, half width and half height: the box covers 450 to 550 across and 360 to
    // 440 down.
    const int16_t box[4] = {500, 400, 50, 40};

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8192, 8192);
        // No drawing comes before the label calls, so the unit's own window size is put in by
        // hand.
        u->m_nWindowWidth = 8192;
        u->m_nWindowHeight = 8192;
    }
    void TearDown() override
    {
        // Language and string encoding are global and outlive the port. Left changed, they would
        // alter the texts of later tests.
        setLanguageType(0);
        s_stringEncodeType = 0;
    }
    std::string typeText(uint32_t mask, uint32_t id, uint8_t objType, uint8_t classId = 0)
    {
        c.flagWord = mask;
        std::string label;
        // The piece is built from id, type, class and a box of 1, 2, 3, 4, so that each coordinate
        // in the text can be told apart.
        u->appendTypeTextEx2({id, objType, classId, {1, 2, 3, 4}}, c, label);
        return label;
    }
    // The label is taken by value and may start with text, which lets a case check how a piece
    // joins what is already there.
    std::string attrText(const QelTrackEx2Info &r, uint32_t mask, std::string label = "")
    {
        c.flagWord = mask;
        u->appendAttrLabelEx2(r, c, box, label);
        return label;
    }
};

QelTrackEx2Info withFlags(uint32_t flags, const std::function<void(QelTrackEx2Info &)> &fill)
{
    QelTrackEx2Info r = ex2Record(1, 7, 1);
    r.attrFlags = flags;
    // Clothing colours invalid unless a case sets them.
    r.humanAttrs[15] = 255;
    r.humanAttrs[19] = 255;
    // The filler runs last, so a case can overwrite the flags or the 255 values set above.
    fill(r);
    return r;
}

TEST_F(Ex2Labels, TypePiecesInBothLanguages)
{
    // A newline stands between the pieces and not after the last one. The mask picks the pieces:
    // 0x1 the id, 0x4 the type.
    EXPECT_EQ(typeText(0x1 | 0x4, 7, 1), "ID:7\n物体类型:人");
    EXPECT_EQ(typeText(0x4, 1, 200), "物体类型:200");
    setLanguageType(1);
    EXPECT_EQ(typeText(0x1 | 0x4, 7, 1), "ID:7\nType:Human");
    EXPECT_EQ(typeText(0x4, 1, 200), "Type:200");
    EXPECT_EQ(typeText(0x4, 1, 16), "Type:") << "a key of no table gives an empty word";
    EXPECT_EQ(typeText(0x2, 1, 1, 9), T("com.Class") + ":9");
    EXPECT_EQ(typeText(0x40, 1, 5), "Coordinate:x 1, y 2, xSize 3, ySize 4");
    EXPECT_EQ(typeText(0x40, 1, 1), "") << "coordinates only for main types";
    // The configured label is added when mask bit 0x100 is set. It comes after the other pieces,
    // on a line of its own.
    c.label = "dock";
    EXPECT_EQ(typeText(0x1 | 0x100, 3, 1), "ID:3\ndock");
}

TEST_F(Ex2Labels, AttributePiecesInBothLanguages)
{
    auto ansiPlate = [](QelTrackEx2Info &r) { std::strcpy(r.plateText, "AB123"); };
    auto widePlate = [](QelTrackEx2Info &r) {
        r.plateEncoding = 1;
        // The length counts bytes: two characters of 4 bytes each make 8. The 16-bit unit sits in
        // the first two bytes of its group.
        r.plateLength = 8;
        const char16_t units[2] = {u'粤', u'A'};
        for (int i = 0; i < 2; ++i)
            std::memcpy(r.plateText + 4 * i, &units[i], 2);
    };
    auto age25 = [](QelTrackEx2Info &r) { r.humanAttrs[0] = 25; };
    auto motion = [](QelTrackEx2Info &r) {
        // The raw values are hundredths, shown with two decimals: 1520 gives 15.20 m, -4550 gives
        // -45.50 degrees and 6000 gives 60.00 km/h.
        r.distanceCm = 1520;
        r.angle = -4550;
        r.speedKmh100 = 6000;
        r.motionKind = 1;
        r.motionId = 3;
    };
    // A piece appears when the record's flag says the data is there and the mask lets it through.
    // "plate without mask" has the flag but not the mask bit, and gives nothing.
    struct Case {
        const char *name;
        QelTrackEx2Info record;
        uint32_t mask;
        std::string before;
        int ex2Config1, ex2Config3;
        // A function and not a string, because the table is built once but checked in both
        // languages. A ready string would hold the words of the first.
        std::function<std::string()> expected; // evaluated in the language of the run
    } cases[] = {
        {"ANSI plate", withFlags(0x4, ansiPlate), 0x8, "", 1, 0, [] { return T("qel.PlateNo") + ":AB123"; }},
        {"plate after text", withFlags(0x4, ansiPlate), 0x8, "x", 1, 0,
         [] { return "x-" + T("qel.PlateNo") + ":AB123"; }},
        {"plate after dash", withFlags(0x4, ansiPlate), 0x8, "x-", 1, 0,
         [] { return "x-" + T("qel.PlateNo") + ":AB123"; }},
        {"4-byte plate units", withFlags(0x4, widePlate), 0x8, "", 1, 0, [] { return T("qel.PlateNo") + ":粤A"; }},
        {"empty plate", withFlags(0x4, [](QelTrackEx2Info &) {}), 0x8, "", 1, 0,
         [] { return T("qel.PlateNo") + ":" + T("qel.Unknown"); }},
        {"plate without mask", withFlags(0x4, ansiPlate), 0x10, "", 1, 0, [] { return std::string(); }},
        {"colour and code", withFlags(0x8, [](QelTrackEx2Info &r) {
             r.colorValid = 1;
             r.colorBgr[0] = 0xFF; // blue
             // The blank inside the code is dropped, so "A 1" appears as A1.
             std::memcpy(r.colorCode, "A 1\0", 4);
             r.colorLogo = 4;
             r.box[2] = 100;
             r.colorWidthScale = 4096;
         }),
         0x8, "", 1, 0, [] { return translateColor(0xFF0000) + "-A1-CL:4-100"; }},
        {"human attributes switched off", withFlags(0x100, age25), 0x10, "ID:7", 0, 0,
         [] { return std::string("ID:7\n"); }},
        {"age as a word", withFlags(0x100, age25), 0x10, "", 1, 0, [] { return T("qel.Age") + ":" + T("com.Youth") + "\n"; }},
        {"age in years", withFlags(0x100, age25), 0x10, "", 1, 1, [] { return T("qel.Age") + ":25\n"; }},
        {"sex, mask and clothes", withFlags(0x100, [](QelTrackEx2Info &r) {
             r.humanAttrs[1] = 1;
             // One byte answers two questions: with 0x2 and 0x4 set it gives both the mask line
             // and the beard line.
             r.humanAttrs[9] = 0x2 | 0x4;
             r.humanAttrs[11] = 3;
         }),
         0x10, "", 1, 0, [] {
             return T("qel.FaceSex") + ":" + T("qel.FaceWoman") + "\n" + T("qel.Respirator") + ":" + T("qel.FaceNo") +
                    "\n" + T("qel.FaceBeard") + ":" + T("qel.FaceHave") + "\n" + T("qel.DownClothesType") + ":" +
                    T("qel.ShortSkirt") + "\n";
         }},
        {"person name", withFlags(0x4000, [](QelTrackEx2Info &r) { std::strcpy(r.personName, "Lily"); }), 0x8, "a", 1,
         0, [] { return std::string("aLily"); }},
        {"non-motor vehicle", withFlags(0x40000, [](QelTrackEx2Info &r) {
             r.nonMotorKind = 1;
             r.riderCount = 2;
         }),
         0x8, "", 1, 0, [] {
             // The colour line appears although the case sets no colour. It then names the colour
             // of value 0.
             return T("qel.Bicycle") + "\n" + T("qel.Rider") + ":2\n" + T("com.Carcolor") + ":" + translateColor(0) +
                    "\n";
         }},
        {"motion lines", withFlags(0x100000, motion), 0x8, "id", 1, 0, [] {
             return "id\n" + T("com.Distance") + ":15.20m\n" + T("com.Angle") + ":-45.50\xC2\xB0\n" + T("com.Speed") +
                    ":60.00km/h\n" + T("com.Type") + ":" + T("com.Human") + "\n" + T("sys.ID") + ":3\n";
         }},
        {"GPS", withFlags(0x1000000, [](QelTrackEx2Info &r) {
             // The values are printed in storage order with six decimals. The label already ends
             // in a newline here, so no second one is added, whereas a plain "id" gets one first.
             r.gps[0] = 1.5;
             r.gps[1] = -2.25;
         }),
         0x8, "id\n", 1, 0, [] { return std::string("id\n(1.500000,-2.250000)\n"); }},
        {"vehicle", withFlags(0x1, [](QelTrackEx2Info &r) {
             r.vehicleColorValid = 1;
             // Here the first byte is the low byte of the colour, giving 0x0000FF. In colorBgr
             // above the first byte is the high one, giving 0xFF0000. Swapping the two orders
             // would turn red into blue.
             r.vehicleColor[0] = 255;
             r.vehicleType = 1;
             r.carLogo = 5;
         }),
         0x8, "id", 1, 0, [] {
             return "id\n" + T("com.VehicleColor") + ":" + translateColor(0x0000FF) + "\n" +
                    T("qel.VehicleTypeTitle") + ":" + T(getVehicleTypeKey(1)) + "CL:5";
         }},
    };
    for (int language : {0, 1}) {
        setLanguageType(language);
        for (const Case &k : cases) {
            // Entry 1 switches the human attributes on. Entry 3 turns the age from a word into
            // years, so 25 appears as "25" instead of the word for youth. With entry 1 off, a
            // label still gets its closing newline.
            u->m_ex2Config[1] = k.ex2Config1;
            u->m_ex2Config[3] = k.ex2Config3;
            EXPECT_EQ(attrText(k.record, k.mask, k.before), k.expected()) << k.name << " language " << language;
        }
    }
}

TEST_F(Ex2Labels, ChineseAndEnglishWords)
{
    // The same record in both languages, literally.
    const QelTrackEx2Info r = withFlags(0x4 | 0x100, [](QelTrackEx2Info &x) {
        x.humanAttrs[0] = 25;
        std::strcpy(x.plateText, "K9");
    });
    // The expected texts are written out here because the table above asks the same translation
    // functions as the code and would not notice a wrong word.
    u->m_ex2Config[1] = 1;
    EXPECT_EQ(attrText(r, 0x8 | 0x10), "车牌:K9\n年龄:青年\n");
    setLanguageType(1);
    EXPECT_EQ(attrText(r, 0x8 | 0x10), "Plate No.:K9\nAge:Young Adult\n");
}

TEST_F(Ex2Labels, CallbackTitlesAreAnsiAndReadWithinTheBuffer)
{
    CallbackLog log;
    // The unit keeps the address of log. The loop below assigns a new value to the same object, so
    // the address stays valid.
    DRAW_SetTranslateCallback(port.port(), recordingCallback, &log);
    const QelTrackEx2Info r = withFlags(0x80000, [](QelTrackEx2Info &x) {
        x.lengthM = 5;
        x.heightM = 2;
        x.speedMps = 3;
        x.distanceM = 40;
    });
    auto sizeText = [&](const std::string &title) {
        // The callback gives the same reply for all four keys, so one title stands before each
        // value, and the units are added outside the translation.
        return title + ":5m\n" + title + ":2m\n" + title + ":3m/s\n" + title + ":40m\n";
    };
    struct Case {
        // The four bytes are two Chinese characters in GBK. The reply of 128 letters has no
        // terminator, so the title comes out whole only if reading stops at the end of the buffer.
        std::string reply;
        int encoding;
        std::string title;
    } cases[] = {
        {"\xCA\xFD\xC1\xBF", 0, "数量"},
        {"\xCA\xFD\xC1\xBF", 1, "数量"}, // converted whatever the string encoding
        {"", 0, ""},                      // nothing written: empty titles, the values follow
        {std::string(128, 'x'), 0, std::string(128, 'x')},
    };
    for (const Case &k : cases) {
        log = CallbackLog();
        log.reply = k.reply;
        s_stringEncodeType = k.encoding;
        EXPECT_EQ(attrText(r, 0x8), sizeText(k.title)) << k.encoding;
        // The order of the keys is the order of the lines. A key asked twice or left out would
        // fail here even if the text looked right.
        EXPECT_EQ(log.keys, (std::vector<std::string>{"com.Length", "BoatHeight", "com.Speed", "com.Distance"}));
        EXPECT_TRUE(log.argsOk);
    }
}

TEST_F(Ex2Labels, CompactMotionLine)
{
    // The flags stay 0 here and are set per case, so the three cases differ in nothing but which
    // ids and measurements count as present.
    const QelTrackEx2Info base = withFlags(0, [](QelTrackEx2Info &x) {
        x.objType = 2;
        x.objectId = 12;
        x.motionId = 3;
        x.distanceCm = 1520;
        x.speedKmh100 = 6000;
        x.secondIdValid = 1;
        x.secondId = 44;
    });
    // Flag 0x100000 brings the motion id, distance and speed, 0x800000 the second id. With both
    // set, the ids are joined as 12-44-3. The colours tell the cases apart: green for motion
    // alone, yellow for the second id alone, red for both.
    struct Case {
        uint32_t flags;
        std::string text;
        COLORREF colour;
    } cases[] = {
        {0x100000, "12-3V,15.20,60.00", 0x00FF00},
        {0x800000, "12-44V", 0x00FFFF},
        {0x900000, "12-44-3V,15.20,60.00", 0x0000FF},
    };
    for (const Case &k : cases) {
        QelTrackEx2Info r = base;
        r.attrFlags = k.flags;
        // The call writes the colour into the configuration. Starting from 0 shows that the value
        // comes from this call and not from the case before.
        c.text.colour = 0;
        // Unlike the other pieces, the line does not join the label but takes its place, so the
        // text passed in is gone.
        EXPECT_EQ(attrText(r, 0x20, "replaced"), k.text);
        EXPECT_EQ(c.text.colour, k.colour) << k.text;
    }
    // A box without extent: the line goes to a dot label and the label empties.
    QelTrackEx2Info r = base;
    r.attrFlags = 0x100000;
    port.rec.clear();
    std::string label;
    c.flagWord = 0x20;
    const int16_t dot[4] = {300, 200, 0, 0};
    // The method is called directly with a box whose half sizes are 0. The caller is left with an
    // empty label, because the text has already been drawn beside the dot.
    u->appendMotionTextEx2(r, dot, c, label);
    EXPECT_EQ(label, "");
    const auto s = port.rec.calls("drawString");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].text, "12-3V,15.20,60.00");
    EXPECT_EQ(port.rec.count("drawEllipse"), 1u);
}

TEST_F(Ex2Labels, DurationText)
{
    struct Case {
        uint32_t seconds;
        const char *text;
    } cases[] = {{3725, "1h2m5s"}, {125, "2m5s"}, {59, "59s"}};
    c.flagWord = 0x8;
    c.text.colour = RGB(1, 2, 3);
    c.text.fontSize = 18;
    for (const Case &k : cases) {
        port.rec.clear();
        const QelTrackEx2Info r = withFlags(0x10000, [&](QelTrackEx2Info &x) { x.duration = k.seconds; });
        u->drawDurationTextEx2(r, c, box);
        const auto s = port.rec.calls("drawString");
        ASSERT_EQ(s.size(), 1u) << k.text;
        EXPECT_EQ(s[0].text, k.text);
        // The text runs along the top edge of the box: 500 - 50 to 500 + 50 across, at 400 - 40 =
        // 360. Both points have the same height.
        EXPECT_EQ(s[0].points[0], (std::pair<int, int>{450, 360}));
        EXPECT_EQ(s[0].points[1], (std::pair<int, int>{550, 360}));
        EXPECT_EQ(s[0].colours[0], RGB(1, 2, 3));
    }
    port.rec.clear();
    u->drawDurationTextEx2(withFlags(0x10000, [](QelTrackEx2Info &) {}), c, box);
    EXPECT_EQ(port.rec.count("drawString"), 0u) << "no duration, no text";
}

TEST_F(Ex2Labels, PersonCardReplacesTheLabel)
{
    // The switch for the card is read from the unit's default display settings and not from the
    // configuration passed in. Its label serves as the path of the card's image.
    u->m_defaultObjectDisplay.flagWord |= 0x200;
    u->m_defaultObjectDisplay.label = "/tmp/card.png";
    u->m_defaultObjectDisplay.text.fontSize = 20;
    u->m_nWindowWidth = 1000;
    u->m_nWindowHeight = 1000;
    const QelTrackEx2Info r = withFlags(0x4000, [](QelTrackEx2Info &x) {
        x.personNameLength = 4;
        std::memcpy(x.personName, "LilyTRAILING", 12); // the length counts, not the terminator
        x.personKindLength = 1;
        x.personKind[0] = '1';
    });
    std::string label = "ID:7";
    c.flagWord = 0x8;
    u->drawPersonInfoEx2(r, c, label, box);
    // The card shows the name itself, so the label that was passed in is emptied and would
    // otherwise be drawn as well.
    EXPECT_EQ(label, "");

    // The name uses the configured size 20, the caption a size of 16. Both go through the same
    // adjustment as in the code, so this test fixes the layout and not the adjustment.
    const int s1 = IDrawer::adjustFontSize(20, 1000, 1000, 1), s2 = IDrawer::adjustFontSize(16, 1000, 1000, 1);
    const std::string caption = T("qel.KeyPerson");
    auto width = [](const std::string &text, int size) { // the recorder's measure
        int points = 0;
        // Counts characters and not bytes: a UTF-8 byte of the form 10xxxxxx continues a character
        // and is skipped. A character is taken as half the font size wide.
        for (unsigned char ch : text)
            points += (ch & 0xC0) != 0x80;
        return static_cast<int>(static_cast<float>(points) * static_cast<float>(size) / 2.0f);
    };
    const int w1 = width("Lily", s1), w2 = width(caption, s2), h1 = s1, h2 = s2;
    // The gap is 0.6 of the caption height, cut to a whole pixel, and is used for all spacing in
    // the card.
    const int g = static_cast<int>(h2 * 0.6);
    // The card starts one gap to the right of the box, whose right edge is 500 + 50 = 550, and
    // level with its top edge at 360.
    const int left = 500 + 50 + g, top = 400 - 40;
    const auto img = port.rec.calls("drawImage");
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(img[0].text, "/tmp/card.png");
    // The width fits the wider text plus four gaps but is never below six caption sizes, so a
    // short name does not give a narrow card. The height is both texts plus four gaps.
    EXPECT_EQ(img[0].rects[0],
              (std::array<int, 4>{left, top, std::max(left + 4 * g + std::max(w1, w2), left + 6 * s2),
                                  top + 4 * g + h2 + h1}));
    const auto texts = port.rec.calls("drawStringEx");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Lily");
    EXPECT_EQ(texts[0].points[0], (std::pair<int, int>{left + g, top + g}));
    EXPECT_EQ(texts[1].text, caption);
    // The caption sits below the name: one gap from the top of the card, the height of the name,
    // then one more gap.
    EXPECT_EQ(texts[1].points[0], (std::pair<int, int>{left + g, top + g + g + h1}));

    // Without the card switch the name joins the label.
    u->m_defaultObjectDisplay.flagWord &= ~0x200u;
    label = "a";
    u->drawPersonInfoEx2(r, c, label, box);
    // Without the card the stated length of 4 is not applied, and the name is read up to its
    // terminator. The same record therefore gives "Lily" in the card and "LilyTRAILING" in the
    // label.
    EXPECT_EQ(label, "aLilyTRAILING");
}

} // namespace
