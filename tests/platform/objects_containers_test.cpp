/*
 * Checks the hash map and hash set with interned strings as keys, and the reference counting of
 * objects that count their own holders. Keys are compared by address, so the container tests use
 * two different strings from one bucket to show that sharing a bucket does not make them equal.
 */
#include "Ulvo/Objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

// Two different interned strings that fall into the same one of 41 buckets.
std::pair<UStringA*, UStringA*> collidingKeys()
{
    // Holds the first key seen in each bucket. With 41 buckets, the 42nd different string at the
    // latest meets a taken one, so the loop ends.
    std::vector<UStringA*> byBucket(41, nullptr);
    for (int i = 0;; ++i) {
        UStringA* key = InternA(("collide_" + std::to_string(i)).c_str());
        UStringA*& first = byBucket[key->Hash() % 41];
        if (first) return {first, key};
        first = key;
    }
}

TEST(ObjectsHashMap, KeysAreIdentitiesEvenWithinOneBucket)
{
    auto [a, b] = collidingKeys();
    // The size must equal the modulus in collidingKeys, or the two keys need not share a bucket.
    Ulvo::Objects::_HashMap<UStringA*, int> map(41);
    EXPECT_EQ(map.BucketCount(), 41);
    ASSERT_TRUE(map.Add(a, 1));
    EXPECT_EQ(map.Find(b), nullptr);
    ASSERT_TRUE(map.Add(b, 2));
    // Interning the text of a again gives the same pointer, so Add refuses it and the value stays
    // 1.
    EXPECT_FALSE(map.Add(InternA(a->GetBuffer()), 3)) << "an equal text is the same key";
    EXPECT_EQ(map.Count(), 2);
    ASSERT_NE(map.Find(a), nullptr);
    EXPECT_EQ(*map.Find(a), 1);
    EXPECT_EQ(*map.Find(b), 2);

    std::vector<UStringA*> visited;
    map.ForEach([&](UStringA* key, int&) { visited.push_back(key); });
    EXPECT_EQ(visited, (std::vector<UStringA*>{a, b})) << "pairs of a bucket in insertion order";

    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Find(a), nullptr);
}

TEST(ObjectsHashSet, AddsEachKeyOnce)
{
    auto [a, b] = collidingKeys();
    Ulvo::Objects::_HashSet<UStringA*> set(41);
    EXPECT_FALSE(set.Contains(a));
    EXPECT_TRUE(set.Add(a));
    EXPECT_FALSE(set.Add(a));
    EXPECT_FALSE(set.Contains(b));
    EXPECT_TRUE(set.Add(b));
    EXPECT_EQ(set.Count(), 2);
}

class Counted : public Ulvo::Objects::ARefCounted {
public:
    // The flag belongs to the test and must outlive the object, whose destructor writes to it.
    explicit Counted(bool* deleted) : deleted_(deleted) {}
    Counted(const Counted& other) = default;
    ~Counted() override { *deleted_ = true; }
    const char* ClassName() const override { return "Counted"; }

private:
    bool* deleted_;
};

TEST(ObjectsRefCounted, LastReleaseDeletesAndACopyStartsUnheld)
{
    bool deleted = false;
    auto* object = new Counted(&deleted);
    EXPECT_EQ(object->RefCount(), 0);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->GetInterface(nullptr), nullptr);

    // The copy shares the flag pointer and sets it too when the scope ends, after the last check.
    Counted copy(*object);
    EXPECT_EQ(copy.RefCount(), 0);

    EXPECT_EQ(object->ReleaseRef(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->ReleaseRef(), 0);
    EXPECT_TRUE(deleted);
}

TEST(ObjectsRefCountConcurrency, BalancedReferencesFromManyThreadsKeepTheObject)
{
    bool deleted = false;
    auto* object = new Counted(&deleted);
    // This reference keeps the count at 1 or more, so no balanced pair in a thread can delete the
    // object.
    object->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < 2000; ++i) {
                object->AddRef();
                object->ReleaseRef();
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->RefCount(), 1);
    object->ReleaseRef();
    EXPECT_TRUE(deleted);
}

} // namespace
