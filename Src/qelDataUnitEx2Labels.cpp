// The label pieces of an Ex2 object: each appends one group of record fields
// to the label text, gated by an attrFlags bit of the record and a bit of the
// object's label mask; the person card and the duration draw directly.
// Called from the Ex2 walk under m_trackLock.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "IDrawer/IDrawer.h"
#include "Translate/LabelKeys.h"
#include "Translate/Translate.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Bits of the label mask (the configuration's flag word).
enum : uint32_t {
    // A text piece of the record needs its bit here as well as its attrFlags bit below.
    kMaskId = 0x1,
    kMaskClass = 0x2,
    kMaskType = 0x4,
    // One bit for many pieces: plate, colour code, duration, non-motor, size, full motion,
    // position and vehicle texts, and the person's name when no card is drawn.
    kMaskDetails = 0x8,
    kMaskHuman = 0x10,
    kMaskCompactMotion = 0x20,
    kMaskCoordinates = 0x40,
    kMaskShortText = 0x100,
    kMaskPersonCard = 0x200,
};

// Bits of attrFlags read here.
enum : uint32_t {
    kAttrVehicle = 0x1,
    kAttrPlate = 0x4,
    kAttrColorCode = 0x8,
    kAttrHuman = 0x100,
    kAttrPerson = 0x4000,
    kAttrDuration = 0x10000,
    kAttrNonMotor = 0x40000,
    kAttrSize = 0x80000,
    kAttrMotion = 0x100000,
    kAttrSecondId = 0x800000,
    kAttrGps = 0x1000000,
};

const size_t kTranslateBufferSize = 128;

void appendf(std::string &out, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string &out, const char *fmt, ...)
{
    // One call adds at most 127 characters. vsnprintf returns the length it would have needed, say
    // 200, so the count is cut to what buf holds; an error adds nothing.
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0)
        out.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// Adds a break whenever there is text, so after a label that already ends in a newline it leaves a
// blank line; newlineUnlessEnded avoids that.
void newlineSeparator(std::string &label)
{
    if (!label.empty())
        label += "\n";
}
void newlineUnlessEnded(std::string &label)
{
    if (!label.empty() && label.back() != '\n')
        label += "\n";
}
// Two calls in a row add one dash, so a piece left out between them leaves no double dash.
void dashSeparator(std::string &label)
{
    if (!label.empty() && label.back() != '-')
        label += "-";
}

uint32_t labelMask(const ObjectDisplayConfig &c) { return c.flagWord; }

COLORREF rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    // Red goes in the low byte: 255, 128, 0 gives 0x0080FF.
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}

// A text field of the record: at most its width, up to a zero byte.
std::string fieldText(const char *field, size_t width) { return std::string(field, strnlen(field, width)); }
// A length-prefixed text, its length bounded by the field.
std::string countedText(uint8_t length, const char *field, size_t width)
{
    // A prefix beyond the field is cut: length 200 in a field of 32 bytes takes 32.
    return std::string(field, std::min(static_cast<size_t>(length), width));
}

// Translation key for an object type, or null for a type not listed, which appendTypeTextEx2 then
// prints as a number.
const char *typeKey(uint8_t objType)
{
    switch (objType) {
    case 1: return "com.Human";
    case 2: return "qel.MotorVehicle";
    case 3: return "com.Fire";
    case 4: return "com.Smoke";
    case 5: return "qel.PlateNo";
    case 6: return "qel.Face";
    case 8: return "com.Animal";
    case 10: return "com.PasteDetection";
    case 11: return "qel.HumanHead";
    case 16: return "qel.car";
    case 17: return "qel.NoMotorVehicle";
    case 23: return "appEventFlowBusiness";
    case 45: return "qel.Package";
    case 48: return "qel.Bag";
    case 56: return "qel.Roadcone";
    case 58: return "qel.Umbrella";
    case 112: return "qel.ConstructionPlate";
    case 190: return "qel.ThrowingObject";
    default: return nullptr;
    }
}

