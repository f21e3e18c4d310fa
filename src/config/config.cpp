#include "src/config/config.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/expected/propagate.hpp"
#include "platform/toml/date_time_marker.hpp"
#include "platform/toml/parse.hpp"
#include "platform/unicode/utf8.hpp"

namespace kiv {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// The whole file, or the operating system's error; a missing file is no text at all.
std::expected<std::optional<std::string>, AppError> read_text_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    return std::unexpected(AppError::io(vault::binstow::OsError::from_errno(errno)));
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return std::unexpected(AppError::io(vault::binstow::OsError::from_errno(error)));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!platform::unicode::is_valid_utf8(text)) return std::unexpected(AppError::invalid_utf8());
  return text;
}

const std::string* string_member(const platform::json::Value& document, std::string_view key) {
  const auto* value = document.find(key);
  return value ? value->if_string() : nullptr;
}

const platform::json::Object* table_member(const platform::json::Value& document,
                                           std::string_view key) {
  const auto* value = document.find(key);
  // A TOML date-time reaches us as a one-member object: it is not a table.
  if (!value || platform::toml::date_time_text(*value)) return nullptr;
  return value->if_object();
}

}  // namespace

std::string home_directory() {
  return environment("HOME").value_or("/");
}

std::string join_path(std::string_view base, std::string_view tail) {
  if (tail.starts_with('/') || base.empty()) return std::string(tail);
  std::string out(base);
  if (!out.ends_with('/')) out += '/';
  out += tail;
  return out;
}

std::string expand_home(std::string_view text) {
  if (text.size() >= 2 && text.starts_with("~/"))
    return join_path(home_directory(), text.substr(2));
  return std::string(text);
}

Config Config::defaults() {
  Config config;
  const std::string home = home_directory();
  const std::optional<std::string> data_home = environment("XDG_DATA_HOME");
  config.vault = (data_home && !data_home->empty()) ? join_path(*data_home, "kiv/vault")
                                                    : join_path(home, ".local/share/kiv/vault");
  config.extract.emplace("pdf", "pdftotext {in} {out}");
  config.config_path = join_path(home, ".kiv/config.toml");
  return config;
}

std::expected<Config, AppError> load_config_file(const std::string& path) {
  Config config = Config::defaults();
  config.config_path = path;
  auto text = KIV_TRY(read_text_file(path));
  if (!text) return config;

  auto document = platform::toml::parse(*text);
  if (!document) {
    return std::unexpected(AppError::substrate(
        "config.toml: " + platform::toml::display_parse_error(document.error())));
  }
  if (const auto* vault = string_member(*document, "vault")) config.vault = expand_home(*vault);
  if (const auto* profile = string_member(*document, "active_profile")) {
    config.active_profile = *profile;
  }
  if (const auto* editor = string_member(*document, "editor")) config.editor = *editor;
  if (const auto* extract = table_member(*document, "extract")) {
    config.extract.clear();  // a table replaces the defaults; entries of other types are skipped
    for (const auto& member : *extract) {
      if (const auto* command = member.value.if_string()) {
        config.extract.insert_or_assign(member.key, *command);
      }
    }
  }
  if (const auto* space = table_member(*document, "space")) {
    for (const auto& member : *space) {
      if (const auto* path = member.value.if_string()) {
        config.space.insert_or_assign(member.key, expand_home(*path));
      }
    }
  }
  return config;
}

std::expected<Config, AppError> load_config() {
  if (auto path = environment("KIV_CONFIG")) return load_config_file(*path);
  return load_config_file(Config::defaults().config_path);
}

}  // namespace kiv
