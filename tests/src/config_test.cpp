/*
 * Checks where configuration comes from: defaults built from environment variables, a TOML file
 * laid over them, and the choice of that file by KIV_CONFIG or the home directory. Every test of
 * the fixture runs with HOME set to a fresh temporary directory and the other two variables unset,
 * so a developer's real settings cannot leak in. Tests change variables through env_, which puts
 * the old values back when the fixture is destroyed, and create files with write(). Loading
 * returns either a configuration or an error, and the last test pins the error messages word for
 * word.
 */
#include "src/config/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Sets (or unsets) environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void set(const std::string& name, std::optional<std::string> value) {
    // The old value is saved at the first change only. A test that sets HOME twice would otherwise
    // save the fixture's own value and restore that.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      // Copied into a string at once, because the pointer from getenv may become invalid when the
      // variable is set. An empty optional records that the variable did not exist, so that it is
      // later removed rather than set to "".
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run in parallel processes out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("kiv-config-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    env_.set("HOME", dir_.string());
    env_.set("XDG_DATA_HOME", std::nullopt);
    env_.set("KIV_CONFIG", std::nullopt);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream is closed at the end of its statement, so the file is complete when the
  // path is returned. Binary mode keeps bytes such as \xff as given. The directory must exist
  // already, which is why one test creates ".kiv" first.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path dir_;
  ScopedEnvironment env_;
};

TEST_F(ConfigTest, DefaultsFromTheEnvironment) {
  const std::string home = dir_.string();
  Config config = Config::defaults();
  EXPECT_EQ(config.vault, home + "/.local/share/kiv/vault");
  EXPECT_EQ(config.config_path, home + "/.kiv/config.toml");
  EXPECT_EQ(config.active_profile, "default");
  EXPECT_EQ(config.extract, (std::map<std::string, std::string>{{"pdf", "pdftotext {in} {out}"}}));

  env_.set("XDG_DATA_HOME", "");  // empty: HOME decides
  EXPECT_EQ(Config::defaults().vault, home + "/.local/share/kiv/vault");
  env_.set("XDG_DATA_HOME", "rel/data");
  EXPECT_EQ(Config::defaults().vault, "rel/data/kiv/vault");
  // An empty HOME and a missing one differ: empty gives the relative path ".kiv/config.toml",
  // missing gives "/.kiv/config.toml", as if HOME were the root.
  env_.set("HOME", "");
  EXPECT_EQ(Config::defaults().config_path, ".kiv/config.toml");
  env_.set("HOME", std::nullopt);
  EXPECT_EQ(Config::defaults().config_path, "/.kiv/config.toml");
}

TEST_F(ConfigTest, ExpandHome) {
  // The trailing slash checks the joining: "/h/" and "notes" give one slash, not two. A bare "~"
  // and "~bob" stay as they are; only a leading "~/" is expanded.
  env_.set("HOME", "/h/");
  EXPECT_EQ(expand_home("~/notes"), "/h/notes");
  EXPECT_EQ(expand_home("~"), "~");
  EXPECT_EQ(expand_home("~bob/notes"), "~bob/notes");
  EXPECT_EQ(expand_home("/abs"), "/abs");
  env_.set("HOME", std::nullopt);
  EXPECT_EQ(expand_home("~/notes"), "/notes");
}

TEST_F(ConfigTest, ReadsKnownKeysOfTheRightType) {
  const std::string path = write("c.toml",
                                 "vault = \"~/v\"\n"
                                 "active_profile = \"work\"\n"
                                 "editor = 7\n"
                                 "[extract]\n"
                                 "docx = \"pandoc {in} -o {out}\"\n"
                                 "odt = 3\n"
                                 "[space]\n"
                                 "code = \"~/src\"\n"
                                 "bad = false\n");
  auto config = load_config_file(path);
  ASSERT_TRUE(config) << config.error().message();
  EXPECT_EQ(config->vault, dir_.string() + "/v");
  EXPECT_EQ(config->active_profile, "work");
  EXPECT_EQ(config->editor, std::nullopt);
  // A table in the file replaces the default table, so the built-in "pdf" entry is gone. A wrongly
  // typed entry such as odt = 3 is dropped alone and leaves its neighbours in place.
  EXPECT_EQ(config->extract,
            (std::map<std::string, std::string>{{"docx", "pandoc {in} -o {out}"}}));
  EXPECT_EQ(config->space, (std::map<std::string, std::string>{{"code", dir_.string() + "/src"}}));
  EXPECT_EQ(config->config_path, path);
}

