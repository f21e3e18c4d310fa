#include "src/driver/driver_error.hpp"

namespace kiv {

std::string DriverError::message() const {
  if (const auto* app = std::get_if<AppError>(&cause)) return app->message();
  if (const auto* query = std::get_if<druvo::QueryError>(&cause)) {
    return "druvo: " + druvo::display_query_error(*query);
  }
  return "bad now instant " + std::get<BadNowInstant>(cause).text;
}

}  // namespace kiv
