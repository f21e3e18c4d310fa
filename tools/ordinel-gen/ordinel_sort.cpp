// ordinel-sort LOCALE: prints the lines of standard input sorted by the locale's collator (the
// root order for "root"), stably, as the outside-oracle check of the tailorings compares them
// with another collation implementation. Approximate tailorings are accepted.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ordinel/collator/collator.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ordinel-sort LOCALE < lines\n";
    return 2;
  }
  const std::string locale = argv[1];
  ordinel::CollatorOptions options(locale);
  options.allow_approximate = true;
  std::expected<ordinel::Collator, ordinel::CollatorError> collator =
      locale == "root" ? ordinel::Collator::root()
                       : ordinel::Collator::for_locale(std::move(options));
  if (!collator) {
    std::cerr << "ordinel-sort: " << ordinel::debug_collator_error(collator.error()) << "\n";
    return 1;
  }

  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(std::move(line));
  std::ranges::stable_sort(lines, [&](const std::string& a, const std::string& b) {
    return collator->compare(a, b) < 0;
  });
  for (const std::string& line : lines) std::cout << line << '\n';
  return 0;
}
