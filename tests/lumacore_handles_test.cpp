// Lumacore handles, records, textures and test hooks: bad handles and
// records are refused without touching memory, records are copied at the
// call, textures are real copies that die with their surface.
#include "LumacoreProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Calls into the library's C interface are checked from the outside by their return codes, by
// journal entries read back through journalEntries(), and by ink on an LcTestSurface. Calls that
// return nothing can only be seen to be refused in the journal, so those tests open an
// LcJournalScope before their first call. The live texture count takes no handle, so tests compare
// it with a value taken at their start. The last test runs the same calls from several threads
// while one of the surfaces is destroyed under them.
LcImageDesc imageOf(const std::vector<uint8_t> &pixels, uint32_t w, uint32_t h)
{
    LcImageDesc d = {};
    d.format = LC_FORMAT_BGRA8;
    // The record only points into the vector, so the vector must stay alive and unresized for as
    // long as the record is used.
    d.pixels = pixels.data();
    d.width = d.width2 = w;
    d.height = d.height2 = h;
    return d;
}

// The number only labels a failing call through SCOPED_TRACE; the journal check compares how many
// entries there are, not these numbers.
struct OrdinalCall {
    int ordinal;
    std::function<void(LcHandle)> call;
};

// Each lambda must make exactly one library call, because the caller expects as many journal
// entries as this list has elements. Calls that return something check their refusal value here;
// the rest are judged by the journal alone.
std::vector<OrdinalCall> everyOrdinal()
{
    // Static because the lambdas capture nothing and run after this function has returned;
    // references to plain locals would dangle by then.
    static POINT pts[3] = {{1, 1}, {20, 20}, {1, 20}};
    static RECT rc = {0, 0, 10, 10};
    static int32_t fill[4] = {1, 2, 3, 4};
    static LcPenDesc pen = {2, 255, 0, 0, 255, 0, 0, 0, fill};
    static LcFontDesc font = {2, 12, 0, 0, 0, 255, 0, 12, 700, 0, nullptr};
    return {
        {38, [](LcHandle h) { LC_SetPen(h, &pen); }},
        {40, [](LcHandle h) { LC_DrawPolyline(h, pts, 3); }},
        {41, [](LcHandle h) { LC_DrawArrow(h, 1, pts, 2, 1.0f); }},
        {43, [](LcHandle h) { LC_DrawEllipse(h, &rc); }},
        {44, [](LcHandle h) { LC_DrawImage(h, reinterpret_cast<void *>(uintptr_t(0x13)), 0, &rc); }},
        {45, [](LcHandle h) { LC_FillPolygon(h, pts, 3); }},
        {46, [](LcHandle h) { LC_SetFont(h, &font); }},
        {47, [](LcHandle h) { LC_DrawText(h, "abc", &pts[0], 0.0f); }},
        {56, [](LcHandle h) {
             RECT e = LC_MeasureText(h, "abc");
             EXPECT_EQ(e.right, 0);
             EXPECT_EQ(e.bottom, 0);
         }},
        {66, [](LcHandle h) {
             // Starts as a non-null value, so the null check below proves that a refused creation
             // clears the caller's variable rather than leaving it alone.
             LcTexture t = reinterpret_cast<LcTexture>(uintptr_t(1));
             EXPECT_EQ(LC_CreateTexture(h, 4, 4, 0, 5, &t, nullptr), LC_ERR_HANDLE);
             EXPECT_EQ(t, nullptr);
         }},
        {67, [](LcHandle h) { LC_DestroyTexture(h, nullptr); }},
        {68, [](LcHandle h) { EXPECT_EQ(LC_UpdateTexture(h, nullptr, nullptr), LC_ERR_HANDLE); }},
        {74, [](LcHandle h) { LC_SetBlend(h, 1); }},
        {76, [](LcHandle h) { EXPECT_EQ(LC_GetWidth(h), 0); }},
        {77, [](LcHandle h) { EXPECT_EQ(LC_GetHeight(h), 0); }},
        {78, [](LcHandle h) { LC_SetClipRect(h, &rc); }},
    };
}

}  // namespace

