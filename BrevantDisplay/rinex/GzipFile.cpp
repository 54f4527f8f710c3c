/*
 * Streams a file through zlib at level 6 into "<path>.gz" in 256 KiB pieces, and deletes the
 * source only after the read, every write and the close have all succeeded.
 */
#include "rinex/GzipFile.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace GzipFile {

std::string compress(const std::string& path, std::string& error) {
  const std::string out = path + ".gz";
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = "cannot read " + path;
    return {};
  }
  gzFile gz = gzopen(out.c_str(), "wb6");
  if (!gz) {
    std::fclose(in);
    error = "cannot create " + out;
    return {};
  }
  gzbuffer(gz, 1 << 18);
  std::vector<char> buffer(1 << 18);
  bool ok = true;
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    ok = gzwrite(gz, buffer.data(), static_cast<unsigned>(n)) == static_cast<int>(n);
  ok = ok && !std::ferror(in);
  std::fclose(in);
  // gzclose flushes the last compressed bytes, so it can fail even when every write passed; it is
  // called first so the stream is closed either way.
  ok = gzclose(gz) == Z_OK && ok;
  std::error_code ec;
  if (!ok) {
    std::filesystem::remove(out, ec);
    error = "cannot write " + out;
    return {};
  }
  std::filesystem::remove(path, ec);
  return out;
}

}  // namespace GzipFile
