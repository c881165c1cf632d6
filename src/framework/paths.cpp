#include "framework/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#ifndef VEXOR_DEFAULT_DATA_DIR
#define VEXOR_DEFAULT_DATA_DIR "data"
#endif

namespace vexor {

namespace {

bool IsSafeTempFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

Text DataDirectory() {
  const char* env = std::getenv("VEXOR_DATA_DIR");
  if (env && *env) return Text(env);
  return Text(VEXOR_DEFAULT_DATA_DIR);
}

Text DataPath(std::string_view relative) {
  std::string dir = DataDirectory().str();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  dir += relative;
  return Text(std::move(dir));
}

Text PrivateTempDirectory(Text* error) {
  static std::mutex mutex;
  static std::string cached;
  static std::string cached_base;
  std::lock_guard lock(mutex);
  std::string base = TempBase();
  if (!cached.empty() && cached_base == base && IsSafeTempFolder(cached)) return Text(cached);
  cached.clear();
  cached_base = base;
  std::string folder = base + "/vexor-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
    if (IsSafeTempFolder(folder)) {
      cached = folder;
      return Text(cached);
    }
  }
  // The usual folder is missing and cannot be made, or belongs to someone else: make a fresh one.
  std::string pattern = folder + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    if (error) *error = Text("cannot create a private temporary folder in " + base + ": " + std::strerror(errno));
    return Text();
  }
  cached = buffer.data();
  return Text(cached);
}

Text MakeUniqueTempFile(std::string_view stem, std::string_view suffix) {
  Text folder = PrivateTempDirectory();
  if (folder.IsEmpty()) return Text();
  std::string safe_suffix = suffix.empty() ? std::string() : SafeFileNamePart(suffix).str();
  if (!safe_suffix.empty() && safe_suffix.front() != '.' && suffix.front() == '.') safe_suffix.front() = '.';
  std::string pattern = folder.str() + "/" + SafeFileNamePart(stem).str() + "-XXXXXX" + safe_suffix;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemps(buffer.data(), static_cast<int>(safe_suffix.size()));
  if (fd < 0) return Text();
  close(fd);
  return Text(buffer.data());
}

Text SafeFileNamePart(std::string_view name) {
  std::string out;
  for (char ch : name.substr(0, 128)) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.';
    out += ok ? ch : '_';
  }
  if (out.empty()) out = "_";
  if (out.front() == '.') out.front() = '_';
  return Text(std::move(out));
}

}  // namespace vexor
