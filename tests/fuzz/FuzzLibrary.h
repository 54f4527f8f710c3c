#pragma once
// What the fuzz targets share: a check that stops the run, and objects of the decoding library
// created through its own exported factory, as a caller without the component service does.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "Ketrova3/Ketrova3.h"

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// One object per interface for the whole run.
template <class Interface>
Interface* libraryObject(const char* progId, const IID& iid)
{
    static Interface* object = [&] {
        void* p = nullptr;
        require(KetrovaCreateInstance(progId, nullptr, iid, &p) == S_OK);
        return static_cast<Interface*>(p);
    }();
    return object;
}

// A temporary folder of this process: runs of a target side by side must not share their files.
inline std::filesystem::path processFolder(const std::string& prefix)
{
    auto d = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(d);
    return d;
}
