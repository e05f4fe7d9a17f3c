#include "platform/core/file_bytes.h"

#include <cstdio>

namespace fps {

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    std::setvbuf(in, nullptr, _IONBF, 0);  // read straight into the chunk
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.append(chunk, got);
    const bool whole = !std::ferror(in);
    std::fclose(in);
    if (!whole) bytes.clear();
    return whole;
}

}  // namespace fps
