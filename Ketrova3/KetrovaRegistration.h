#pragma once
// The registration entries of the library (application identifier and the three classes) written into
// or removed from a store shaped like the classes root.

#include <string>

#include "Ketrova3/RegistryFile.h"

class KetrovaRegistration {
public:
    // Writes every entry; libraryPath is the library file named by InprocServer32.
    static bool registerServer(RegistryFile& store, const std::string& libraryPath);
    // Removes every key registerServer writes, and the interface and type-library keys of older
    // builds; other keys of the store stay.
    static void unregisterServer(RegistryFile& store);
};
