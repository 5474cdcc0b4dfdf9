// Example host: loads the library and shows what it offers.
#include <UlvoLumoraShaderInterface/UnicodeString.h>

#include <cstdio>

int main()
{
    using Ulvo::LumoraShaderInterface::UnicodeString;
    UnicodeString name(L"UlvoLumoraShaderInterface");
    std::printf("loaded %s\n", name.c_str());
    return 0;
}
