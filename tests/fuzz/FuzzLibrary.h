#pragma once
// What the fuzz targets share: a check that stops the run, and objects of the decoding library
// created through its own exported factory, as a caller without the component service does.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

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

// A written navigation file keeps its columns: no line beyond 80 characters, no number printed as
// "nan" or "inf" (which no reader takes for a number).
inline void requireNavigationColumns(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        require(end - start <= 80);
        start = end + 1;
    }
    for (const char* bad : {"nan", "NAN", "inf", "INF"})
        require(text.find(bad) == std::string_view::npos);
}
