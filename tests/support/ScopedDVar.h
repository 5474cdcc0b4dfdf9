#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"

#include <string>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

// A debug variable at the given text for one scope; its earlier text comes back afterwards.
class ScopedDVar {
public:
    ScopedDVar(ulsi::DVar& variable, const char* text) : m_variable(variable)
    {
        char previous[64];
        variable.get(previous, sizeof(previous));
        m_previous = previous;
        variable.set(text);
    }
    ~ScopedDVar() { m_variable.set(m_previous.c_str()); }
    ScopedDVar(const ScopedDVar&) = delete;
    ScopedDVar& operator=(const ScopedDVar&) = delete;

private:
    ulsi::DVar& m_variable;
    std::string m_previous;
};

} // namespace ulsi_test
