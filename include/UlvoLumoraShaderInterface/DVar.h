#pragma once

#include "UlvoLumoraShaderInterface/Export.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// A named, typed value with process lifetime that the library reads at each use so that a behaviour can be
// forced or tuned for diagnosis. Every variable is listed in one process-wide registry, through which the
// debug console and setting by name reach it from other threads: scalar values are atomics (a read is one
// atomic load), strings and arrays are read as whole copies under the variable's own lock.
class ULSI_API DVar {
public:
    virtual ~DVar();

    // Parses the text; on success stores the value and returns true, else leaves the value unchanged and
    // returns false. A null text is refused.
    virtual bool set(char const* text) = 0;
    // Writes the value's text form, cut to fit and NUL-terminated; nothing when size is below 1.
    virtual void get(char* buffer, int size) const = 0;
    virtual char const* type_hint() const = 0;

    char const* name() const { return m_name.c_str(); }

    // Sets every registered variable of exactly this name that accepts the value, and keeps the value as the
    // override text of the name for variables of that name constructed later (double arrays excepted).
    static void set(char const* name, char const* value);

    // Once per process: starts the debug console on the port named by the environment variable portVariable
    // and applies the override file ("NAME=VALUE" lines) named by the environment variable fileVariable.
    // Later calls do nothing.
    static void startDVarSystem(char const* portVariable, char const* fileVariable);
    // The port on which the debug console listens, or 0 when it does not: the system has not started, no
    // valid port was named, or the port could not be taken (AShader::init then warns the host).
    static int consolePort();

    // The console is unauthenticated and listens on ::1 and 127.0.0.1 unless the host names other local
    // addresses here before startDVarSystem. A null or empty text keeps that family's loopback address.
    // Returns false, changing nothing, when a text is no numeric address of its family or the console has
    // already been started.
    static bool setConsoleAddresses(char const* ipv6Address, char const* ipv4Address);

    DVar(DVar const&) = delete;
    DVar& operator=(DVar const&) = delete;

protected:
    explicit DVar(char const* name);

    // Enters the registry and, in the same registry step, applies the override text pending for the name
    // through the variable's own set. Returns whether an override text was accepted. Called by the typed
    // constructors once their value holds the default, so no other thread ever sees a half-built variable.
    bool useOverrideInitialValue();
    // Enters the registry without looking at override texts.
    void enterRegistry();
    // Leaves the registry; called first by the typed destructors, before their storage goes.
    void leaveRegistry();

private:
    std::string m_name;
};

class ULSI_API DVarBool : public DVar {
public:
    DVarBool(char const* name, bool defaultValue);
    ~DVarBool() override;

    using DVar::set;
    bool set(char const* text) override;
    void get(char* buffer, int size) const override;
    char const* type_hint() const override;

    bool value() const { return m_value.load(); }
    std::atomic<bool>& operator*() { return m_value; }
    std::atomic<bool> const& operator*() const { return m_value; }

private:
    std::atomic<bool> m_value;
};

class ULSI_API DVarInt : public DVar {
public:
    DVarInt(char const* name, int defaultValue);
    ~DVarInt() override;

    using DVar::set;
    bool set(char const* text) override;
    void set(int value) { m_value.store(value); }
    void get(char* buffer, int size) const override;
    char const* type_hint() const override;

    int value() const { return m_value.load(); }
    std::atomic<std::int32_t>& operator*() { return m_value; }
    std::atomic<std::int32_t> const& operator*() const { return m_value; }

private:
    std::atomic<std::int32_t> m_value;
};

class ULSI_API DVarDouble : public DVar {
public:
    DVarDouble(char const* name, double defaultValue);
    ~DVarDouble() override;

    using DVar::set;
    bool set(char const* text) override;
    void set(double value) { m_value.store(value); }
    void get(char* buffer, int size) const override;
    char const* type_hint() const override;

    double value() const { return m_value.load(); }
    std::atomic<double>& operator*() { return m_value; }
    std::atomic<double> const& operator*() const { return m_value; }

private:
    std::atomic<double> m_value;
};

class ULSI_API DVarTristate : public DVar {
public:
    enum states : std::int32_t { off = 0, on = 1, unchanged = 2 };

    DVarTristate(char const* name, states defaultValue);
    ~DVarTristate() override;

    using DVar::set;
    bool set(char const* text) override;
    void get(char* buffer, int size) const override;
    char const* type_hint() const override;

    states value() const { return m_value.load(); }
    // The default while unchanged, else whether the state is on.
    bool value(bool defaultValue) const
    {
        states const state = m_value.load();
        return state == unchanged ? defaultValue : state == on;
    }
    bool isOn() const { return m_value.load() == on; }
    bool isOff() const { return m_value.load() == off; }
    bool isUnchanged() const { return m_value.load() == unchanged; }
    std::atomic<states>& operator*() { return m_value; }
    std::atomic<states> const& operator*() const { return m_value; }

private:
    std::atomic<states> m_value;
};

class ULSI_API DVarString : public DVar {
public:
    // A null default leaves the text empty.
    DVarString(char const* name, char const* defaultText);
    ~DVarString() override;

    using DVar::set;
    // Accepts every text; the wide copy widens each byte by itself (bytes above 127 as their unsigned value).
    bool set(char const* text) override;
    void get(char* buffer, int size) const override;
    char const* type_hint() const override;

    // Reads return copies, so a text never dangles while another thread sets the variable.
    std::string operator*() const;
    std::string value(char const* defaultText) const;
    std::wstring wvalue(wchar_t const* defaultText) const;

private:
    mutable std::mutex m_mutex;
    std::string m_text;
    std::wstring m_wideText;
};

// A fixed number of doubles. Takes no override text at construction. Elements are read and written under the
// variable's lock; values() gives all elements of one moment, never a mix of an old and a new setting.
class ULSI_API DVarDoubleArray : public DVar {
public:
    // Writes and reads one element through the variable's lock.
    class ULSI_API Element {
    public:
        operator double() const;
        Element& operator=(double value);

    private:
        friend class DVarDoubleArray;
        Element(DVarDoubleArray& array, int index) : m_array(array), m_index(index) {}
        DVarDoubleArray& m_array;
        int m_index;
    };

    // A count below 1 makes an array of one element, so minv and maxv always have an element to return.
    DVarDoubleArray(char const* name, int count, double fillValue);
    // Copies count values, or sets every element to 0 when values is null.
    DVarDoubleArray(char const* name, int count, double const* values);
    ~DVarDoubleArray() override;

    using DVar::set;
    bool set(char const* text) override;
    void get(char* buffer, int size) const override;
    char const* type_hint() const override;

    // No bound check, like the element access of an array.
    Element operator[](int index) { return Element(*this, index); }
    double operator[](int index) const;
    int size() const { return m_count; }
    double minv() const;
    double maxv() const;
    std::vector<double> values() const;

private:
    mutable std::mutex m_mutex;
    int const m_count;
    std::vector<double> m_values;
    char m_typeHint[20];
};

} // namespace Ulvo::LumoraShaderInterface
