#pragma once

// Stand-in for the maker's object library: strings, interned names,
// containers and reference counting. The OS helpers live in Ulvo/OS.h.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ulvo::Objects {

// Contiguous growable list.
template <typename T> class _ArrayList {
public:
    _ArrayList() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    const T* Data() const { return items_.data(); }
    T* Data() { return items_.data(); }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    T& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    void Add(const T& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }

private:
    std::vector<T> items_;
};

// Wide string; GetBuffer is null while the string has never held text.
class KString {
public:
    KString() = default;
    explicit KString(const wchar_t* text) { Set(text); }
    const wchar_t* GetBuffer() const { return hasText_ ? text_.c_str() : nullptr; }
    void Set(const wchar_t* text)
    {
        hasText_ = text != nullptr;
        text_ = text ? text : L"";
    }

private:
    std::wstring text_;
    bool hasText_ = false;
};

// Narrow string.
class KStringA {
public:
    KStringA() = default;
    explicit KStringA(const char* text) : text_(text ? text : "") {}
    // Decimal text of an int; `components` and `interpretation` are kept for
    // the call shape the library uses and do not change the text.
    KStringA(int value, int components, int interpretation);
    const char* GetBuffer() const { return text_.c_str(); }
    int Length() const { return static_cast<int>(text_.size()); }
    void Set(const char* text) { text_ = text ? text : ""; }

private:
    std::string text_;
};

// Wide interned string; only its pointer crosses ARefCounted::GetInterface.
class UString;

// Interned narrow string: immutable, never freed, one object per text.
class UStringA {
public:
    UStringA(const UStringA&) = delete;
    UStringA& operator=(const UStringA&) = delete;
    const char* GetBuffer() const { return text_.c_str(); }
    int Length() const { return static_cast<int>(text_.size()); }
    // 32-bit FNV-1a of the bytes.
    std::uint32_t Hash() const { return hash_; }

private:
    friend class InternTable;
    explicit UStringA(std::string text);
    std::string text_;
    std::uint32_t hash_;
};

// The one UStringA for this text (byte for byte, case-sensitive); null for a
// null text. Thread-safe; the result lives until the process ends.
UStringA* InternA(const char* text);

// Bucket hash of a key; interned strings hash by their own value and are
// compared by identity.
template <typename K> struct Hasher;
template <> struct Hasher<UStringA*> {
    static std::uint32_t Hash(const UStringA* key) { return key ? key->Hash() : 0u; }
};
template <> struct Hasher<const UStringA*> {
    static std::uint32_t Hash(const UStringA* key) { return key ? key->Hash() : 0u; }
};

// Hash map with a bucket count fixed at construction. A bucket is a list of
// (key, value) pairs searched from the front; new pairs go to the back. Keys
// are compared with ==, so pointer keys compare by identity.
template <typename K, typename V, typename H = Hasher<K>> class _HashMap {
public:
    explicit _HashMap(int bucketCount = 41)
        : buckets_(static_cast<std::size_t>(bucketCount > 0 ? bucketCount : 1))
    {
    }
    int Count() const { return count_; }
    int BucketCount() const { return static_cast<int>(buckets_.size()); }
    // The value under key, or null. Valid until the next Add or Clear.
    V* Find(const K& key)
    {
        for (auto& pair : bucket(key))
            if (pair.first == key) return &pair.second;
        return nullptr;
    }
    const V* Find(const K& key) const { return const_cast<_HashMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    // False, with nothing changed, when the key is present.
    bool Add(const K& key, V value)
    {
        if (Contains(key)) return false;
        bucket(key).emplace_back(key, std::move(value));
        ++count_;
        return true;
    }
    // Visits every pair, bucket by bucket, each bucket from the front.
    template <typename F> void ForEach(F&& visit)
    {
        for (auto& b : buckets_)
            for (auto& pair : b)
                visit(pair.first, pair.second);
    }
    void Clear()
    {
        for (auto& b : buckets_)
            b.clear();
        count_ = 0;
    }

private:
    std::vector<std::pair<K, V>>& bucket(const K& key)
    {
        return buckets_[H::Hash(key) % static_cast<std::uint32_t>(buckets_.size())];
    }
    std::vector<std::vector<std::pair<K, V>>> buckets_;
    int count_ = 0;
};

// Hash set with a bucket count fixed at construction; same lookup as _HashMap.
template <typename K, typename H = Hasher<K>> class _HashSet {
public:
    explicit _HashSet(int bucketCount = 41)
        : buckets_(static_cast<std::size_t>(bucketCount > 0 ? bucketCount : 1))
    {
    }
    int Count() const { return count_; }
    int BucketCount() const { return static_cast<int>(buckets_.size()); }
    bool Contains(const K& key) const
    {
        for (const auto& k : bucket(key))
            if (k == key) return true;
        return false;
    }
    // True when the key was added, false when it was already present.
    bool Add(const K& key)
    {
        if (Contains(key)) return false;
        const_cast<std::vector<K>&>(bucket(key)).push_back(key);
        ++count_;
        return true;
    }
    void Clear()
    {
        for (auto& b : buckets_)
            b.clear();
        count_ = 0;
    }

private:
    const std::vector<K>& bucket(const K& key) const
    {
        return buckets_[H::Hash(key) % static_cast<std::uint32_t>(buckets_.size())];
    }
    std::vector<std::vector<K>> buckets_;
    int count_ = 0;
};

// Intrusive reference count. A new object has no references; the holder that
// makes it takes the first with AddRef. ReleaseRef of the last reference
// destroys the object through Delete. The count is atomic.
class ARefCounted {
public:
    virtual ~ARefCounted(); // slot 0
    // Further interfaces of the object by name; none here.
    virtual void* GetInterface(UString* name); // slot 1
    virtual const char* ClassName() const;     // slot 2

protected:
    virtual void Delete(); // slot 3: deletes this

public:
    // Both return the count after the change.
    virtual int AddRef();             // slot 4
    virtual int ReleaseRef();         // slot 5
    virtual void RefCount(int count); // slot 6: sets the count
    virtual int RefCount() const;     // slot 7

protected:
    ARefCounted() = default;
    // A copy is a new object: it starts without references.
    ARefCounted(const ARefCounted&) {}
    ARefCounted& operator=(const ARefCounted&) { return *this; }

private:
    std::atomic<int> refCount_{0};
};

} // namespace Ulvo::Objects
