#pragma once
// Compresses a written file to "<path>.gz" (gzip through zlib, which RTKLIB, teqc-era tools and the
// archives all read directly) and removes the uncompressed one.
#include <string>

namespace GzipFile {

// The compressed file's path, or an empty string (with `error` set) when it could not be written;
// the original stays then and no partial ".gz" is left behind.
std::string compress(const std::string& path, std::string& error);

}  // namespace GzipFile
