/*
 * Checks that interning gives one string object per distinct text, so that pointers can be
 * compared instead of characters. The first test covers equal, similar, empty and null texts, and
 * the second has eight threads intern the same 300 names at once.
 */
#include "Ulvo/Objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

TEST(ObjectsIntern, EqualTextsShareOneStringAndOthersDoNot)
{
    // The same characters in another buffer, so a match cannot come from equal input addresses.
    std::string copy = "hvd_lmsh_bitmap";
    UStringA* a = InternA("hvd_lmsh_bitmap");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(InternA(copy.c_str()), a);
    EXPECT_STREQ(a->GetBuffer(), "hvd_lmsh_bitmap");
    EXPECT_EQ(a->Length(), 15);
    EXPECT_NE(InternA("HVD_LMSH_BITMAP"), a);
    EXPECT_NE(InternA("hvd_lmsh_bitma"), a);
    EXPECT_EQ(InternA(""), InternA(""));
    EXPECT_EQ(InternA(nullptr), nullptr);
}

TEST(ObjectsInternConcurrency, ThreadsInterningInAnyOrderGetOneStringPerText)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 300;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back("concurrent_name_" + std::to_string(i));

    // The rows are sized before the threads start and each thread writes only to its own, so no
    // lock is needed.
    std::vector<std::vector<UStringA*>> seen(kThreads, std::vector<UStringA*>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            std::vector<int> order(kNames);
            for (int i = 0; i < kNames; ++i)
                order[static_cast<std::size_t>(i)] = i;
            // Seeding with the thread number gives each thread a repeatable order of its own.
            std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(t)));
            for (int i : order) {
                // Each thread's own copy of the text, so only the table can make the pointers agree.
                const std::string text = names[static_cast<std::size_t>(i)];
                seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] = InternA(text.c_str());
            }
        });
    }
    for (std::thread& th : threads)
        th.join();

    // Sorting brings equal pointers together, so unique leaves 300 only if no two names share a
    // string.
    std::vector<UStringA*> distinct = seen[0];
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), kNames);
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]) << "thread " << t;
    for (int i = 0; i < kNames; ++i)
        EXPECT_EQ(seen[0][static_cast<std::size_t>(i)]->GetBuffer(),
                  std::string(names[static_cast<std::size_t>(i)]));
}

} // namespace
