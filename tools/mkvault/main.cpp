// mkvault DESCRIPTION.json VAULT_DIR: writes a fixture vault's cella/ from a JSON description
// ("-" reads it from standard input) and prints a JSON summary of the hashes written.

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/mkvault/description.hpp"
#include "tools/mkvault/vault_writer.hpp"

namespace {

bool read_all(std::istream& in, std::string& out) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkvault DESCRIPTION.json|- VAULT_DIR\n";
    return 2;
  }
  const std::string source = argv[1];
  std::string text;
  bool ok = false;
  if (source == "-") {
    ok = read_all(std::cin, text);
  } else {
    std::ifstream file(source, std::ios::binary);
    ok = file && read_all(file, text);
  }
  if (!ok) {
    std::cerr << "mkvault: cannot read " << source << "\n";
    return 1;
  }
  auto description = mkvault::parse_description(text);
  if (!description) {
    std::cerr << "mkvault: " << description.error() << "\n";
    return 1;
  }
  auto written = mkvault::write_vault(*description, argv[2]);
  if (!written) {
    std::cerr << "mkvault: " << written.error() << "\n";
    return 1;
  }
  std::cout << mkvault::summary_json(*written) << "\n";
  return 0;
}