// The plate of a record: ANSI text, or 4-byte units each holding one
// UTF-16 character; both read within the plate field.
std::string plateText(const QelTrackEx2Info &r)
{
    const size_t width = sizeof r.plateText;
    if (r.plateEncoding == 0)
        return ansiToUtf8(fieldText(r.plateText, width).c_str());
    // Encodings other than 0 and 1 give an empty text, which appendPlateTextEx2 shows as unknown.
    if (r.plateEncoding != 1)
        return std::string();
    const size_t units = width / 4;
    // Room for the whole field as UTF-16 plus the terminator written at wide[n]; n is largest for
    // unit 0.
    WCHAR wide[sizeof r.plateText / 2 + 1];
    std::string out;
    // Goes one unit past plateLength / 4, as far as the field reaches: length 28 visits units 0 to
    // 7. A zero unit adds nothing.
    for (size_t u = 0; u <= static_cast<size_t>(r.plateLength / 4) && u < units; ++u) {
        // The UTF-16 text from this unit on, to the end of the field at most.
        const size_t n = (width - 4 * u) / 2;
        // The conversion stops at the zero half of a unit, so a unit with one character adds just
        // that one: A, 0, B, 0 gives A from unit 0 and B from unit 1.
        std::memcpy(wide, r.plateText + 4 * u, n * 2);
        wide[n] = 0;
        out += wideToUtf8(wide);
    }
    return out;
}

const char *ageKey(int age)
{
    // Upper limits are inclusive: 13 is still a child, 14 a teenager.
    if (age <= 6) return "com.Infant";
    if (age <= 13) return "com.Child";
    if (age <= 19) return "qel.FaceTeenager";
    if (age <= 39) return "com.Youth";
    if (age <= 59) return "com.MiddleAged";
    return "com.OldAged";
}

const char *expressionKey(uint8_t v)
{
    static const char *const kKeys[] = {"qel.FaceAngery",   "qel.FaceSadness", "qel.FaceDisgust", "qel.FaceFear",
                                        "qel.FaceSurprise", "qel.FaceNeutral", "qel.FaceHappy",   "qel.FaceHappy"};
    return v >= 1 && v <= 8 ? kKeys[v - 1] : nullptr;
}

// Ends its line itself, so calls can follow each other without a separator.
void attrLine(std::string &label, const char *titleKey, const std::string &value)
{
    label += translate(titleKey);
    label += ":";
    label += value;
    label += "\n";
}

} // namespace

// Text for a key from the host's callback if one is set, else from translate. The host's answer is
// taken as ANSI and converted to UTF-8.
std::string CQELDataUnit::ex2CallbackText(const char *key)
{
    const auto callback = translateCB.load();
    if (!callback)
        return translate(key);
    char buffer[kTranslateBufferSize] = {};
    int32_t size = static_cast<int32_t>(kTranslateBufferSize);
    callback(key, static_cast<int32_t>(std::strlen(key)), buffer, &size);
    // The host may fill all 128 bytes: the text ends there at the latest.
    return ansiToUtf8(std::string(buffer, strnlen(buffer, sizeof buffer)).c_str());
}

// Adds the parts the mask asks for, each on a new line, in the order id, type, class, coordinates,
// short text. With only the id and class bits set, id 12 and class 3 give two lines ending in :12
// and :3.
void CQELDataUnit::appendTypeTextEx2(const Ex2TypeInfo &info, const ObjectDisplayConfig &c, std::string &label)
{
    const uint32_t mask = labelMask(c);
    if (mask & kMaskId) {
        newlineSeparator(label);
        label += translate("sys.ID");
        appendf(label, ":%u", info.objectId);
    }
    if (mask & kMaskType) {
        newlineSeparator(label);
        label += translate("com.Type");
        label += ":";
        const char *key = typeKey(info.objType);
        if (key)
            label += translate(key);
        else
            appendf(label, "%u", info.objType);
    }
    if (mask & kMaskClass) {
        newlineSeparator(label);
        label += translate("com.Class");
        appendf(label, ":%d", info.classId);
    }
    if ((mask & kMaskCoordinates) && isMainEx2Type(info.objType)) {
        newlineSeparator(label);
        label += "Coordinate:";
        appendf(label, "x %d, y %d, xSize %d, ySize %d", info.box[0], info.box[1], info.box[2], info.box[3]);
    }
    if ((mask & kMaskShortText) && !c.label.empty()) {
        newlineSeparator(label);
        label += c.label;
    }
}

