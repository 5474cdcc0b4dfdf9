#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"

#include <memory>

namespace ulsi_test {

// Interfaces end through destroy; their destructors are not public.
struct DestroyInterface {
    void operator()(Ulvo::LumoraShaderInterface::AShader* shader) const { shader->destroy(); }
};
template <typename T> using Owned = std::unique_ptr<T, DestroyInterface>;

// An interface built on the stack, as the accessor tables do.
template <typename T> struct Stackable : T {
    ~Stackable() override = default;
};

} // namespace ulsi_test
