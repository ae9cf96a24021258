// RegularFile: reads a whole data file (a scene, a prefab, a font, a scenario) safely. The
// file is opened without blocking and refused unless it is a regular file of a sensible size,
// so a FIFO, a device or a directory left where a data file belongs gives a clear message
// instead of a hang, a read that never ends, or an empty "file".
// Depends on: the standard library and POSIX.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bw {

// Why a file could not be read; what() is the reason alone ("not found", "is a directory"),
// without the path, so callers can put it into their own messages.
struct FileReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole content of the regular file at `path` (symbolic links are followed). Throws
// FileReadError when it is missing, is not a regular file, is larger than `maxBytes`, or cannot
// be read.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace bw
