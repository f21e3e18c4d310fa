#include "druvo/exec/run_sh.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "druvo/value/value_text.hpp"
#include "platform/unicode/utf8.hpp"

extern char** environ;

namespace druvo {
namespace {

// Owns one pipe end.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

bool make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  // Close-on-exec: the child gets only the ends dup'ed onto its standard streams, so it sees the
  // end of its input when the writer closes ours.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.reset(fds[0]);
  write_end.reset(fds[1]);
  return true;
}

// Writes all of `text`, then closes the pipe. A command that exits without reading makes the
// write fail; that is not an error of the stage.
void feed(Fd pipe, std::string text) {
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGPIPE);
  // A write to a pipe nobody reads raises SIGPIPE in the writing thread: blocked here, the write
  // fails with EPIPE instead, and the pending signal dies with the thread.
  pthread_sigmask(SIG_BLOCK, &block, nullptr);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(pipe.get(), text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}

pid_t spawn_shell(const std::string& command, int stdin_fd, int stdout_fd) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  pid_t pid = -1;
  const bool ready = posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO) == 0 &&
                     posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO) == 0;
  if (ready) {
    std::string sh = "sh", flag = "-c", text = command;
    char* argv[] = {sh.data(), flag.data(), text.data(), nullptr};
    if (posix_spawnp(&pid, "sh", &actions, nullptr, argv, environ) != 0) pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

std::optional<Value> run_sh(std::string_view command, const Value* input) {
  Fd in_read, in_write, out_read, out_write;
  if (!make_pipe(in_read, in_write) || !make_pipe(out_read, out_write)) return std::nullopt;
  const pid_t pid = spawn_shell(std::string(command), in_read.get(), out_write.get());
  in_read.reset();
  out_write.reset();
  if (pid < 0) return std::nullopt;

  if (input) {
    try {
      std::thread(feed, std::move(in_write), display_value(*input)).detach();
    } catch (const std::system_error&) {
      // Without the writer the command would run on an empty input and its answer would look
      // genuine: stop it and end the evaluation instead (an exhausted resource).
      ::kill(pid, SIGKILL);
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      throw;
    }
  } else {
    in_write.reset();
  }

  std::string output;
  bool read_failed = false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(out_read.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      read_failed = true;
      break;
    }
    if (n == 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  out_read.reset();
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (read_failed || waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  std::string text = platform::unicode::sanitize_utf8(output);
  if (text.ends_with('\n')) text.pop_back();
  return Value::text(std::move(text));
}

}  // namespace druvo
