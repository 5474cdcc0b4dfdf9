/*
 * Implements the debug variables: named values that can be set from text, printed back as text and
 * read directly by the program. Each typed constructor puts the default in place first and only
 * then enters the shared DVarRegistry, and each typed destructor leaves it before the value goes
 * away. Bool, int, double and tristate values are loaded and stored whole, while strings and
 * arrays are guarded by a mutex. Setting from text parses first and stores last, so refused text
 * leaves the old value standing.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarRegistry.h"
#include "debugvars/DVarText.h"

#include <algorithm>
#include <cstdio>

namespace Ulvo::LumoraShaderInterface {

using DVarText::copyToBuffer;

DVar::DVar(char const* name) : m_name(name != nullptr ? name : "") {}

DVar::~DVar()
{
    // For the types below this is a second call, since their own destructors have already left; it
    // covers a derived type that does not do so.
    leaveRegistry();
}

bool DVar::useOverrideInitialValue()
{
    return DVarRegistry::instance().registerDVar(this, true);
}

void DVar::enterRegistry()
{
    DVarRegistry::instance().registerDVar(this, false);
}

void DVar::leaveRegistry()
{
    DVarRegistry::instance().unregisterDVar(this);
}

void DVar::set(char const* name, char const* value)
{
    setDVarsByNameAndStoreOverride(name, value);
}

// --- DVarBool

DVarBool::DVarBool(char const* name, bool defaultValue) : DVar(name), m_value(defaultValue)
{
    // Done here and not in the DVar constructor: only now does m_value exist and does a virtual
    // call reach this type's own set. The other types register in their own constructors for the
    // same reason.
    useOverrideInitialValue();
}

DVarBool::~DVarBool()
{
    // Must happen before the base destructor runs: by then m_value is gone and virtual calls no
    // longer reach this type's set and get.
    leaveRegistry();
}

bool DVarBool::set(char const* text)
{
    if (text == nullptr) return false;
    DVarText::BoolWord const word = DVarText::parseBoolWord(text);
    if (word == DVarText::BoolWord::Neither) return false;
    m_value.store(word == DVarText::BoolWord::True);
    return true;
}

void DVarBool::get(char* buffer, int size) const
{
    copyToBuffer(m_value.load() ? "true" : "false", buffer, size);
}

char const* DVarBool::type_hint() const
{
    return "bool";
}

// --- DVarInt

DVarInt::DVarInt(char const* name, int defaultValue) : DVar(name), m_value(defaultValue)
{
    useOverrideInitialValue();
}

DVarInt::~DVarInt()
{
    leaveRegistry();
}

bool DVarInt::set(char const* text)
{
    int value = 0;
    if (text == nullptr || !DVarText::parseLeadingInt(text, value)) return false;
    m_value.store(value);
    return true;
}

void DVarInt::get(char* buffer, int size) const
{
    copyToBuffer(std::to_string(m_value.load()), buffer, size);
}

char const* DVarInt::type_hint() const
{
    return "int";
}

// --- DVarDouble

DVarDouble::DVarDouble(char const* name, double defaultValue) : DVar(name), m_value(defaultValue)
{
    useOverrideInitialValue();
}

DVarDouble::~DVarDouble()
{
    leaveRegistry();
}

bool DVarDouble::set(char const* text)
{
    double value = 0.0;
    if (text == nullptr || !DVarText::parseDouble(text, value)) return false;
    m_value.store(value);
    return true;
}

void DVarDouble::get(char* buffer, int size) const
{
    copyToBuffer(DVarText::formatDouble(m_value.load()), buffer, size);
}

char const* DVarDouble::type_hint() const
{
    return "double";
}

// --- DVarTristate

DVarTristate::DVarTristate(char const* name, states defaultValue) : DVar(name), m_value(defaultValue)
{
    useOverrideInitialValue();
}

DVarTristate::~DVarTristate()
{
    leaveRegistry();
}

bool DVarTristate::set(char const* text)
{
    if (text == nullptr) return false;
    switch (DVarText::parseTristateWord(text)) {
    case DVarText::TristateWord::On:
        m_value.store(on);
        return true;
    case DVarText::TristateWord::Off:
        m_value.store(off);
        return true;
    case DVarText::TristateWord::Unchanged:
        m_value.store(unchanged);
        return true;
    case DVarText::TristateWord::Neither:
        break;
    }
    return false;
}

void DVarTristate::get(char* buffer, int size) const
{
    states const state = m_value.load();
    // Only off and on are tested, so every other state prints as "unchanged".
    copyToBuffer(state == off ? "off" : state == on ? "on" : "unchanged", buffer, size);
}

char const* DVarTristate::type_hint() const
{
    return "tristate";
}

// --- DVarString

DVarString::DVarString(char const* name, char const* defaultText) : DVar(name)
{
    // The default goes in before registration, so it cannot overwrite a value that registration
    // sets.
    if (defaultText != nullptr) set(defaultText);
    useOverrideInitialValue();
}

DVarString::~DVarString()
{
    leaveRegistry();
}

bool DVarString::set(char const* text)
{
    if (text == nullptr) return false;
    std::string narrow(text);
    std::wstring wide;
    wide.reserve(narrow.size());
    // Bytes are widened one by one, not decoded. The step through unsigned char keeps byte 0xE9 as
    // 0x00E9; a signed char would be sign-extended to a huge value.
    for (char c : narrow)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    // Both forms are built before the lock is taken and swapped in together, so readers wait only
    // for two moves and never see a narrow text with another text's wide form.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = std::move(narrow);
    m_wideText = std::move(wide);
    return true;
}

void DVarString::get(char* buffer, int size) const
{
    copyToBuffer(**this, buffer, size);
}

char const* DVarString::type_hint() const
{
    return "string";
}

std::string DVarString::operator*() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

std::string DVarString::value(char const* defaultText) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty text counts as unset and yields the caller's default; a null default yields an
    // empty string.
    if (m_text.empty()) return defaultText != nullptr ? defaultText : "";
    return m_text;
}

std::wstring DVarString::wvalue(wchar_t const* defaultText) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_wideText.empty()) return defaultText != nullptr ? defaultText : L"";
    return m_wideText;
}

// --- DVarDoubleArray

DVarDoubleArray::Element::operator double() const
{
    std::lock_guard<std::mutex> lock(m_array.m_mutex);
    return m_array.m_values[static_cast<size_t>(m_index)];
}

DVarDoubleArray::Element& DVarDoubleArray::Element::operator=(double value)
{
    // Each element access locks on its own, so a read followed by a write is two steps and another
    // thread may change the element in between.
    std::lock_guard<std::mutex> lock(m_array.m_mutex);
    m_array.m_values[static_cast<size_t>(m_index)] = value;
    return *this;
}

// A count below 1 is raised to 1, so minv and maxv have an element to point at. m_values is sized
// from m_count, which therefore has to be declared before it.
DVarDoubleArray::DVarDoubleArray(char const* name, int count, double fillValue)
    : DVar(name), m_count(std::max(count, 1)), m_values(static_cast<size_t>(m_count), fillValue)
{
    std::snprintf(m_typeHint, sizeof m_typeHint, "double[%d]", m_count);
    enterRegistry();
}

DVarDoubleArray::DVarDoubleArray(char const* name, int count, double const* values)
    : DVar(name), m_count(std::max(count, 1)), m_values(static_cast<size_t>(m_count), 0.0)
{
    // Tests the caller's count, not the raised one: for a count of 0 nothing is read from values
    // and the single element stays 0.0.
    if (values != nullptr && count >= 1) std::copy(values, values + count, m_values.begin());
    std::snprintf(m_typeHint, sizeof m_typeHint, "double[%d]", m_count);
    enterRegistry();
}

DVarDoubleArray::~DVarDoubleArray()
{
    leaveRegistry();
}

bool DVarDoubleArray::set(char const* text)
{
    std::vector<double> parsed;
    if (text == nullptr || !DVarText::parseDoubleList(text, m_count, parsed)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values = std::move(parsed);
    return true;
}

void DVarDoubleArray::get(char* buffer, int size) const
{
    std::string text;
    // Works on the copy that values() takes under the lock, so the formatting itself holds no lock
    // and the elements all come from one moment.
    for (double element : values()) {
        if (!text.empty()) text += ';';
        text += DVarText::formatDouble(element);
    }
    copyToBuffer(text, buffer, size);
}

char const* DVarDoubleArray::type_hint() const
{
    return m_typeHint;
}

double DVarDoubleArray::operator[](int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values[static_cast<size_t>(index)];
}

double DVarDoubleArray::minv() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return *std::min_element(m_values.begin(), m_values.end());
}

double DVarDoubleArray::maxv() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return *std::max_element(m_values.begin(), m_values.end());
}

std::vector<double> DVarDoubleArray::values() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

} // namespace Ulvo::LumoraShaderInterface
