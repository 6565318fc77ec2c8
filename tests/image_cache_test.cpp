// The render-library drawer's image cache: each path is decoded and turned
// into a texture once, failures are logged and retried at the next draw,
// releases destroy textures (counted by Lumacore), and the image lands on
// the surface the right way up with its own colours.
#include "IDrawer/LumacoreDrawer.h"
#include "LogCapture.h"
#include "LumacoreProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 4 x 2 PNG, top row red, bottom row blue, written by Lumacore itself (as
// an RGB file: it is opaque).
std::string writePng(const TempDir &dir, const std::string &name)
{
    // The surface is needed only to paint the picture and is destroyed before the path is
    // returned, so the file is all that remains for the tests.
    LcHandle h = LC_CreateSurface(4, 2);
    LcPenDesc pen = {1, 0, 0, 0, 255, 5, 0, 0, nullptr};
    const int32_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    const POINT top[4] = {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, bottom[4] = {{0, 1}, {4, 1}, {4, 2}, {0, 2}};
    pen.fill = red;
    LC_SetPen(h, &pen);
    LC_FillPolygon(h, top, 4);
    pen.fill = blue;
    LC_SetPen(h, &pen);
    LC_FillPolygon(h, bottom, 4);
    const std::string path = dir.file(name);
    // EXPECT is used because the ASSERT macros can only stand in functions returning void; this
    // way the surface is destroyed even if saving fails.
    EXPECT_EQ(LC_SavePng(h, path.c_str()), LC_OK);
    LC_DestroySurface(h);
    return path;
}

// The members are set up in the order they are declared, and that order matters: the directory
// must exist before the PNG is written into it, and the surface before the drawer gets its handle.
// In reverse, the drawer goes before the surface it draws on.
struct Fixture {
    TempDir dir;
    std::string png = writePng(dir, "two-rows.png");
    LcTestSurface surface{40, 20};
    std::unique_ptr<IDrawer> drawer{IDrawer::createDrawer(1)};
    const RECT target = {0, 0, 40, 20};
    // LC_LiveTextureCount takes no handle and so is not limited to this drawer. The tests
    // therefore compare with this starting value and not with zero.
    int texturesBefore = LC_LiveTextureCount();
    Fixture() { drawer->setDrawDevice(surface.handle(), nullptr); }
};

}  // namespace

TEST(ImageCache, LoadsOncePerPathAndDrawsTheRightWayUp)
{
    Fixture f;
    // Opened after the fixture, so the calls that painted the PNG are not in the journal.
    LcJournalScope journal;
    LogCapture cap;
    for (int i = 0; i < 3; ++i)
        f.drawer->drawImage(f.png, 0, &f.target);
    // 66 and 68 are the codes that TextureFailuresAreLoggedAndLeaveNoTexture makes fail to break
    // creating and updating a texture. Three draws need each of them once, while 44 is logged for
    // every draw.
    EXPECT_EQ(journalEntries(66).size(), 1u);
    EXPECT_EQ(journalEntries(68).size(), 1u);
    EXPECT_EQ(journalEntries(44).size(), 3u);
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
    EXPECT_EQ(cap.count("stb load image [" + f.png + "] success! width: 4, height: 2, channels: 3"), 1u);  // opaque: an RGB file
    EXPECT_EQ(cap.count("QelImgRes create texture success! m_pImage: "), 1u);
    // The 4 x 2 image is stretched ten times, so its top row covers y 0 to 9 and its bottom row y
    // 10 to 19. Both samples keep clear of the border at y = 10.
    EXPECT_TRUE(f.surface.near(20, 4, {255, 0, 0}, 2));
    EXPECT_TRUE(f.surface.near(20, 16, {0, 0, 255}, 2));

    f.drawer.reset();  // the drawer goes with its textures
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore);
}

