#include "case/case_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/binary_file.h"

namespace vexor {

namespace {

std::string SystemError(const char* what, const Text& path) {
  return std::string(what) + " \"" + path.str() + "\": " + std::strerror(errno);
}

class PosixCaseFileSystem final : public CaseFileSystem {
 public:
  bool Exists(const Text& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  bool IsWritable(const Text& path) override {
    if (!Exists(path)) return true;
    return ::access(path.c_str(), W_OK) == 0;
  }

  std::optional<std::vector<std::uint8_t>> ReadFile(const Text& path, std::string& error) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = SystemError("cannot open", path);
      return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = "\"" + path.str() + "\" is not a regular file";
      ::close(fd);
      return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > BinaryFile::kMaxFileBytes) {
      error = "\"" + path.str() + "\" is too large to be a case file";
      ::close(fd);
      return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = SystemError("cannot read", path);
        ::close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      if (bytes.size() + static_cast<std::size_t>(n) > BinaryFile::kMaxFileBytes) {
        error = "\"" + path.str() + "\" is too large to be a case file";
        ::close(fd);
        return std::nullopt;
      }
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
  }

  bool WriteFile(const Text& path, const std::vector<std::uint8_t>& bytes, std::string& error) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = SystemError("cannot create", path);
      return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = SystemError("cannot write", path);
        ::close(fd);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
      error = SystemError("cannot flush", path);
      ::close(fd);
      return false;
    }
    if (::close(fd) != 0) {
      error = SystemError("cannot close", path);
      return false;
    }
    return true;
  }

  bool Rename(const Text& from, const Text& to, std::string& error) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      error = SystemError("cannot rename", from) + " to \"" + to.str() + "\"";
      return false;
    }
    return true;
  }

  bool Remove(const Text& path, std::string& error) override {
    if (::unlink(path.c_str()) != 0) {
      error = SystemError("cannot delete", path);
      return false;
    }
    return true;
  }

  std::optional<std::int64_t> FileDay(const Text& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    std::tm local{};
    time_t t = st.st_mtime;
    if (::localtime_r(&t, &local) == nullptr) return std::nullopt;
    // Days since 1970-01-01 of the local calendar date.
    std::tm midnight = local;
    midnight.tm_hour = 12;  // noon keeps daylight-saving shifts from moving the day
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    time_t utc_noon = ::timegm(&midnight);
    return static_cast<std::int64_t>(utc_noon / 86400);
  }
};

}  // namespace

CaseFileSystem& RealCaseFileSystem() {
  static PosixCaseFileSystem file_system;
  return file_system;
}

}  // namespace vexor
