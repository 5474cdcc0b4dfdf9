#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace Ulvo::LumoraShaderInterface {

class AShader;

// Makes shader interfaces by name: the host's registrations first, then the
// built-in names. Names are case-sensitive. No lock: the host keeps calls
// from overlapping.
class ULSI_API InterfaceFactory {
public:
    using CreateFunction = AShader* (*)();
    using DestroyFunction = void (*)(AShader*);

    // The process-wide factory, built on first use and after releaseRef.
    static InterfaceFactory* getRef();
    // Deletes the process-wide factory with the host's registrations.
    static void releaseRef();

    InterfaceFactory();
    virtual ~InterfaceFactory();
    InterfaceFactory(const InterfaceFactory&) = delete;
    InterfaceFactory& operator=(const InterfaceFactory&) = delete;

    // Enters or replaces the host's record for the name. A null create
    // function registers nothing (and leaves an existing record in place).
    void registerInterface(UnicodeString name, CreateFunction create, DestroyFunction destroy,
                           UnicodeString shaderPath);

    // A new interface owned by the caller (end it with AShader::destroy), or
    // null when the name is registered nowhere or its creator yields none.
    AShader* createInterface(UnicodeString name) const;

    static InterfaceFactory* m_pRef;

private:
    void initializeDefault();

    struct Records;
    Records* m_records;
};

} // namespace Ulvo::LumoraShaderInterface
