#pragma once

// Stand-in for the maker's object library: the containers and strings that
// cross the asset-adapter boundary. Interning, reference counting, hash
// containers and the OS helpers live in Ulvo/Objects/*.h and Ulvo/OS.h.

#include <cstddef>
#include <string>
#include <vector>

namespace Ulvo::Objects {

// Contiguous growable list.
template <typename T>
class _ArrayList {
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

} // namespace Ulvo::Objects
