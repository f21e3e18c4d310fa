#pragma once
// An operating-system failure, kept with the text the platform gives it: the store's I/O errors
// are shown to the user as they are.

#include <string>

namespace vault::binstow {

struct OsError {
  int code = 0;  // the errno value; 0 for refusals of our own (a non-regular file, bad UTF-8)
  std::string text;

  static OsError from_errno(int code);

  const std::string& message() const { return text; }
  bool operator==(const OsError&) const = default;
};

}  // namespace vault::binstow