TEST_F(ConfigTest, WrongTypesKeepDefaults) {
  // Here the whole table has the wrong type, so the default one with "pdf" survives. Unquoted
  // dates are a TOML type of their own and do not count as strings.
  for (const char* text : {"vault = 5\nextract = \"x\"\n", "extract = 1979-05-27\n",
                           "vault = 1979-05-27T07:32:00Z\nspace = [1]\n"}) {
    SCOPED_TRACE(text);
    auto config = load_config_file(write("c.toml", text));
    EXPECT_TRUE(config);
    if (!config) continue;
    EXPECT_EQ(config->vault, Config::defaults().vault);
    EXPECT_EQ(config->extract.count("pdf"), 1u);
    EXPECT_TRUE(config->space.empty());
  }
}

TEST_F(ConfigTest, MissingFilesGiveDefaults) {
  auto missing = load_config_file((dir_ / "nothing.toml").string());
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->vault, Config::defaults().vault);
  // An empty KIV_CONFIG is taken as a path, not as unset: config_path stays "", no file is found
  // there, and the defaults apply.
  env_.set("KIV_CONFIG", "");
  auto empty_path = load_config();
  ASSERT_TRUE(empty_path);
  EXPECT_EQ(empty_path->config_path, "");
  // The config argument is used unchanged: "~/" is not expanded.
  auto tilde = load_config_file("~/config.toml");
  ASSERT_TRUE(tilde);
  EXPECT_EQ(tilde->config_path, "~/config.toml");
  auto empty_file = load_config_file(write("empty.toml", ""));
  ASSERT_TRUE(empty_file);
}

TEST_F(ConfigTest, KivConfigAndTheHomeFile) {
  fs::create_directories(dir_ / ".kiv");
  write(".kiv/config.toml", "vault = \"/from/home\"\n");
  auto home = load_config();
  ASSERT_TRUE(home);
  EXPECT_EQ(home->vault, "/from/home");
  // Both files exist now, so the result shows that KIV_CONFIG wins over the file in the home
  // directory.
  env_.set("KIV_CONFIG", write("other.toml", "vault = \"/from/env\"\n"));
  auto named = load_config();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->vault, "/from/env");
}

TEST_F(ConfigTest, Failures) {
  // The message says "config.toml" although the file read is settings.toml, so the prefix does not
  // depend on the file's name.
  auto syntax = load_config_file(write("settings.toml", "vault = \n"));
  ASSERT_FALSE(syntax);
  EXPECT_TRUE(syntax.error().message().starts_with("substrate: config.toml: "))
      << syntax.error().message();
  EXPECT_NE(syntax.error().message().find("line 1"), std::string::npos);

  auto directory = load_config_file(dir_.string());
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error().message(), "io: Is a directory (os error 21)");

  auto binary = load_config_file(write("bin.toml", "vault = \"\xff\"\n"));
  ASSERT_FALSE(binary);
  EXPECT_EQ(binary.error().message(), "io: stream did not contain valid UTF-8");

  // Mode 0 does not stop root, so the check would fail there. The locked file can still be removed
  // afterwards, since deletion depends on the rights of its directory.
  if (::geteuid() != 0) {  // root reads anything
    const std::string locked = write("locked.toml", "");
    ::chmod(locked.c_str(), 0);
    auto denied = load_config_file(locked);
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().message(), "io: Permission denied (os error 13)");
  }
}

}  // namespace
}  // namespace kiv
