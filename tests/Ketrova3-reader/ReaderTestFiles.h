#pragma once
// Files of the reader tests: whole files read as text, and a folder of its own per test.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace readertest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        static int serial = 0;
        m_path = std::filesystem::temp_directory_path()
                 / ("ketrova_reader_" + std::to_string(std::random_device{}()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace readertest
