#include "src/arbor/query_env.hpp"

#include "druvo/quantity/normalise_units.hpp"

namespace kiv {

std::optional<druvo::ResolvedUnit> QueryEnv::unit(std::string_view unit) const {
  return druvo::normalise_units(unit);
}

}  // namespace kiv