TEST(ImageCache, ReleaseOneOrAllDestroysTextures)
{
    Fixture f;
    const std::string second = writePng(f.dir, "second.png");
    f.drawer->releaseImage(nullptr);  // empty cache: nothing happens
    f.drawer->drawImage(f.png, 0, &f.target);
    f.drawer->drawImage(second, 0, &f.target);
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 2);

    // The journal starts after the first two loads. The single entry for 66 is thus the reload of
    // the second image, and the three for 67 are its first release plus the two textures dropped
    // by the release of everything.
    LcJournalScope journal;
    f.drawer->releaseImage(second.c_str());
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
    f.drawer->releaseImage("/never/drawn.png");
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
    f.drawer->drawImage(second, 0, &f.target);  // loaded again
    EXPECT_EQ(journalEntries(66).size(), 1u);
    f.drawer->releaseImage(nullptr);
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore);
    EXPECT_EQ(journalEntries(67).size(), 3u);
    // The cache can still be used after everything was released: the path is simply loaded again.
    f.drawer->drawImage(f.png, 0, &f.target);
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
}

TEST(ImageCache, FailedLoadsAreLoggedAndRetried)
{
    Fixture f;
    f.dir.write("not-an-image.png", "plain text");
    // Pairs a path that cannot be loaded with the log line it must give: one file does not exist,
    // the other exists but holds no image.
    struct Case {
        std::string path;
        std::string log;
    };
    const Case cases[] = {
        {f.dir.file("missing.png"), "QelImageRes load image [ " + f.dir.file("missing.png") + " ] error! Open file failed!"},
        {f.dir.file("not-an-image.png"),
         "QelImageRes load image [ " + f.dir.file("not-an-image.png") + " ] failed! Unknown error!"},
    };
    for (const Case &c : cases) {
        LogCapture cap;
        f.drawer->drawImage(c.path, 0, &f.target);
        f.drawer->drawImage(c.path, 0, &f.target);
        // Two draws give two log lines, so a failed load is not remembered. The capture is made
        // anew for each case to keep the counts apart.
        EXPECT_EQ(cap.count(c.log), 2u) << c.log;
    }
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore);
    EXPECT_EQ(f.surface.inkCount(0, 0, 40, 20), 0);
}

TEST(ImageCache, TextureFailuresAreLoggedAndLeaveNoTexture)
{
    Fixture f;
    {
        LogCapture cap;
        // Makes one call of code 66 fail with error 7, and the log must repeat that number. The
        // next draw gets past this step, so the failure is used up.
        LC_InjectFailure(66, 7, 1);
        f.drawer->drawImage(f.png, 0, &f.target);
        EXPECT_TRUE(cap.contains("QelImgRes create texture failed!  create error: 7"));
        EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore);
    }
    {
        LogCapture cap;
        LC_InjectFailure(68, 9, 1);
        f.drawer->drawImage(f.png, 0, &f.target);  // retried: created, then the upload fails
        EXPECT_TRUE(cap.contains("QelImgRes update texture failed!  update error: 9"));
        // Here the texture already existed when the upload failed, so it has to be destroyed again
        // or the count would be one higher.
        EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore);
    }
    EXPECT_EQ(f.surface.inkCount(0, 0, 40, 20), 0);
    // With no failure pending the same path loads and draws, so neither earlier failure left an
    // entry that blocks it.
    f.drawer->drawImage(f.png, 0, &f.target);
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
    EXPECT_GT(f.surface.inkCount(0, 0, 40, 20), 0);
}

TEST(ImageCache, EntryMadeWithoutAHandleStaysInvalidUntilReleased)
{
    Fixture f;
    std::unique_ptr<IDrawer> early(IDrawer::createDrawer(1));
    LogCapture cap;
    // The drawer has no handle yet, but the path still gets an entry. The second draw has a handle
    // and finds the same invalid entry, so the message appears twice; unlike a failed load, this
    // entry is not retried.
    early->drawImage(f.png, 0, &f.target);  // before any frame
    early->setDrawDevice(f.surface.handle(), nullptr);
    early->drawImage(f.png, 0, &f.target);
    EXPECT_EQ(cap.count("QelImageRes::getImage failed! resource is invalid"), 2u);
    // Releasing the path drops the invalid entry. The next draw builds a new one with the handle,
    // and the message count stays at 2.
    early->releaseImage(f.png.c_str());
    early->drawImage(f.png, 0, &f.target);
    EXPECT_EQ(cap.count("QelImageRes::getImage failed! resource is invalid"), 2u);
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
}

