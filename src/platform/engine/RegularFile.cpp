// Whole-file reads with POSIX calls. Depends on: RegularFile.h.
#include "platform/engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bw {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// Closes the descriptor however the read ends.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  Fd f{-1};
  do {
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw FileReadError("not found");
    throw FileReadError(std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(f.fd, &info) != 0) throw FileReadError(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw FileReadError(KindOf(info.st_mode));
  if (static_cast<unsigned long long>(info.st_size) > maxBytes)
    throw FileReadError("larger than " + std::to_string(maxBytes) + " bytes");
  // A regular file ignores O_NONBLOCK; read until the end in case it grew since fstat.
  std::string out;
  out.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  for (;;) {
    if (have == out.size()) {
      if (out.size() >= maxBytes) {
        char probe;
        const ssize_t more = ::read(f.fd, &probe, 1);
        if (more > 0) throw FileReadError("larger than " + std::to_string(maxBytes) + " bytes");
        if (more < 0 && errno == EINTR) continue;
        if (more < 0) throw FileReadError(std::strerror(errno));
        break;
      }
      out.resize(std::min(maxBytes, out.size() + 4096));
    }
    const ssize_t n = ::read(f.fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileReadError(std::strerror(errno));
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out.resize(have);
  return out;
}

}  // namespace bw