TEST(LumacoreHandles, NullUnknownAndDestroyedHandlesAreRefusedByEveryOrdinal)
{
    LcHandle destroyed = LC_CreateSurface(8, 8);
    ASSERT_NE(destroyed, nullptr);
    LC_DestroySurface(destroyed);
    // A device context of the other back end: any pointer the registry never made.
    int notASurface = 0;
    const LcHandle bad[] = {nullptr, destroyed, &notASurface};
    for (LcHandle h : bad) {
        // A new scope for each handle, so the size check below covers one round of calls and not
        // those of the handles before it.
        LcJournalScope journal;
        for (const OrdinalCall &c : everyOrdinal()) {
            SCOPED_TRACE(c.ordinal);
            c.call(h);
        }
        std::vector<LcJournalEntry> calls = journalEntries();
        ASSERT_EQ(calls.size(), everyOrdinal().size());
        for (const LcJournalEntry &e : calls) {
            EXPECT_EQ(e.accepted, 0) << "ordinal " << e.ordinal;
            // A refused call is still journaled with the handle it was given, even a null or
            // destroyed one.
            EXPECT_EQ(e.handle, h);
        }
    }
    // Its address was passed as a handle to each call; still being zero, it was not written
    // through.
    EXPECT_EQ(notASurface, 0);
}

TEST(LumacoreHandles, SurfaceSizesAreChecked)
{
    EXPECT_EQ(LC_CreateSurface(0, 10), nullptr);
    EXPECT_EQ(LC_CreateSurface(10, -1), nullptr);
    EXPECT_EQ(LC_CreateSurface(LC_MAX_SIDE + 1, 1), nullptr);
    EXPECT_EQ(LC_CreateSurface(LC_MAX_SIDE, LC_MAX_SIDE), nullptr);  // too many pixels
    LcHandle h = LC_CreateSurface(640, 360);
    EXPECT_EQ(LC_GetWidth(h), 640);
    EXPECT_EQ(LC_GetHeight(h), 360);
    // One row short: 360 rows of 2560 bytes need 921,600 bytes and this holds 919,040.
    std::vector<uint8_t> small(640 * 4 * 359);
    EXPECT_EQ(LC_ReadPixels(h, small.data(), 640 * 4, small.size()), LC_ERR_ARGUMENT);
    // A stride of 100 would let 360 rows fit the buffer easily, so here it is the stride, shorter
    // than a 2560-byte row, that must be refused.
    EXPECT_EQ(LC_ReadPixels(h, small.data(), 100, small.size()), LC_ERR_ARGUMENT);
    EXPECT_EQ(LC_SavePng(h, nullptr), LC_ERR_ARGUMENT);
    LC_DestroySurface(h);
    LC_DestroySurface(h);  // twice is harmless
}

TEST(LumacoreHandles, BadRecordsAreRefused)
{
    LcTestSurface s(32, 32);
    LcJournalScope journal;
    POINT pts[2] = {{0, 0}, {10, 10}};
    LC_SetPen(s.handle(), nullptr);
    LC_DrawPolyline(s.handle(), nullptr, 2);
    LC_DrawPolyline(s.handle(), pts, -1);
    LC_DrawArrow(s.handle(), 2, pts, 2, 1.0f);   // no such arrow type
    LC_DrawArrow(s.handle(), 0, pts, 1, 1.0f);   // one point
    LC_FillPolygon(s.handle(), pts, LC_MAX_POINTS + 1);
    LC_SetFont(s.handle(), nullptr);
    LC_DrawText(s.handle(), nullptr, pts, 0.0f);
    LC_DrawText(s.handle(), "x", nullptr, 0.0f);
    LC_DrawEllipse(s.handle(), nullptr);
    LcImageDesc wrong = {};
    wrong.format = 4;  // not 32-bit BGRA
    RECT rc = {0, 0, 4, 4};
    LC_DrawImage(s.handle(), &wrong, 0, &rc);
    std::vector<uint8_t> px(16, 0);
    LcImageDesc mismatch = imageOf(px, 2, 2);
    // Everything else in this record matches its 16 bytes of pixels; only the two widths, 2 and 3,
    // disagree.
    mismatch.width2 = 3;
    LC_DrawImage(s.handle(), &mismatch, 0, &rc);
    // Expects every entry so far to be refused, so it has to run before the texture calls below,
    // one of which succeeds.
    for (const LcJournalEntry &e : journalEntries())
        EXPECT_EQ(e.accepted, 0) << "ordinal " << e.ordinal;
    EXPECT_EQ(s.inkCount(0, 0, 32, 32), 0);

    LcTexture t = nullptr;
    EXPECT_EQ(LC_CreateTexture(s.handle(), 0, 4, 0, 5, &t, nullptr), LC_ERR_ARGUMENT);
    // Differs from the accepted call below in size and in this 6 where that one has 5; the 4 x 4
    // size itself is not at fault, as the injected and refused cases elsewhere use 5.
    EXPECT_EQ(LC_CreateTexture(s.handle(), 4, 4, 0, 6, &t, nullptr), LC_ERR_ARGUMENT);
    EXPECT_EQ(LC_CreateTexture(s.handle(), 4, 4, 0, 5, nullptr, nullptr), LC_ERR_ARGUMENT);
    ASSERT_EQ(LC_CreateTexture(s.handle(), 2, 2, 0, 5, &t, nullptr), LC_OK);
    std::vector<uint8_t> three(3 * 3 * 4, 255);
    LcImageDesc big = imageOf(three, 3, 3);
    EXPECT_EQ(LC_UpdateTexture(s.handle(), &big, t), LC_ERR_ARGUMENT);  // sizes differ
    LC_DestroyTexture(s.handle(), t);
    // The size now matches the texture's 2 x 2, so the destroyed texture is the one thing left to
    // refuse, and the error is the handle one rather than the argument one.
    LcImageDesc two = imageOf(px, 2, 2);
    EXPECT_EQ(LC_UpdateTexture(s.handle(), &two, t), LC_ERR_HANDLE);  // destroyed texture
}

