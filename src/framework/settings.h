#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

// A settings file in memory: "Key = value" lines (docs/formats/settings.md). Every line read is kept, so
// writing the file back changes only the values that were set and loses no comment or unknown line.
class SettingsStore {
 public:
  // Replaces the content with `content`; bad lines are described in `errors` as
  // "<source>:<line>: <reason>", kept as they are and otherwise ignored.
  void Parse(std::string_view content, std::string_view source, std::vector<Text>* errors);
  // Parse of a file. A missing file is an empty store (true); an unreadable one gives false and an error.
  bool LoadFile(const Text& path, std::vector<Text>* errors);

  std::optional<Text> Get(std::string_view key) const;
  // Sets a value (replacing the key's line, or adding a line at the end).
  void Set(std::string_view key, std::string_view value);
  bool Remove(std::string_view key);
  std::size_t Size() const;

  // The file text: the lines read, with values set since, and the new keys at the end.
  std::string Serialize() const;
  // Writes Serialize() atomically: a temporary file in the same folder, then rename. The folder is
  // created (mode 0700) when missing. False, with a message in `error`, on failure; the old file is then
  // untouched.
  bool StoreFile(const Text& path, Text* error) const;

 private:
  struct Line {
    std::string raw;   // the line as read (or as built for a set value)
    std::string key;   // empty for comments, blank and bad lines
    std::string value;
  };
  std::vector<Line> lines_;
  bool byte_order_mark_ = false;  // the file began with one; it is written back
};

// Longest key and value a settings file accepts (longer lines are reported as bad).
inline constexpr std::size_t kMaxSettingKeyLength = 256;
inline constexpr std::size_t kMaxSettingValueLength = 8192;

// The user settings file: the file set by SetSettingsFile, else $VEXOR_SETTINGS, else
// $XDG_CONFIG_HOME/vexor/settings.ini, else $HOME/.config/vexor/settings.ini.
Text SettingsFilePath();
// Sets the settings file for this run (empty text: back to the usual search) and reloads the settings.
void SetSettingsFile(const Text& path);
// Forgets the values in memory; the files are read again on next use.
void ReloadSettings();
// Problems found in the settings files (defaults and user file) since they were last read.
std::vector<Text> SettingsErrors();

// The value of a setting as text: the user file's value, else the one in data/settings-defaults.ini, else
// nothing.
std::optional<Text> FindSetting(std::string_view key);

// A setting as text, `default_value` when no file gives it.
Text GetConfigString(std::string_view key, std::string_view default_value = {});

// A setting as a number: the value read in the C locale ("true"/"yes"/"on" are 1, "false"/"no"/"off"
// are 0); `default_value` when no file gives it or its value is not a number (the value is then also
// reported in the trace). A whole-number type gets the value truncated and clipped to its range.
double GetConfigReal(std::string_view key, double default_value);
inline double GetConfigData(std::string_view key, double default_value) {
  return GetConfigReal(key, default_value);
}
template <std::integral T>
T GetConfigData(std::string_view key, T default_value) {
  double v = GetConfigReal(key, static_cast<double>(default_value));
  if constexpr (std::same_as<T, bool>) {
    return v != 0.0;
  } else {
    // Clipped to the type's range: a value too large for the type gives its limit.
    if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }
}

// Sets a setting in memory and, when `store` is true, writes the user settings file at once (atomically).
// False when the file could not be written (the value stays set in memory; the error is traced).
bool SetConfigString(std::string_view key, std::string_view value, bool store = true);
bool SetConfigReal(std::string_view key, double value, bool store = true);
inline bool SetConfigData(std::string_view key, double value, bool store = true) {
  return SetConfigReal(key, value, store);
}
template <std::integral T>
bool SetConfigData(std::string_view key, T value, bool store = true) {
  if constexpr (std::same_as<T, bool>) {
    return SetConfigString(key, value ? "1" : "0", store);
  } else {
    return SetConfigString(key, std::to_string(value), store);
  }
}
// Writes the user settings file now.
bool StoreSettings();

}  // namespace vexor