// The order matters: a drawn person card and the compact motion form both empty the label of what
// earlier pieces added, while position and vehicle text still follow them. c is writable because
// the motion piece may change the text colour.
void CQELDataUnit::appendAttrLabelEx2(const QelTrackEx2Info &r, ObjectDisplayConfig &c, const int16_t box[4],
                                      std::string &label)
{
    appendPlateTextEx2(r, c, label);
    appendColorCodeTextEx2(r, c, label);
    appendHumanAttrTextEx2(r, c, label);
    drawTrackPointsEx2(r, c);
    drawPersonInfoEx2(r, c, label, box);
    drawDurationTextEx2(r, c, box);
    appendNonMotorTextEx2(r, c, label);
    appendSizeTextEx2(r, c, label);
    appendMotionTextEx2(r, box, c, label);
    appendGpsTextEx2(r, c, label);
    appendVehicleTextEx2(r, c, label);
}

void CQELDataUnit::appendPlateTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label)
{
    if (!(r.attrFlags & kAttrPlate) || !(labelMask(c) & kMaskDetails))
        return;
    dashSeparator(label);
    label += translate("qel.PlateNo");
    label += ":";
    const std::string plate = plateText(r);
    // An empty plate, an unknown encoding included, shows as unknown rather than as a bare title.
    label += plate.empty() ? translate("qel.Unknown") : plate;
}

void CQELDataUnit::appendColorCodeTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c,
                                          std::string &label)
{
    if (!(r.attrFlags & kAttrColorCode) || !(labelMask(c) & kMaskDetails))
        return;
    dashSeparator(label);
    if (r.colorValid)
        label += translateColor(rgb(r.colorBgr[2], r.colorBgr[1], r.colorBgr[0]));
    dashSeparator(label);
    // Spaces are left out and a zero byte ends the code: "A 12" gives "A12".
    for (char ch : r.colorCode) {
        if (ch == 0)
            break;
        if (ch != ' ')
            label += ch;
    }
    if (r.colorLogo != 0) {
        dashSeparator(label);
        appendf(label, "CL:%d", r.colorLogo);
    }
    if (r.colorWidthScale != 0) {
        dashSeparator(label);
        // Divides before doubling, so the result is even: 1000 times 100 over 8192 is 12, printed
        // as 24.
        appendf(label, "%d", (static_cast<int32_t>(r.box[2]) * static_cast<int32_t>(r.colorWidthScale)) / 8192 * 2);
    }
}

