// AppendOnlyFile: whole-line appends with POSIX calls. Depends on AppendOnlyFile.h.
#include "platform/analytics/AppendOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/analytics/AnalyticsError.h"

namespace bw::analytics {

namespace {
std::string Failure(const char* what, const std::filesystem::path& path, int error) {
  return std::string("analytics: cannot ") + what + " '" + path.string() + "': " + std::strerror(error);
}
}  // namespace

AppendOnlyFile::AppendOnlyFile(const std::filesystem::path& path) : path_(path) {
  if (path.empty()) throw AnalyticsError("analytics: the log file path is empty");
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) throw AnalyticsError(Failure("create the folder of", path, ec.value()));
  }
  do {
    // Read access too, so the last byte can be checked with pread; O_APPEND governs writes.
    // O_NONBLOCK: a FIFO left where the log belongs must not hold the game at its open.
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw AnalyticsError(Failure("open", path, errno));
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    ::close(fd_);
    throw AnalyticsError(Failure("examine", path, error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw AnalyticsError("analytics: '" + path.string() + "' is not a regular file");
  }
  // Writes to a regular file ignore O_NONBLOCK, but clear it so they plainly wait for the disk.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

AppendOnlyFile::~AppendOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendOnlyFile::EndsMidLine() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || info.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

void AppendOnlyFile::AppendLine(std::string_view line) {
  if (line.find('\n') != std::string_view::npos) {
    throw AnalyticsError("analytics: a log line must not contain a newline");
  }
  std::string record;
  record.reserve(line.size() + 2);
  if (EndsMidLine()) record.push_back('\n');
  record.append(line);
  record.push_back('\n');

  ssize_t written;
  do {
    written = ::write(fd_, record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) throw AnalyticsError(Failure("write to", path_, errno));
  if (static_cast<std::size_t>(written) != record.size()) {
    // Writing the rest separately could interleave with another writer; the cut line is left
    // as it is and the next line starts on a fresh one.
    throw AnalyticsError("analytics: short write to '" + path_.string() + "' (disk full?)");
  }
  if (::fdatasync(fd_) != 0) throw AnalyticsError(Failure("flush", path_, errno));
}

}  // namespace bw::analytics
