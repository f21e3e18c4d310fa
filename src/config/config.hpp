#pragma once
// The kiv configuration: one TOML file over built-in defaults, read afresh on every call of q and
// never written. Only `vault` changes what q does; the other fields are carried as read.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "src/errors/app_error.hpp"

namespace kiv {

struct Config {
  std::string vault;  // a path, bytes as given
  std::string active_profile = "default";
  std::optional<std::string> editor;
  std::map<std::string, std::string> extract;  // command lines with {in} and {out}
  std::map<std::string, std::string> space;    // name to path
  std::string config_path;                     // the file read, or that would have been read

  // The defaults, from HOME and XDG_DATA_HOME as they are now.
  static Config defaults();
};

// The home directory: HOME unchanged (even empty), "/" when it is not set.
std::string home_directory();
// `base` joined with `tail`: a "/" between them unless `base` is empty or ends in one; a `tail`
// that begins with "/" replaces `base`.
std::string join_path(std::string_view base, std::string_view tail);
// "~/rest" becomes the home directory joined with "rest"; every other text stays as written.
std::string expand_home(std::string_view text);

// Reads the file at `path`, used unchanged; a file that does not exist gives the defaults.
std::expected<Config, AppError> load_config_file(const std::string& path);
// The file that KIV_CONFIG names (even empty), else ~/.kiv/config.toml.
std::expected<Config, AppError> load_config();

}  // namespace kiv
