#include <UlvoLumoraShaderInterface/Parameter.h>
#include <UlvoLumoraShaderInterface/UnicodeString.h>

#include <cstdio>

int main()
{
    using Ulvo::LumoraShaderInterface::Parameter;
    using Ulvo::LumoraShaderInterface::UnicodeString;
    UnicodeString name(L"consumer");
    UnicodeString copy(name);
    if (copy != name || copy.length() != 8) {
        std::puts("installed package misbehaves");
        return 1;
    }
    // A host makes parameters of the renderer's value types to read and write an interface's by name; their
    // instantiations must be exported with the library's.
    Parameter<lum::Mat3f> matrix;
    matrix.value()[2] = 5.0f;
    Parameter<lum::Mat3f> target;
    Parameter<lum::Vec3f> colour;
    if (!target.set(&matrix) || target.value()[2] != 5.0f || target.set(&colour)) {
        std::puts("installed package's parameters misbehave");
        return 1;
    }
    std::puts("installed package works");
    return 0;
}
