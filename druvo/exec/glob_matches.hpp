#pragma once
// Glob name tests: "*" stands for any run of bytes, possibly empty; every other byte matches
// itself exactly. The glob covers the whole name.

#include <string_view>

namespace druvo {

bool glob_matches(std::string_view glob, std::string_view name);

}  // namespace druvo
