/*
 * Runs threads that read, set, list, create and destroy debug variables at the same time, and
 * checks that no reader gets a half-written value and that no entry outlives its variable.
 * Assignments come both from direct calls and from console commands, the latter through a session
 * over memory or single reply calls. An atomic flag stops the open-ended loops once the threads
 * with a fixed number of rounds are finished.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "tests/debugvars/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using namespace ulsi_test;

constexpr int kRounds = 2000;

TEST(DVarConcurrency, ReadersSeeWholeValuesWhileOthersSet)
{
    DVarInt number("conc_int", 1);
    DVarDouble real("conc_double", 1.0);
    DVarString text("conc_string", "");
    DVarDoubleArray array("conc_array", 3, 1.0);
    // The two texts differ in length as well as in letter, so a mix of one's size with the other's
    // bytes would be noticed.
    std::string const textA(200, 'a');
    std::string const textB(300, 'b');
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    // Each read is checked against the whole values that were ever set, never a mix of two.

    std::thread host([&] {
        for (int i = 0; i < kRounds; ++i) {
            bool const odd = i % 2 != 0;
            DVar::set("conc_int", odd ? "2" : "1");
            DVar::set("conc_double", odd ? "2" : "1");
            DVar::set("conc_string", odd ? textB.c_str() : textA.c_str());
            DVar::set("conc_array", odd ? "2;2;2" : "1;1;1");
        }
        done = true;
    });
    std::thread console([&] {
        // The index is taken once, which holds because no variable comes or goes during this test.
        // The session sets the array to 3 3 3, which makes "3;3;3" a valid reading below.
        std::string const commands =
            std::to_string(indexOf("conc_array")) + "=3 3 3\nl\nconc_string=" + textA + "\nl\n";
        while (!done) {
            MemoryStream stream(commands);
            runConsoleSession(stream);
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                int const n = number.value();
                double const d = *real;
                std::string const s = *text;
                std::wstring const w = text.wvalue(L"");
                std::vector<double> const v = array.values();
                char buffer[1024];
                array.get(buffer, sizeof buffer);
                std::string const t = buffer;
                // Each reading is judged alone: v and t are taken at different moments and may
                // rightly differ.
                bool const whole =
                    (n == 1 || n == 2) && (d == 1.0 || d == 2.0) && (s.empty() || s == textA || s == textB) &&
                    (w.empty() || w == std::wstring(200, L'a') || w == std::wstring(300, L'b')) &&
                    v[0] == v[1] && v[1] == v[2] && (t == "1;1;1" || t == "2;2;2" || t == "3;3;3");
                if (!whole) ++torn;
            }
        });
    }
    // The host comes first, since it sets the flag that ends the other loops.
    host.join();
    console.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST(DVarConcurrency, VariablesComeAndGoWhileTheRegistryIsWalked)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> builders;
    for (int b = 0; b < 2; ++b) {
        builders.emplace_back([&] {
            for (int i = 0; i < kRounds / 4; ++i) {
                // Two builders with three variables each put up to six entries of one name in the
                // registry at once.
                auto text = std::make_unique<DVarString>("conc_churn", "x");
                auto flag = std::make_unique<DVarBool>("conc_churn", false);
                DVarDoubleArray array("conc_churn", 3, 0.0);
            }
        });
    }
    std::thread walker([&] {
        while (!done) {
            bool quit = false;
            consoleReply("l", quit);
            consoleReply("conc_churn=1", quit);
            // Hits whichever variable stands first at that moment, if there is one.
            consoleReply("0=1", quit);
            consoleGreeting();
        }
    });
    std::thread setter([&] {
        while (!done)
            DVar::set("conc_churn", "on");
    });
    for (std::thread& builder : builders)
        builder.join();
    // Set only after the builders end, so the walker and setter run throughout the churn.
    done = true;
    walker.join();
    setter.join();
    EXPECT_EQ(indexOf("conc_churn"), -1);
}

} // namespace