void CQELDataUnit::appendHumanAttrTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c,
                                          std::string &label)
{
    if (!(r.attrFlags & kAttrHuman) || !(labelMask(c) & kMaskHuman))
        return;
    newlineSeparator(label);
    // m_ex2Config[1] switches the whole list; when it is 0 only the line break remains.
    if (m_ex2Config[1] == 0)
        return;
    // The attributes are read by byte position. A 0 in bytes 0 to 8 adds no line.
    const uint8_t *a = r.humanAttrs;
    const uint8_t age = a[0], sex = a[1], expression = a[2], glasses = a[3], hat = a[4], phone = a[5], bag = a[6],
                  umbrella = a[7], stature = a[8], faceBits = a[9], sleeves = a[10], lower = a[11];
    // 1 means no and any other value means yes; the calls below have already excluded 0.
    auto yesNo = [](uint8_t v, const char *no, const char *yes) { return translate(v == 1 ? no : yes); };
    if (sex)
        attrLine(label, "qel.FaceSex", translate(sex == 1 ? "qel.FaceWoman" : "qel.FaceMan"));
    if (age) {
        std::string value;
        // m_ex2Config[3] chooses between the number and its age group: 25, or the youth text.
        if (m_ex2Config[3] != 0)
            appendf(value, "%d", age);
        else
            value = translate(ageKey(age));
        attrLine(label, "qel.Age", value);
    }
    if (glasses)
        attrLine(label, "qel.FaceGlasses", yesNo(glasses, "qel.FaceNo", "qel.FaceHave"));
    if (expression) {
        const char *key = expressionKey(expression);
        attrLine(label, "qel.FaceExpression", key ? translate(key) : std::string());
    }
    if (hat)
        attrLine(label, "qel.Hat", yesNo(hat, "qel.FaceNo", "qel.FaceHave"));
    if (phone)
        attrLine(label, "qel.Phone", yesNo(phone, "com.None", "com.Yes"));
    if (bag)
        attrLine(label, "qel.HumanPacksack", yesNo(bag, "com.None", "com.Yes"));
    if (umbrella)
        attrLine(label, "qel.Umbrella", yesNo(umbrella, "com.None", "com.Yes"));
    if (stature) {
        std::string value;
        appendf(value, "%d", stature);
        attrLine(label, "qel.Stature", value);
    }
    // Two-bit pairs: bits 0 and 1 for the respirator, 2 and 3 for the beard. The lower bit of a
    // pair means present, the upper alone means absent, and 0 adds no line.
    if (faceBits & 0x3)
        attrLine(label, "qel.Respirator", translate(faceBits & 0x1 ? "qel.FaceHave" : "qel.FaceNo"));
    if (faceBits & 0xC)
        attrLine(label, "qel.FaceBeard", translate(faceBits & 0x4 ? "qel.FaceHave" : "qel.FaceNo"));
    // 255 in the fourth byte leaves the colour out, as does a colour with no translated text;
    // bytes 16 to 19 work the same way.
    if (a[15] < 255) {
        const std::string colour = translateColor(rgb(a[12], a[13], a[14]));
        if (!colour.empty())
            attrLine(label, "qel.HumanCoatcolor", colour);
    }
    if (a[19] < 255) {
        const std::string colour = translateColor(rgb(a[16], a[17], a[18]));
        if (!colour.empty())
            attrLine(label, "qel.LowerBodyColor", colour);
    }
    if (sleeves == 1 || sleeves == 2)
        attrLine(label, "qel.HumanCoat", translate(sleeves == 1 ? "qel.LongSleeve" : "qel.ShortSleeve"));
    if (lower >= 1 && lower <= 3) {
        static const char *const kKeys[] = {"qel.HumanPants", "qel.Shorts", "qel.ShortSkirt"};
        attrLine(label, "qel.DownClothesType", translate(kKeys[lower - 1]));
    }
}

