#pragma once
// The reader of quantity text: an optional sign, a plain decimal number, optional white space
// and a unit expression of ASCII letters, digits, '*', '/' and '^' that starts with a letter
// ("5 km", "-2.5kg", "100 km/h"). The unit goes through the given resolver, called at most
// once. Time units (canonical "s") belong to durations, and units that cancel out (canonical
// "1") leave a plain number: neither makes a quantity.

#include <optional>
#include <string_view>

#include "druvo/quantity/quantity.hpp"
#include "druvo/quantity/unit_resolver.hpp"

namespace druvo {

std::optional<Quantity> parse_quantity(std::string_view text, UnitResolver resolve);

}  // namespace druvo
