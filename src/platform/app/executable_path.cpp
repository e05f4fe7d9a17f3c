/*
 * Resolves the Linux link /proc/self/exe with the non-throwing overload, so failure yields an
 * empty string.
 */
#include "platform/app/executable_path.h"

#include <filesystem>
#include <system_error>

namespace fps {

std::string ExecutablePath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace fps