// Draws a card with image, name and caption beside the object and empties the label. If the
// default configuration lacks the card bit or the image path, it only appends the name, given the
// details bit.
void CQELDataUnit::drawPersonInfoEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label,
                                     const int16_t box[4])
{
    if (!(r.attrFlags & kAttrPerson))
        return;
    uint32_t defaultMask = 0;
    std::string imagePath;
    int32_t defaultFontSize = 0;
    {
        // Copied under the lock, so measuring and drawing run without holding it.
        AX_Guard cfg(m_configLock);
        defaultMask = labelMask(m_defaultObjectDisplay);
        imagePath = m_defaultObjectDisplay.label;
        defaultFontSize = m_defaultObjectDisplay.text.fontSize;
    }
    if (!(defaultMask & kMaskPersonCard) || imagePath.empty()) {
        if (labelMask(c) & kMaskDetails)
            label += fieldText(r.personName, sizeof r.personName);
        return;
    }
    // Without a drawer the label is emptied just as after drawing the card.
    if (!m_pDrawer) {
        label.clear();
        return;
    }

    std::string name = countedText(r.personNameLength, r.personName, sizeof r.personName);
    if (name.empty())
        name = translate("qel.UnknownPerson");
    const std::string kindText = countedText(r.personKindLength, r.personKind, sizeof r.personKind);
    std::string caption;
    // kind indexes kCaptionColours below. The first character decides: '0' shows the caption from
    // the record, '1' the key person text, anything else or an empty field the external person
    // text.
    int kind = 2;
    if (!kindText.empty() && kindText[0] == '0') {
        caption = countedText(r.captionLength, r.caption, sizeof r.caption);
        kind = 0;
    } else if (!kindText.empty() && kindText[0] == '1') {
        caption = translate("qel.KeyPerson");
        kind = 1;
    } else {
        caption = translate("qel.ExternalPerson");
    }

    // Only the low byte is used as the size; 0 becomes 18, for which the caption size is 14.
    int fs = defaultFontSize & 0xFF;
    if (fs == 0)
        fs = 18;
    const int fs2 = static_cast<int>(fs * 0.8);
    // Text is measured at the adjusted sizes, while drawStringEx gets the unadjusted ones with
    // sizeMode 1.
    const int s1 = IDrawer::adjustFontSize(fs, m_nWindowWidth, m_nWindowHeight, 1);
    const int s2 = IDrawer::adjustFontSize(fs2, m_nWindowWidth, m_nWindowHeight, 1);
    RECT e1 = {0, 0, 0, 0}, e2 = {0, 0, 0, 0};
    m_pDrawer->measureText(name.c_str(), &e1, s1, 0);
    m_pDrawer->measureText(caption.c_str(), &e2, s2, 0);
    const int w1 = e1.right - e1.left, h1 = e1.bottom - e1.top;
    const int w2 = e2.right - e2.left, h2 = e2.bottom - e2.top;
    const int g = static_cast<int>(h2 * 0.6);

    // The box is a centre with half extents, so the card starts g to the right of the object's
    // right edge and level with its top.
    const int cx = box[0], cy = box[1], hw = box[2], hh = box[3];
    RECT card;
    card.left = cx + hw + g;
    card.top = cy - hh;
    // Wide enough for the longer text plus four gaps, and at least six caption sizes. With g 12,
    // widths 90 and 60 and s2 14, 138 beats 84.
    card.right = std::max(card.left + 4 * g + std::max(w1, w2), card.left + 6 * s2);
    card.bottom = card.top + 4 * g + h2 + h1;
    m_pDrawer->drawImage(imagePath, 0, &card);

    DrawStringExInfo info;
    info.fontSize = static_cast<uint32_t>(fs);
    info.sizeFactor = 1.0f;
    for (uint32_t &v : info.textColor)
        v = 255;
    info.sizeMode = 1;
    POINT anchor = {card.left + g, card.top + g};
    const POINT dir = {1, 0};
    m_pDrawer->drawStringEx(name.c_str(), &anchor, &dir, &info);

    static const uint32_t kCaptionColours[3][4] = {{20, 233, 140, 255}, {233, 51, 12, 255}, {255, 179, 0, 255}};
    // info is reused: size, background and margin change only after the name is drawn, so these
    // values apply to the caption alone.
    info.fontSize = static_cast<uint32_t>(fs2);
    std::copy(kCaptionColours[kind], kCaptionColours[kind] + 4, info.bgColor);
    const int32_t margin[4] = {g, g / 2, g, g / 2};
    std::copy(margin, margin + 4, info.margin);
    anchor.y += g + h1;
    m_pDrawer->drawStringEx(caption.c_str(), &anchor, &dir, &info);
    // The card stands for the label.
    label.clear();
}