TEST(LumacoreHandles, JournalCopiesRecordsAtTheCall)
{
    LcTestSurface s(32, 32);
    LcJournalScope journal;
    int32_t fill[4] = {10, 20, 30, 40};
    LcPenDesc pen = {3, 1, 2, 3, 255, 2, 0, 0, fill};
    LC_SetPen(s.handle(), &pen);
    // The journal must still show 10 below; had it kept the pointer, it would show 99.
    fill[0] = 99;  // the caller's memory changes after the call
    std::string path = "/no/such/font.ttf";
    LcFontDesc font = {3, 14, 5, 6, 7, 255, 0, 9, 0, 0, path.c_str()};
    LC_SetFont(s.handle(), &font);
    path.assign("/changed");

    std::vector<LcJournalEntry> pens = journalEntries(38);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].accepted, 1);
    EXPECT_EQ(pens[0].pen.width, 3);
    EXPECT_EQ(pens[0].pen.lineStyle, 2);
    // The copied pen drops the caller's pointer, which may no longer be valid when the journal is
    // read; the four values are kept in the entry's own array, flagged by hasFill.
    EXPECT_EQ(pens[0].pen.fill, nullptr);
    ASSERT_EQ(pens[0].hasFill, 1);
    EXPECT_EQ(pens[0].fill[0], 10);
    EXPECT_EQ(pens[0].fill[3], 40);
    std::vector<LcJournalEntry> fonts = journalEntries(46);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].font.mode, 3);
    EXPECT_EQ(fonts[0].font.weight, 0);
    EXPECT_STREQ(fonts[0].fontFile, "/no/such/font.ttf");

    // The font file that cannot be loaded falls back to the default face.
    POINT at = {2, 2};
    LC_DrawText(s.handle(), "Ab", &at, 0.0f);
    EXPECT_GT(s.inkCount(0, 0, 32, 32), 0);
}

TEST(LumacoreHandles, TexturesAreCopiesThatOutliveTheirSurface)
{
    const int before = LC_LiveTextureCount();
    // A bare handle rather than an LcTestSurface, because the test destroys it halfway through
    // while the target has to live on.
    LcHandle owner = LC_CreateSurface(16, 16);
    LcTestSurface target(16, 16);
    LcTexture t = nullptr;
    ASSERT_EQ(LC_CreateTexture(owner, 2, 2, 0, 5, &t, nullptr), LC_OK);
    EXPECT_EQ(LC_LiveTextureCount(), before + 1);
    std::vector<uint8_t> blue(2 * 2 * 4);
    // Steps one pixel of four bytes at a time; green and red stay zero, so each pixel is opaque
    // blue.
    for (size_t i = 0; i < blue.size(); i += 4) {
        blue[i] = 255;  // B
        blue[i + 3] = 255;
    }
    LcImageDesc d = imageOf(blue, 2, 2);
    ASSERT_EQ(LC_UpdateTexture(owner, &d, t), LC_OK);
    std::fill(blue.begin(), blue.end(), 0);  // the texture keeps its own copy

    RECT rc = {4, 4, 12, 12};
    LC_DrawImage(target.handle(), t, 0, &rc);  // drawn on another surface
    EXPECT_TRUE(target.near(8, 8, {0, 0, 255}, 2));
    EXPECT_TRUE(target.near(2, 2, {255, 255, 255}, 0));

    LC_DestroySurface(owner);  // a host replacing its surface: the texture stays
    EXPECT_EQ(LC_LiveTextureCount(), before + 1);
    // Back to white first, or the blue left by the earlier draw would satisfy the next check even
    // if nothing were drawn.
    LC_ClearSurface(target.handle(), 255, 255, 255, 255);
    LC_DrawImage(target.handle(), t, 0, &rc);
    EXPECT_TRUE(target.near(8, 8, {0, 0, 255}, 2));
    LC_DestroyTexture(owner, t);  // destroyed through the gone handle it was made on
    EXPECT_EQ(LC_LiveTextureCount(), before);
    LC_ClearSurface(target.handle(), 255, 255, 255, 255);
    LC_DrawImage(target.handle(), t, 0, &rc);  // a destroyed texture draws nothing
    EXPECT_EQ(target.inkCount(0, 0, 16, 16), 0);
}

