// ordinel-sort LOCALE: prints the lines of standard input sorted by the locale's collator (the
// root order for "root"), stably, as the outside-oracle checks of the tailorings compare them
// with another collation implementation. Approximate tailorings are accepted.
// ordinel-sort --tier LOCALE: prints the tier of the locale's collator (Perfect, Deliberate,
// Approximate), or Unsupported, so that a check knows which locales must agree exactly.

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ordinel/collator/collator.hpp"

int main(int argc, char** argv) {
  const bool tier_only = argc == 3 && std::string_view(argv[1]) == "--tier";
  if (argc != 2 && !tier_only) {
    std::cerr << "usage: ordinel-sort [--tier] LOCALE < lines\n";
    return 2;
  }
  const std::string locale = argv[argc - 1];
  ordinel::CollatorOptions options(locale);
  options.allow_approximate = true;
  std::expected<ordinel::Collator, ordinel::CollatorError> collator =
      locale == "root" ? ordinel::Collator::root()
                       : ordinel::Collator::for_locale(std::move(options));
  if (tier_only && !collator && collator.error().is<ordinel::CollatorError::Unsupported>()) {
    std::cout << ordinel::tier_name(ordinel::Tier::Unsupported) << '\n';
    return 0;
  }
  if (!collator) {
    std::cerr << "ordinel-sort: " << ordinel::debug_collator_error(collator.error()) << "\n";
    return 1;
  }
  if (tier_only) {
    std::cout << ordinel::tier_name(collator->tier()) << '\n';
    return 0;
  }

  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(std::move(line));
  std::ranges::stable_sort(lines, [&](const std::string& a, const std::string& b) {
    return collator->compare(a, b) < 0;
  });
  for (const std::string& line : lines) std::cout << line << '\n';
  return 0;
}