void CQELDataUnit::drawDurationTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, const int16_t box[4])
{
    const int32_t t = static_cast<int32_t>(r.duration);
    if (!(r.attrFlags & kAttrDuration) || !(labelMask(c) & kMaskDetails) || t == 0 || !m_pDrawer)
        return;
    char text[40]; // "-596523h-59m-59s" at the widest
    const int32_t h = t / 3600;
    if (h != 0) {
        // 3725 gives 1h2m5s; below an hour 125 gives 2m5s, and below a minute just the seconds are
        // printed.
        std::snprintf(text, sizeof text, "%dh%dm%ds", h, (t - 3600 * h) / 60, t % 60);
    } else {
        const int32_t m = t / 60;
        if (m != 0)
            std::snprintf(text, sizeof text, "%dm%ds", m, t - 60 * m);
        else
            std::snprintf(text, sizeof text, "%ds", t);
    }
    const int cx = box[0], cy = box[1], hw = box[2], hh = box[3];
    // The text runs along the top edge of the box, from its left corner to its right.
    POINT p[2] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}};
    convertRegionPoints(p, 2, m_nWindowWidth, m_nWindowHeight);
    m_pDrawer->drawString(text, p, 2, c.text.colour, c.text.fontSize, 0, 0, false);
}

void CQELDataUnit::appendNonMotorTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c,
                                         std::string &label)
{
    if (!(r.attrFlags & kAttrNonMotor) || !(labelMask(c) & kMaskDetails))
        return;
    static const char *const kKinds[] = {"qel.Bicycle", "qel.NonmotorTricycle", "qel.TwoWheeledVehicle"};
    // Kinds 1 to 3 have a name; a higher kind gets only the rider line, and 0 gets neither.
    if (r.nonMotorKind >= 1 && r.nonMotorKind <= 3) {
        label += translate(kKinds[r.nonMotorKind - 1]);
        label += "\n";
    }
    if (r.nonMotorKind != 0) {
        label += translate("qel.Rider");
        appendf(label, ":%d\n", r.riderCount);
    }
    const std::string colour = translateColor(rgb(r.nonMotorColor[0], r.nonMotorColor[1], r.nonMotorColor[2]));
    if (!colour.empty())
        attrLine(label, "com.Carcolor", colour);
}

void CQELDataUnit::appendSizeTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label)
{
    if (!(r.attrFlags & kAttrSize) || !(labelMask(c) & kMaskDetails))
        return;
    // Each entry ends its own line and prints a whole number; the titles go through the host's
    // callback when one is set.
    label += ex2CallbackText("com.Length");
    appendf(label, ":%dm\n", r.lengthM);
    label += ex2CallbackText("BoatHeight");
    appendf(label, ":%dm\n", r.heightM);
    label += ex2CallbackText("com.Speed");
    appendf(label, ":%dm/s\n", r.speedMps);
    label += ex2CallbackText("com.Distance");
    appendf(label, ":%dm\n", r.distanceM);
}

