// Sixteen ports drawn at once, one thread each, on both back ends: every
// port's pixels equal those of the same port drawn alone. A lock that
// guards too little (two ports sharing a surface's pen or font state, a
// text layout cache written under a reader) shows as a pixel of another
// port's scene.
#include "reference_scene.h"

#include "Targets.h"

#include "Tessaline.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPorts = 16;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Every kind of the reference scene, fewer of each (the test also runs
// under ThreadSanitizer): rules with direction marks and alarms, tracks
// with ids, Ex2 objects with plates and trails, the heat map.
const refscene::Counts kScene = {8, 2, 24, 4};

struct Case {
    const char *name;
    demo::Backend backend;
    int firstPort;
};

class ManyPortsThreads : public ::testing::TestWithParam<Case> {};

TEST_P(ManyPortsThreads, EachPortDrawnWithOthersEqualsItDrawnAlone)
{
    const Case &c = GetParam();
    std::vector<std::unique_ptr<demo::DrawTarget>> targets;
    for (int i = 0; i < kPorts; ++i) {
        const int port = c.firstPort + i;
        ASSERT_EQ(DRAW_Open(port), 1);
        std::string error;
        ASSERT_TRUE(refscene::feed(port, i, error, kScene)) << error;
        targets.push_back(demo::DrawTarget::create(c.backend, kWidth, kHeight));
        ASSERT_TRUE(targets.back());
        // A first frame switches a GDI port to its drawer and fills caches.
        targets.back()->prepare(nullptr);
        ASSERT_EQ(targets.back()->draw(port, refscene::kFrame), 0);
    }
    std::vector<demo::Picture> alone;
    for (int i = 0; i < kPorts; ++i) {
        targets[i]->prepare(nullptr);
        ASSERT_EQ(targets[i]->draw(c.firstPort + i, refscene::kFrame), 0);
        alone.push_back(targets[i]->read());
    }
    for (auto &t : targets)
        t->prepare(nullptr);
    std::vector<std::thread> threads;
    std::vector<int> results(kPorts, -1);
    for (int i = 0; i < kPorts; ++i)
        threads.emplace_back([&, i] { results[i] = targets[i]->draw(c.firstPort + i, refscene::kFrame); });
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < kPorts; ++i) {
        SCOPED_TRACE("port " + std::to_string(i));
        EXPECT_EQ(results[i], 0);
        const demo::Picture together = targets[i]->read();
        size_t differing = 0, firstAt = 0;
        for (size_t p = 0; p < together.pixels.size(); ++p)
            if (together.pixels[p] != alone[i].pixels[p] && differing++ == 0)
                firstAt = p;
        EXPECT_EQ(differing, 0u) << "first at (" << firstAt % kWidth << ", " << firstAt / kWidth << ")";
        size_t ink = 0;
        for (uint32_t v : alone[i].pixels)
            ink += v != 0;
        EXPECT_GT(ink, together.pixels.size() / 50) << "the scene draws";
    }
    for (int i = 0; i < kPorts; ++i)
        EXPECT_EQ(DRAW_Close(c.firstPort + i), 0);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ManyPortsThreads,
                         ::testing::Values(Case{"render", demo::Backend::Lumacore, 9700},
                                           Case{"gdi", demo::Backend::Gdi, 9750}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