TEST(ImageCache, GreyFilesAreDecodedIntoFourChannels)
{
    Fixture f;
    // A binary PGM: width 2, height 1, highest value 255, then one byte per pixel. The zero is
    // appended as a char because a string literal would end at it.
    std::string pgm = "P5\n2 1\n255\n";
    pgm += char(0);
    pgm += char(200);
    f.dir.write("grey.pgm", pgm);
    LogCapture cap;
    f.drawer->drawImage(f.dir.file("grey.pgm"), 0, &f.target);
    EXPECT_TRUE(cap.contains("width: 2, height: 1, channels: 1"));
    // Each pixel fills 20 columns, and both samples lie near the outer edges, well away from x =
    // 20 where the two greys meet.
    EXPECT_TRUE(f.surface.near(5, 10, {0, 0, 0}, 2));
    EXPECT_TRUE(f.surface.near(35, 10, {200, 200, 200}, 2));
}

TEST(ImageCache, TexturesOutliveTheHandleTheyWereMadeOn)
{
    Fixture f;
    LcTestSurface other(40, 20);
    {
        // A raw handle is used instead of an LcTestSurface so that the test can destroy the
        // surface halfway through.
        LcHandle first = LC_CreateSurface(40, 20);
        f.drawer->setDrawDevice(first, nullptr);
        f.drawer->drawImage(f.png, 0, &f.target);  // the entry keeps `first`
        f.drawer->setDrawDevice(other.handle(), nullptr);
        f.drawer->drawImage(f.png, 0, &f.target);  // drawn on the current handle
        EXPECT_TRUE(other.near(20, 4, {255, 0, 0}, 2));
        LC_DestroySurface(first);  // a host replacing its surface
    }
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore + 1);
    // Wipes the earlier drawing to white, so the red found next can only come from the draw after
    // the first surface was destroyed.
    LC_ClearSurface(other.handle(), 255, 255, 255, 255);
    f.drawer->drawImage(f.png, 0, &f.target);
    EXPECT_TRUE(other.near(20, 4, {255, 0, 0}, 2)) << "still drawn after its handle went";
    f.drawer->releaseImage(nullptr);  // destroyed through the gone handle
    EXPECT_EQ(LC_LiveTextureCount(), f.texturesBefore);
}

TEST(ImageCacheThreads, DrawersLoadTheirOwnTexturesOnce)
{
    TempDir dir;
    const std::vector<std::string> paths = {writePng(dir, "a.png"), writePng(dir, "b.png"), writePng(dir, "c.png")};
    // Taken after the files are written and before any drawer exists, so the later difference
    // counts only the drawers' own textures.
    const int before = LC_LiveTextureCount();
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<LcTestSurface>> surfaces;
    std::vector<std::unique_ptr<IDrawer>> drawers;
    for (int i = 0; i < kThreads; ++i) {
        surfaces.push_back(std::make_unique<LcTestSurface>(64, 64));
        drawers.emplace_back(IDrawer::createDrawer(1));
        drawers.back()->setDrawDevice(surfaces.back()->handle(), nullptr);
    }
    std::vector<std::thread> threads;
    // Both vectors are complete before the first thread starts, so the references stay valid while
    // threads index into them. The index i is captured by value because the loop goes on changing
    // it.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            const RECT rc = {0, 0, 64, 64};
            for (int n = 0; n < 10; ++n)
                for (const std::string &p : paths)
                    drawers[i]->drawImage(p, 0, &rc);
        });
    // A measure on another thread, on the first drawer and its handle.
    threads.emplace_back([&] {
        // Runs beside the first drawer's own image draws, so text measuring and texture loading
        // meet on one drawer and one handle. The measured size is not used.
        for (int n = 0; n < 20; ++n) {
            RECT e;
            drawers[0]->measureText("measure", &e, 20, 0);
        }
    });
    for (std::thread &t : threads)
        t.join();
    // Each drawer keeps its own cache, so 4 drawers with 3 paths give 12 textures, and ten rounds
    // of drawing add no more.
    EXPECT_EQ(LC_LiveTextureCount(), before + kThreads * int(paths.size()));
    drawers.clear();
    EXPECT_EQ(LC_LiveTextureCount(), before);
}
