#include <UlvoLumoraShaderInterface/UnicodeString.h>

#include <cstdio>

int main()
{
    using Ulvo::LumoraShaderInterface::UnicodeString;
    UnicodeString name(L"consumer");
    UnicodeString copy(name);
    if (copy != name || copy.length() != 8) {
        std::puts("installed package misbehaves");
        return 1;
    }
    std::puts("installed package works");
    return 0;
}
