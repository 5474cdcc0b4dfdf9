#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lum/recorder.h"

// How the renderer keeps its history cheaply: a call is a fixed-size row
// pointing into shared buffers, formatted into text only when a test asks.
// Setters run on every update of every material, so recording one must cost
// about as little as a hash lookup, with no allocation of its own.
namespace lum::detail {

// A queue in one growing array that wraps at its capacity: pushing into a full
// ring drops the oldest item and reuses its slot, so items keep what they
// allocated (the capacity of their texts) for the next call.
template <class T> class Ring {
public:
    explicit Ring(std::size_t capacity) : m_capacity(capacity) {}

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // 0 is the oldest item.
    T& operator[](std::size_t i) { return m_items[wrap(m_head + i)]; }
    const T& operator[](std::size_t i) const { return m_items[wrap(m_head + i)]; }
    const T& front() const { return (*this)[0]; }

    // The new newest item: a fresh one while the ring grows, else the slot of the dropped oldest one.
    T& pushBack()
    {
        if (m_size == m_items.size() && m_items.size() < m_capacity) {
            std::rotate(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head),
                        m_items.end());
            m_head = 0;
            m_items.emplace_back();
            return m_items[m_size++];
        }
        if (m_size == m_items.size()) popFront();
        return m_items[wrap(m_head + m_size++)];
    }
    void popFront()
    {
        m_head = wrap(m_head + 1);
        --m_size;
    }
    void clear()
    {
        m_head = 0;
        m_size = 0;
    }

private:
    // i is below twice the item count; a division would cost more than the rest of a push.
    std::size_t wrap(std::size_t i) const { return i >= m_items.size() ? i - m_items.size() : i; }

    std::size_t m_capacity;
    std::vector<T> m_items;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

// A setter call as it arrives, pointing at the caller's data.
struct UniformArguments {
    const char* name = nullptr; // may be null
    std::size_t nameLength = 0; // measured once, where the arguments are gathered
    recorder::UniformKind kind = recorder::UniformKind::Float;
    const void* floats = nullptr; // floatCount floats in order, read as bytes (arrays of vectors too)
    int floatCount = 0;
    const int* ints = nullptr; // bool as 0/1, int, int2
    int intCount = 0;
    THandle texture = 0;
    bool transpose = false;
    int count = 1;
};

// The last accepted value of one declared uniform; its name is the
// declaration's. Components of the usual count lie in place; more use its own
// buffer, which it keeps, so setting the uniform again allocates nothing.
class AcceptedValue {
public:
    bool set() const { return m_set; }
    void assign(const UniformArguments& call);
    recorder::UniformCall unpack(const std::string& name) const;

private:
    static constexpr std::size_t kInlineNumbers = 16; // a 4 x 4 matrix

    bool m_set = false;
    bool m_transpose = false;
    recorder::UniformKind m_kind = recorder::UniformKind::Float;
    std::uint32_t m_floatCount = 0;
    std::uint32_t m_intCount = 0;
    int m_count = 1;
    THandle m_texture = 0;
    std::uint32_t m_numbers[kInlineNumbers] = {}; // the floats, then the ints, as bytes
    std::vector<std::uint32_t> m_moreNumbers;
};

// Bytes in arrival order over a power-of-two buffer, addressed by positions
// that only grow. The oldest are let go by moving the front; the buffer grows
// rather than overwrite a byte still in use.
class ByteQueue {
public:
    // Room for size more bytes at the back; returns the position of the first.
    std::uint64_t append(std::size_t size);
    // Most writes lie in one run of the buffer and are copied in place; a wrapping one takes the walk.
    void write(std::uint64_t position, const void* bytes, std::size_t size)
    {
        const std::size_t at = static_cast<std::size_t>(position & (m_buffer.size() - 1));
        if (at + size > m_buffer.size()) {
            writeRuns(position, bytes, size);
        } else if (size > 0) {
            std::memcpy(m_buffer.data() + at, bytes, size);
        }
    }
    void read(std::uint64_t position, void* into, std::size_t size) const;
    void releaseBefore(std::uint64_t position) { m_front = position; }
    std::uint64_t back() const { return m_back; }

private:
    void grow(std::size_t atLeast);
    void writeRuns(std::uint64_t position, const void* bytes, std::size_t size);
    // Calls run(offset in the buffer, bytes done before, length) for the one or two runs that size bytes from
    // position take in the buffer, which wraps at its end.
    template <class Run> void forEachRun(std::uint64_t position, std::size_t size, Run run) const
    {
        for (std::size_t done = 0; done < size;) {
            const std::size_t at = static_cast<std::size_t>((position + done) & (m_buffer.size() - 1));
            const std::size_t length = std::min(size - done, m_buffer.size() - at);
            run(at, done, length);
            done += length;
        }
    }

    std::vector<unsigned char> m_buffer;
    std::uint64_t m_front = 0;
    std::uint64_t m_back = 0;
};

// The process-wide call log: the last kCallLogCapacity calls in order, each
// numbered by the count of calls made before it since the process started.
// A row is small and fixed; a call's name, numbers or detail text follow one
// another in one byte queue, so a setter writes about two cache lines, in
// order, and the log's memory follows what was called.
class CallLog {
public:
    CallLog() : m_calls(recorder::kCallLogCapacity) {}

    // Detail formatted by the caller (calls off the hot path).
    void add(const char* op, THandle handle, std::string_view detail, int status);
    // Returns the call's number.
    std::uint64_t addUniform(const char* op, THandle handle, const UniformArguments& call, int status);

    std::uint64_t sequence() const { return m_next; }
    // The kept entries numbered mark or later.
    std::vector<recorder::CallEntry> since(std::uint64_t mark) const;
    // The setter call of that number, when the log still holds it.
    std::optional<recorder::UniformCall> uniformCall(std::uint64_t number) const;
    void clear();

private:
    enum class Detail : std::uint8_t { None, Text, Uniform };
    // Written without reading the reused row first.
    struct Call {
        const char* op;
        THandle handle;
        int status;
        Detail detail;
        recorder::UniformKind kind;
        bool hasName;
        bool transpose;
        std::uint32_t textLength; // bytes of the name or of the detail text
        std::uint64_t bytes;      // position of the name or text, then the floats, then the ints
        std::uint32_t floatCount;
        std::uint32_t intCount;
        int count;
        THandle texture;
    };
    Call& append(const char* op, THandle handle, int status);
    // The call of that number, or null.
    const Call* find(std::uint64_t number) const;
    recorder::UniformCall unpack(const Call& call) const;
    std::string text(const Call& call) const;

    Ring<Call> m_calls;
    ByteQueue m_bytes;
    std::uint64_t m_next = 0;
};

// Declared uniforms by name: open addressing over slots that hold each name's
// hash, length and place in one string of all the names, so a setter finds
// its declaration in a few cache lines that stay together.
class UniformIndex {
public:
    void build(const std::vector<recorder::UniformDeclaration>& declarations);
    void clear();
    // Index of the declaration of that name, or -1.
    int find(std::string_view name) const;

private:
    struct Slot {
        std::uint32_t tag = 0; // the hash's high half
        std::uint32_t length = 0;
        std::uint32_t offset = 0; // of the name in m_names
        int index = -1;           // of the declaration; -1 for an empty slot
    };
    std::vector<Slot> m_slots; // a power of two, at least twice the declarations
    std::string m_names;
};

// The detail of a setter call as the log shows it: "\"u_a\" (0.5)".
std::string uniformCallDetail(const recorder::UniformCall& call, bool hasName);

} // namespace lum::detail