TEST(LumacoreHandles, InjectedFailuresHitOnlyTheirOrdinal)
{
    LcTestSurface s(8, 8);
    const int before = LC_LiveTextureCount();
    LcTexture t = nullptr;
    // The arguments are the ordinal, the code to return and how many calls are to fail: the next
    // creation returns 7 and the one after it succeeds.
    LC_InjectFailure(66, 7, 1);
    EXPECT_EQ(LC_CreateTexture(s.handle(), 2, 2, 0, 5, &t, nullptr), 7);
    EXPECT_EQ(t, nullptr);
    ASSERT_EQ(LC_CreateTexture(s.handle(), 2, 2, 0, 5, &t, nullptr), LC_OK);  // once only
    std::vector<uint8_t> px(16, 255);
    LcImageDesc d = imageOf(px, 2, 2);
    // A code of 0 comes back as LC_ERR_INJECTED, so an injected failure is not mistaken for
    // success; with a count of 2, the third update goes through.
    LC_InjectFailure(68, 0, 2);
    EXPECT_EQ(LC_UpdateTexture(s.handle(), &d, t), LC_ERR_INJECTED);
    EXPECT_EQ(LC_UpdateTexture(s.handle(), &d, t), LC_ERR_INJECTED);
    EXPECT_EQ(LC_UpdateTexture(s.handle(), &d, t), LC_OK);
    LC_DestroyTexture(s.handle(), t);
    EXPECT_EQ(LC_LiveTextureCount(), before);
}

TEST(LumacoreThreads, TextsAndTexturesFromManyThreads)
{
    constexpr int kThreads = 4;
    LcHandle shared = LC_CreateSurface(200, 100);
    LcHandle doomed = LC_CreateSurface(200, 100);
    const int before = LC_LiveTextureCount();
    // Sized before any thread starts, and each thread touches only its own element, so the vectors
    // need no lock. The counts are read only after the joins.
    std::vector<std::vector<LcTexture>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([=, &kept] {
            LcHandle own = LC_CreateSurface(200, 100);
            // Each thread has its own font size, 12 to 15, so on the shared surfaces they keep
            // replacing one another's font.
            LcFontDesc font = {2, 12 + i, 0, 0, 0, 255, 0, 0, 700, 0, nullptr};
            POINT at = {5, 5};
            for (int n = 0; n < 30; ++n) {
                // Seven texts come round again and again, so the same ones are drawn both
                // repeatedly and at the same time by different threads.
                const std::string text = "label " + std::to_string(n % 7);
                for (LcHandle h : {own, shared, doomed}) {
                    LC_SetFont(h, &font);
                    LC_DrawText(h, text.c_str(), &at, float(n));
                    LC_MeasureText(h, text.c_str());
                }
                LcTexture t = nullptr;
                // Fails once the other thread has destroyed the surface. When that happens varies
                // from run to run, so failure is accepted and only textures really made are kept.
                if (LC_CreateTexture(doomed, 2, 2, 0, 5, &t, nullptr) == LC_OK)
                    kept[i].push_back(t);
                // Destroys one texture on every odd round, so creation and destruction interleave.
                // If all 30 creations succeed, a thread ends with 15.
                if (n % 2 && !kept[i].empty()) {
                    LC_DestroyTexture(doomed, kept[i].back());
                    kept[i].pop_back();
                }
            }
            LC_DestroySurface(own);
        });
    // Runs alongside the workers, so the surface can go away between any two of their calls, or
    // during one.
    threads.emplace_back([=] { LC_DestroySurface(doomed); });
    for (std::thread &t : threads)
        t.join();
    // The number left depends on timing, so it is added up from what the threads kept instead of
    // being a fixed figure.
    size_t alive = 0;
    for (const auto &k : kept)
        alive += k.size();
    EXPECT_EQ(LC_LiveTextureCount(), before + int(alive));  // textures outlive the surface they were made on
    for (const auto &k : kept)
        for (LcTexture t : k)
            LC_DestroyTexture(doomed, t);
    EXPECT_EQ(LC_LiveTextureCount(), before);
    EXPECT_GT(LC_GetWidth(shared), 0);
    LC_DestroySurface(shared);
}
