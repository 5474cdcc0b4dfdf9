// The renderer's packed call history and the declared-uniform index.
#include "CallRecords.h"

#include <cstring>
#include <functional>

#include "RendererState.h"

namespace lum::detail {

void PackedUniform::assign(const UniformArguments& call)
{
    const std::size_t length = call.nameLength;
    m_hasName = call.name != nullptr;
    m_nameLength = static_cast<std::uint32_t>(length);
    if (length <= kInlineName)
        std::memcpy(m_name, call.name ? call.name : "", length);
    else
        m_longName.assign(call.name, length);
    static_assert(sizeof(float) == sizeof(std::uint32_t) && sizeof(int) == sizeof(std::uint32_t),
                  "numbers are 32 bits");
    const auto floats = static_cast<std::size_t>(call.floatCount);
    const auto ints = static_cast<std::size_t>(call.intCount);
    m_floatCount = static_cast<std::uint32_t>(floats);
    m_intCount = static_cast<std::uint32_t>(ints);
    std::uint32_t* into = m_numbers;
    if (floats + ints > kInlineNumbers) {
        m_moreNumbers.resize(floats + ints);
        into = m_moreNumbers.data();
    }
    if (floats > 0) std::memcpy(into, call.floats, sizeof(float) * floats);
    if (ints > 0) std::memcpy(into + floats, call.ints, sizeof(int) * ints);
    m_kind = call.kind;
    m_transpose = call.transpose;
    m_count = call.count;
    m_texture = call.texture;
}

recorder::UniformCall PackedUniform::unpack(int status) const
{
    recorder::UniformCall call;
    if (m_hasName) {
        if (m_nameLength <= kInlineName)
            call.name.assign(m_name, m_nameLength);
        else
            call.name = m_longName;
    }
    call.kind = m_kind;
    const std::uint32_t* numbers = m_floatCount + m_intCount > kInlineNumbers ? m_moreNumbers.data() : m_numbers;
    call.floats.resize(m_floatCount);
    if (m_floatCount > 0) std::memcpy(call.floats.data(), numbers, sizeof(float) * m_floatCount);
    call.ints.resize(m_intCount);
    if (m_intCount > 0) std::memcpy(call.ints.data(), numbers + m_floatCount, sizeof(int) * m_intCount);
    call.texture = m_texture;
    call.transpose = m_transpose;
    call.count = m_count;
    call.status = status;
    return call;
}

CallLog::Call& CallLog::append(const char* op, THandle handle, int status)
{
    Call& call = m_calls.pushBack();
    call.sequence = m_next++;
    call.op = op;
    call.handle = handle;
    call.status = status;
    call.detail = Detail::None;
    return call;
}

void CallLog::add(const char* op, THandle handle, std::string detail, int status)
{
    Call& call = append(op, handle, status);
    // Most calls have no detail; the row's own text is then not touched at all.
    if (detail.empty()) return;
    call.detail = Detail::Owned;
    call.ownedDetail = std::move(detail);
}

std::uint64_t CallLog::addUniform(const char* op, THandle handle, const UniformArguments& arguments, int status)
{
    Call& call = append(op, handle, status);
    call.detail = Detail::Uniform;
    call.uniformCall.assign(arguments);
    return call.sequence;
}

const CallLog::Call* CallLog::find(std::uint64_t number) const
{
    // Calls are numbered without gaps, so the position is a subtraction.
    if (m_calls.empty() || number < m_calls.front().sequence || number >= m_next) return nullptr;
    return &m_calls[static_cast<std::size_t>(number - m_calls.front().sequence)];
}

std::optional<recorder::UniformCall> CallLog::uniformCall(std::uint64_t number) const
{
    const Call* call = find(number);
    if (!call || call->detail != Detail::Uniform) return std::nullopt;
    return call->uniformCall.unpack(call->status);
}

std::vector<recorder::CallEntry> CallLog::since(std::uint64_t mark) const
{
    std::vector<recorder::CallEntry> entries;
    if (m_calls.empty() || mark >= m_next) return entries;
    const std::uint64_t oldest = m_calls.front().sequence;
    const std::size_t from = mark <= oldest ? 0 : static_cast<std::size_t>(mark - oldest);
    entries.reserve(m_calls.size() - from);
    for (std::size_t i = from; i < m_calls.size(); ++i) {
        const Call& call = m_calls[i];
        recorder::CallEntry& entry = entries.emplace_back();
        entry.op = call.op;
        entry.handle = call.handle;
        entry.status = call.status;
        entry.sequence = call.sequence;
        switch (call.detail) {
        case Detail::None:
            break;
        case Detail::Owned:
            entry.detail = call.ownedDetail;
            break;
        case Detail::Uniform:
            entry.detail = uniformCallDetail(call.uniformCall.unpack(call.status), call.uniformCall.hasName());
            break;
        }
        entry.line = entry.op + " " + handleText(call.handle);
        if (!entry.detail.empty()) entry.line += " " + entry.detail;
        entry.line += " -> " + std::to_string(call.status);
    }
    return entries;
}

void CallLog::clear()
{
    m_calls.clear();
}

void UniformIndex::build(const std::vector<recorder::UniformDeclaration>& declarations)
{
    std::size_t size = 8;
    while (size < declarations.size() * 2)
        size *= 2;
    m_slots.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        std::size_t slot = std::hash<std::string_view>()(declarations[i].name) & mask;
        while (m_slots[slot] != -1)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<int>(i);
    }
}

int UniformIndex::find(const std::vector<recorder::UniformDeclaration>& declarations,
                       std::string_view name) const
{
    if (m_slots.empty()) return -1;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(name) & mask;; slot = (slot + 1) & mask) {
        const int index = m_slots[slot];
        if (index == -1) return -1;
        if (declarations[static_cast<std::size_t>(index)].name == name) return index;
    }
}

} // namespace lum::detail
