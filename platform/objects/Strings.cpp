#include "Ulvo/Objects.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace Ulvo::Objects {

namespace {

std::uint32_t fnv1a(std::string_view text)
{
    std::uint32_t h = 0x811C9DC5u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x01000193u;
    }
    return h;
}

} // namespace

UStringA::UStringA(std::string text) : text_(std::move(text)), hash_(fnv1a(text_)) {}

// Process-wide and never destroyed, so interned strings outlive every static
// that holds one.
class InternTable {
public:
    static InternTable& instance()
    {
        static InternTable* table = new InternTable;
        return *table;
    }

    UStringA* intern(const char* text)
    {
        std::string_view key(text);
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = strings_.find(key);
        if (found != strings_.end()) return found->second.get();
        std::unique_ptr<UStringA> made(new UStringA(std::string(key)));
        UStringA* result = made.get();
        // The key views the string's own text, which never moves.
        strings_.emplace(std::string_view(result->text_), std::move(made));
        return result;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string_view, std::unique_ptr<UStringA>> strings_;
};

UStringA* InternA(const char* text)
{
    if (!text) return nullptr;
    return InternTable::instance().intern(text);
}

KStringA::KStringA(int value, int /*components*/, int /*interpretation*/) : text_(std::to_string(value)) {}

} // namespace Ulvo::Objects
