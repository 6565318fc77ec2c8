// Lookups, language switches and overrides from several threads at once.
#include "Tessaline.h"
#include "Translate/LabelKeys.h"
#include "Translate/TextTables_p.h"
#include "Translate/Translate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(TranslateThreads, LookupsSwitchesAndOverridesTogether)
{
    // Copied before any thread starts and put back after all have joined, so neither step meets a
    // concurrent write.
    const TextMap savedZh = s_mapTextZh;
    const TextMap savedEn = s_mapTextEn;
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;

    // Lookups: every text seen is one of the two built-in texts, or one that
    // an overriding thread wrote.
    for (int t = 0; t < 4; ++t) {
        // Each lookup is judged alone, because the language may change between two calls. Either
        // language's text is therefore accepted every time.
        threads.emplace_back([&bad] {
            for (int i = 0; i < 2000; ++i) {
                std::string enter = translate("com.Enter");
                if (enter != "进入" && enter != "Enter")
                    ++bad;
                std::string route = translate("qel.Route");
                if (route != "路线" && route != "Route" && route != "A" && route != "B")
                    ++bad;
                std::string colour = translateColor(0x0000FF);
                if (colour != "红色" && colour != "Red")
                    ++bad;
                std::string brand = translateVehicleBrand(1);
                if (brand != "" && brand != "Audi")
                    ++bad;
            }
        });
    }
    threads.emplace_back([] {
        // The last pass, i = 1999, leaves English selected, hence the reset at the end of the
        // test.
        for (int i = 0; i < 2000; ++i)
            DRAW_SetLanguageEnvi(i & 1);
    });
    for (const char *text : {"A", "B"}) {
        // The text pointer is captured by value, as the loop variable changes while the thread
        // runs. The unknown key must not turn the result into 0. Writes go to whichever table is
        // current, so both may end up with "A" or "B".
        threads.emplace_back([text, &bad] {
            const std::string doc = std::string("{\"qel.Route\": \"") + text + "\", \"qel.NoSuchKey\": 1}";
            for (int i = 0; i < 300; ++i)
                if (DRAW_SetTranslateString(doc.c_str()) != 1)
                    ++bad;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(bad.load(), 0);

    DRAW_SetLanguageEnvi(0);
    s_mapTextZh = savedZh;
    s_mapTextEn = savedEn;
}
