// Random IES texts through the reader and, when they give a web, the resampling and its tables. The load must
// end, stay in bounds and allocate no more than its bounds allow; a built web must hold a grid within bounds,
// a map of finite values from 0 up, and tables that never fall and end at or below 1.
#include "lights/ies/PhotometricWeb.h"
#include "lights/ies/TextReader.h"

#include "lum/types.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using namespace Ulvo::LumoraShaderInterface;

void check(bool condition)
{
    if (!condition) std::abort();
}

void checkTable(const std::vector<float>& values, std::size_t stride, std::size_t count)
{
    for (std::size_t start = 0; start < stride; ++start) {
        float previous = 0.0f;
        for (std::size_t k = 0; k < count; ++k) {
            const float value = values[k * stride + start];
            check(value >= previous && value <= 1.0f);
            previous = value;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A failed load writes its line on the standard output; libFuzzer reports on the standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PhotometricWeb web;
    web.setReader(std::make_unique<MemoryTextReader>(text));
    web.load(UnicodeString(L"fuzz.ies"));
    if (!web.rebuild(lum::invalidHandle(lum::ClassShader))) {
        check(web.fault() != IESFault::None && !web.faultMessage().empty());
        return 0;
    }

    const WebGrid& grid = web.grid();
    check(grid.vertical >= 2 && grid.horizontal >= 2 && grid.vertical <= WebGrid::kMaxSide &&
          grid.horizontal <= WebGrid::kMaxSide &&
          static_cast<long long>(grid.vertical) * grid.horizontal <= WebGrid::kMaxTexels);
    const std::size_t n = static_cast<std::size_t>(grid.vertical);
    const std::size_t m = static_cast<std::size_t>(grid.horizontal);
    check(web.map().size() == n * m && web.phiCDF().size() == n * m && web.thetaCDF().size() == n);
    for (float value : web.map())
        check(std::isfinite(value) && value >= 0.0f);
    checkTable(web.thetaCDF(), 1, n);
    checkTable(web.phiCDF(), n, m);
    return 0;
}
