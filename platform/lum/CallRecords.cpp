// The renderer's packed call history and the declared-uniform index.
#include "CallRecords.h"

#include <cstring>
#include <functional>

#include "RendererState.h"

namespace lum::detail {

// Packs renderer calls into fixed-size rows and a shared byte queue, and turns them back into
// readable entries on request. A logged call first takes a row, which may drop the oldest one and
// release its bytes, and then reserves queue space and copies its name or text and its numbers
// there. Readers get from a call number to its row by subtraction, and from the row to its bytes
// by position. AcceptedValue holds its numbers apart from the log, and UniformIndex maps names to
// declarations. Numbers travel as raw 4-byte units, hence the size check here.
static_assert(sizeof(float) == sizeof(std::uint32_t) && sizeof(int) == sizeof(std::uint32_t),
              "numbers are 32 bits");

// Replaces the whole value, floats first and then ints. Up to 16 numbers lie in place; two 4 x 4
// matrices make 32 and go to the separate buffer.
void AcceptedValue::assign(const UniformArguments& call)
{
    const auto floats = static_cast<std::size_t>(call.floatCount);
    const auto ints = static_cast<std::size_t>(call.intCount);
    m_set = true;
    m_floatCount = static_cast<std::uint32_t>(floats);
    m_intCount = static_cast<std::uint32_t>(ints);
    std::uint32_t* into = m_numbers;
    if (floats + ints > kInlineNumbers) {
        m_moreNumbers.resize(floats + ints);
        into = m_moreNumbers.data();
    }
    // The argument pointers are null by default, and memcpy may not be given a null pointer even
    // for zero bytes.
    if (floats > 0) std::memcpy(into, call.floats, sizeof(float) * floats);
    if (ints > 0) std::memcpy(into + floats, call.ints, sizeof(int) * ints);
    m_kind = call.kind;
    m_transpose = call.transpose;
    m_count = call.count;
    m_texture = call.texture;
}

recorder::UniformCall AcceptedValue::unpack(const std::string& name) const
{
    recorder::UniformCall call;
    call.name = name;
    call.kind = m_kind;
    // This must be the same test as in assign: m_moreNumbers can still hold an earlier, longer
    // value after a short one was stored in place.
    const std::uint32_t* numbers =
        m_floatCount + m_intCount > kInlineNumbers ? m_moreNumbers.data() : m_numbers;
    call.floats.resize(m_floatCount);
    if (m_floatCount > 0) std::memcpy(call.floats.data(), numbers, sizeof(float) * m_floatCount);
    call.ints.resize(m_intCount);
    if (m_intCount > 0) std::memcpy(call.ints.data(), numbers + m_floatCount, sizeof(int) * m_intCount);
    call.texture = m_texture;
    call.transpose = m_transpose;
    call.count = m_count;
    return call;
}

// Only reserves the space; the caller writes the bytes afterwards at the returned position.
// Released bytes do not count against the capacity, so the buffer grows only when the live bytes
// and the new ones do not fit together.
std::uint64_t ByteQueue::append(std::size_t size)
{
    if (m_back - m_front + size > m_buffer.size()) grow(size);
    const std::uint64_t position = m_back;
    m_back += size;
    return position;
}

// Splits the copy where the buffer ends: 10 bytes at offset 65,530 of a 65,536-byte buffer become
// 6 at the end and 4 at offset 0.
void ByteQueue::writeRuns(std::uint64_t position, const void* bytes, std::size_t size)
{
    const auto* from = static_cast<const unsigned char*>(bytes);
    forEachRun(position, size, [&](std::size_t at, std::size_t done, std::size_t length) {
        std::memcpy(m_buffer.data() + at, from + done, length);
    });
}

// The range must lie between front and back, since released bytes may have been overwritten. A
// size of zero copies nothing.
void ByteQueue::read(std::uint64_t position, void* into, std::size_t size) const
{
    auto* to = static_cast<unsigned char*>(into);
    forEachRun(position, size, [&](std::size_t at, std::size_t done, std::size_t length) {
        std::memcpy(to + done, m_buffer.data() + at, length);
    });
}

// Doubles from at least 65,536 bytes until the live bytes and the new ones fit: 65,000 in use plus
// 1,000 more gives 131,072. The size stays a power of two, which the offset masks depend on.
void ByteQueue::grow(std::size_t atLeast)
{
    const std::uint64_t used = m_back - m_front;
    std::size_t size = std::max<std::size_t>(m_buffer.size(), std::size_t(1) << 16);
    while (size < used + atLeast)
        size *= 2;
    std::vector<unsigned char> bigger(size);
    // Positions keep their meaning: each live byte moves to its position in the larger buffer.
    for (std::uint64_t position = m_front; position < m_back;) {
        const std::size_t from = static_cast<std::size_t>(position & (m_buffer.size() - 1));
        const std::size_t to = static_cast<std::size_t>(position & (size - 1));
        // A chunk stops at the end of the live bytes, of the old buffer or of the new one,
        // whichever comes first. Position 70,000, for example, moves from offset 4,464 of 65,536
        // to offset 70,000 of 131,072.
        const std::size_t chunk = std::min<std::size_t>(
            {static_cast<std::size_t>(m_back - position), m_buffer.size() - from, size - to});
        std::memcpy(bigger.data() + to, m_buffer.data() + from, chunk);
        position += chunk;
    }
    m_buffer.swap(bigger);
}

// Starts a row without detail and advances the numbering, so the new call's number is m_next - 1.
// The reference holds until the next append, which may move or reuse rows.
CallLog::Call& CallLog::append(const char* op, THandle handle, int status)
{
    if (m_calls.size() == recorder::kCallLogCapacity) {
        m_calls.popFront();
        // Bytes are queued in row order, so whatever lies before the new oldest row belonged to
        // dropped rows.
        m_bytes.releaseBefore(m_calls.empty() ? m_bytes.back() : m_calls.front().bytes);
    }
    Call& call = m_calls.pushBack();
    ++m_next;
    call.op = op;
    call.handle = handle;
    call.status = status;
    call.detail = Detail::None;
    call.textLength = 0;
    // Set even for a call that stores no bytes, because this row may become the oldest, and its
    // position then decides what is released.
    call.bytes = m_bytes.back();
    return call;
}

void CallLog::add(const char* op, THandle handle, std::string_view detail, int status)
{
    Call& call = append(op, handle, status);
    if (detail.empty()) return;
    call.detail = Detail::Text;
    call.textLength = static_cast<std::uint32_t>(detail.size());
    call.bytes = m_bytes.append(detail.size());
    m_bytes.write(call.bytes, detail.data(), detail.size());
}

// Stores name, floats and ints back to back. A 3-byte name with 4 floats and 1 int takes 23 bytes,
// with the floats at offset 3 and the int at offset 19; the numbers may thus be unaligned and are
// only read by copying.
std::uint64_t CallLog::addUniform(const char* op, THandle handle, const UniformArguments& arguments,
                                  int status)
{
    Call& call = append(op, handle, status);
    const std::size_t floatBytes = 4 * static_cast<std::size_t>(arguments.floatCount);
    const std::size_t intBytes = 4 * static_cast<std::size_t>(arguments.intCount);
    call.detail = Detail::Uniform;
    call.kind = arguments.kind;
    // Keeps a null name distinct from an empty one, as both have length 0.
    call.hasName = arguments.name != nullptr;
    call.transpose = arguments.transpose;
    call.textLength = static_cast<std::uint32_t>(arguments.nameLength);
    call.floatCount = static_cast<std::uint32_t>(arguments.floatCount);
    call.intCount = static_cast<std::uint32_t>(arguments.intCount);
    call.count = arguments.count;
    call.texture = arguments.texture;
    const std::size_t nameBytes = arguments.nameLength;
    const std::uint64_t position = m_bytes.append(nameBytes + floatBytes + intBytes);
    call.bytes = position;
    m_bytes.write(position, arguments.name, nameBytes);
    m_bytes.write(position + nameBytes, arguments.floats, floatBytes);
    m_bytes.write(position + nameBytes + floatBytes, arguments.ints, intBytes);
    return m_next - 1;
}

// With m_next at 10 and 4 rows kept, the oldest is number 6, so number 8 is row 2. Dropped,
// cleared and future numbers give null.
const CallLog::Call* CallLog::find(std::uint64_t number) const
{
    // Calls are numbered without gaps, so the position is a subtraction.
    const std::uint64_t oldest = m_next - m_calls.size();
    if (number < oldest || number >= m_next) return nullptr;
    return &m_calls[static_cast<std::size_t>(number - oldest)];
}

recorder::UniformCall CallLog::unpack(const Call& row) const
{
    recorder::UniformCall call;
    if (row.hasName) call.name = text(row);
    call.kind = row.kind;
    call.floats.resize(row.floatCount);
    call.ints.resize(row.intCount);
    const std::uint64_t numbers = row.bytes + row.textLength;
    m_bytes.read(numbers, call.floats.data(), 4 * std::size_t(row.floatCount));
    m_bytes.read(numbers + 4 * std::uint64_t(row.floatCount), call.ints.data(),
                 4 * std::size_t(row.intCount));
    call.texture = row.texture;
    call.transpose = row.transpose;
    call.count = row.count;
    call.status = row.status;
    return call;
}

std::string CallLog::text(const Call& call) const
{
    std::string text(call.textLength, '\0');
    m_bytes.read(call.bytes, text.data(), text.size());
    return text;
}

// Numbers are shared by all kinds of calls, so the row's kind is checked before its uniform
// fields, which other calls leave unset, are read.
std::optional<recorder::UniformCall> CallLog::uniformCall(std::uint64_t number) const
{
    const Call* call = find(number);
    if (!call || call->detail != Detail::Uniform) return std::nullopt;
    return unpack(*call);
}

std::vector<recorder::CallEntry> CallLog::since(std::uint64_t mark) const
{
    std::vector<recorder::CallEntry> entries;
    const std::uint64_t oldest = m_next - m_calls.size();
    if (mark >= m_next) return entries;
    // A mark older than the log starts at the oldest kept row, so a caller can get fewer calls
    // than were made since the mark.
    const std::size_t from = mark <= oldest ? 0 : static_cast<std::size_t>(mark - oldest);
    entries.reserve(m_calls.size() - from);
    for (std::size_t i = from; i < m_calls.size(); ++i) {
        const Call& call = m_calls[i];
        recorder::CallEntry& entry = entries.emplace_back();
        entry.op = call.op;
        entry.handle = call.handle;
        entry.status = call.status;
        entry.sequence = oldest + i;
        switch (call.detail) {
        case Detail::None:
            break;
        case Detail::Text:
            entry.detail = text(call);
            break;
        case Detail::Uniform:
            entry.detail = uniformCallDetail(unpack(call), call.hasName);
            break;
        }
        // Gives lines such as "destroy texture:3 -> 0", with the detail, if there is one, before
        // the arrow.
        entry.line = entry.op + " " + handleText(call.handle);
        if (!entry.detail.empty()) entry.line += " " + entry.detail;
        entry.line += " -> " + std::to_string(call.status);
    }
    return entries;
}

// Leaves m_next alone: numbers handed out earlier then find nothing instead of matching a later
// call.
void CallLog::clear()
{
    m_calls.clear();
    m_bytes.releaseBefore(m_bytes.back());
}

// Rebuilds the table from scratch. Five declarations need at least 10 slots and get 16; with half
// or more left empty, every probe comes to an end.
void UniformIndex::build(const std::vector<recorder::UniformDeclaration>& declarations)
{
    std::size_t size = 8;
    while (size < declarations.size() * 2)
        size *= 2;
    m_slots.assign(size, Slot{});
    m_names.clear();
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        const std::string& name = declarations[i].name;
        const std::size_t hash = std::hash<std::string_view>()(name);
        std::size_t slot = hash & mask;
        // Linear probing: a taken slot sends the name to the next one. Of two declarations with
        // the same name the first lies earlier on the path, so find returns that one.
        while (m_slots[slot].index != -1)
            slot = (slot + 1) & mask;
        // Widening the hash to 64 bits keeps the shift defined where size_t has 32 bits; the tag
        // is then 0 and the length and name decide.
        m_slots[slot] = {static_cast<std::uint32_t>(std::uint64_t(hash) >> 32),
                         static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(m_names.size()),
                         static_cast<int>(i)};
        m_names += name;
    }
}

void UniformIndex::clear()
{
    m_slots.clear();
    m_names.clear();
}

int UniformIndex::find(std::string_view name) const
{
    // Without slots the mask below would wrap to all ones and index outside the table.
    if (m_slots.empty()) return -1;
    const std::size_t hash = std::hash<std::string_view>()(name);
    const auto tag = static_cast<std::uint32_t>(std::uint64_t(hash) >> 32);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = m_slots[slot];
        if (entry.index == -1) return -1;
        // Tag and length rule out most other names before the name bytes are touched.
        if (entry.tag == tag && entry.length == name.size() &&
            std::memcmp(m_names.data() + entry.offset, name.data(), name.size()) == 0)
            return entry.index;
    }
}

} // namespace lum::detail
