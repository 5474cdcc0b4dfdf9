#pragma once

#include "lights/ies/PhotometricWeb.h"
#include "lights/ies/TextReader.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ies_test {

// A web loaded from text in memory, not yet built.
inline std::unique_ptr<Ulvo::LumoraShaderInterface::PhotometricWeb> loadText(const std::string& text)
{
    auto web = std::make_unique<Ulvo::LumoraShaderInterface::PhotometricWeb>();
    web->setReader(std::make_unique<MemoryTextReader>(text));
    web->load(Ulvo::LumoraShaderInterface::UnicodeString(L"memory.ies"));
    return web;
}

// An IES text for a web: the candela value of vertical index v at horizontal index h is candela(v, h).
inline std::string webText(int photometricType, const std::vector<double>& verticals,
                           const std::vector<double>& horizontals, const std::function<double(int, int)>& candela)
{
    std::ostringstream text;
    text << "IESNA:LM-63-1995\n[TEST] generated\nTILT=NONE\n";
    text << "1 1000 1 " << verticals.size() << ' ' << horizontals.size() << ' ' << photometricType
         << " 2 0 0 0\n1 1 50\n";
    for (double v : verticals)
        text << v << ' ';
    text << '\n';
    for (double h : horizontals)
        text << h << ' ';
    text << '\n';
    for (std::size_t h = 0; h < horizontals.size(); ++h) {
        for (std::size_t v = 0; v < verticals.size(); ++v)
            text << candela(static_cast<int>(v), static_cast<int>(h)) << ' ';
        text << '\n';
    }
    return text.str();
}

// first, first + step, ... up to last.
inline std::vector<double> steps(double first, double last, double step)
{
    std::vector<double> values;
    for (int k = 0; first + k * step <= last + 1e-9; ++k)
        values.push_back(first + k * step);
    return values;
}

} // namespace ies_test
