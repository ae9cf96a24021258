// AppendOnlyFile: a log file that only ever grows by whole lines. Each line goes out in one
// write(2) on an O_APPEND descriptor and is fdatasync'd before the call returns, so a crash
// loses at most the line being written and never damages the lines before it. A file whose
// last line was cut off (by a crash, or a full disk) gets a newline in front of the next line,
// so new lines always start fresh. POSIX only; depends on AnalyticsError.h.
#pragma once

#include <filesystem>
#include <string_view>

namespace bw::analytics {

class AppendOnlyFile {
 public:
  // Creates missing parent folders and the file. Throws AnalyticsError when either fails or
  // the path names something other than a regular file (a FIFO, a device, a folder); opening
  // never blocks.
  explicit AppendOnlyFile(const std::filesystem::path& path);
  ~AppendOnlyFile();
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

  // Appends the line and a newline, and flushes them to the disk. The line must not contain a
  // newline itself. Throws AnalyticsError when the write or the flush fails.
  void AppendLine(std::string_view line);
  const std::filesystem::path& Path() const { return path_; }

 private:
  bool EndsMidLine() const;

  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace bw::analytics