void CQELDataUnit::appendMotionTextEx2(const QelTrackEx2Info &r, const int16_t box[4], ObjectDisplayConfig &c,
                                       std::string &label)
{
    const uint32_t mask = labelMask(c);
    const bool motion = (r.attrFlags & kAttrMotion) != 0;
    // Either attribute bit is enough for the compact form, which replaces the whole label. Object
    // 12, second id 34, motion id 56, type 2, distance 1520 and speed 3600 give
    // 12-34-56V,15.20,36.00.
    if ((mask & kMaskCompactMotion) && (r.attrFlags & (kAttrMotion | kAttrSecondId))) {
        label.clear();
        appendf(label, "%u", r.objectId);
        const bool secondId = (r.attrFlags & kAttrSecondId) && r.secondIdValid != 0;
        if (secondId)
            appendf(label, "-%u", r.secondId);
        if (motion)
            appendf(label, "-%d", r.motionId);
        label += r.objType == 2 ? "V" : r.objType == 17 ? "N" : "M";
        if (motion) {
            const float distance = static_cast<float>(r.distanceCm / 100.0);
            const float speed = static_cast<float>(r.speedKmh100 / 100.0);
            appendf(label, ",%.2f,%.2f", static_cast<double>(distance), static_cast<double>(speed));
        }
        // Written to the caller's configuration, so what is drawn with c afterwards takes this
        // colour: 0x0000FF with second id and motion, 0x00FFFF with the second id alone, otherwise
        // 0x00FF00.
        c.text.colour = secondId && motion ? 0x0000FF : secondId ? 0x00FFFF : 0x00FF00;
        // A box without size is a point: the label is drawn there at once and emptied, so the
        // pieces that follow start from nothing.
        if (box[2] == 0 && box[3] == 0) {
            drawLabelBoxEx2(POINT{box[0], box[1]}, c, label);
            label.clear();
        }
        return;
    }
    if (!motion || !(mask & kMaskDetails))
        return;
    newlineUnlessEnded(label);
    label += ex2CallbackText("com.Distance");
    appendf(label, ":%.2fm\n", r.distanceCm / 100.0);
    label += ex2CallbackText("com.Angle");
    // The two bytes are the degree sign in UTF-8; an angle of 4550 prints as 45.50 followed by it.
    appendf(label, ":%.2f%s\n", r.angle / 100.0, "\xC2\xB0");
    label += ex2CallbackText("com.Speed");
    appendf(label, ":%.2fkm/h\n", r.speedKmh100 / 100.0);
    static const char *const kKinds[] = {"com.Unknow", "com.Human", "qel.MotorVehicle"};
    // Bounds the index into kKinds; a kind above 2 adds no type line.
    if (r.motionKind <= 2) {
        label += ex2CallbackText("com.Type");
        label += ":";
        label += ex2CallbackText(kKinds[r.motionKind]);
        label += "\n";
    }
    if (r.motionId != 0) {
        label += ex2CallbackText("sys.ID");
        appendf(label, ":%d\n", r.motionId);
    }
}

void CQELDataUnit::appendGpsTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label)
{
    if (!(r.attrFlags & kAttrGps) || !(labelMask(c) & kMaskDetails))
        return;
    newlineUnlessEnded(label);
    appendf(label, "(%.6f,", r.gps[0]);
    appendf(label, "%.6f)\n", r.gps[1]);
}

void CQELDataUnit::appendVehicleTextEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c, std::string &label)
{
    if (!(r.attrFlags & kAttrVehicle))
        return;
    // Only the text depends on the mask; the box at the end is drawn for each record with the
    // vehicle bit.
    if (labelMask(c) & kMaskDetails) {
        auto orUnknown = [](std::string text) { return text.empty() ? translate("qel.Unknown") : text; };
        if (r.vehicleColorValid) {
            newlineSeparator(label);
            label += translate("com.VehicleColor");
            label += ":";
            label += orUnknown(translateColor(rgb(r.vehicleColor[0], r.vehicleColor[1], r.vehicleColor[2])));
        }
        if (r.vehicleType != 0) {
            label += "\n";
            label += translate("qel.VehicleTypeTitle");
            label += ":";
            label += orUnknown(translate(getVehicleTypeKey(r.vehicleType)));
        }
        if (r.carLogo >= 1 && r.carLogo <= 100)
            appendf(label, "CL:%d", r.carLogo);
        if (r.vehicleBrand != 0) {
            label += "\n";
            label += translate("qel.CarLogo");
            label += ":";
            label += orUnknown(translateVehicleBrand(r.vehicleBrand));
        }
    }
    int16_t vehicleBox[4];
    // The vehicle box comes in record units and is scaled here; unlike the object's own box it is
    // not interpolated between frames.
    scaleBoxEx2(r.vehicleBox, vehicleBox);
    drawObjectShapeEx2(vehicleBox, static_cast<int>(c.specialShape), c.lineColour, 0);
}
