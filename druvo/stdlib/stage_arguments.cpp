/*
 * The typed readers build on literal_argument, which turns a missing index and a non-literal
 * argument into the same null.
 */
#include "druvo/stdlib/stage_arguments.hpp"

namespace druvo {

const Value* literal_argument(std::span<const StageArg> args, std::size_t index) {
  if (index >= args.size()) return nullptr;
  const auto* literal = std::get_if<StageArg::Literal>(&args[index].v);
  // Points into the argument itself, so it is valid only while args' storage lives.
  return literal == nullptr ? nullptr : &literal->value;
}

std::optional<std::string_view> literal_text_argument(std::span<const StageArg> args,
                                                      std::size_t index) {
  const Value* value = literal_argument(args, index);
  if (value == nullptr || !value->is_text()) return std::nullopt;
  // A view of the literal's own text, bound to the same lifetime.
  return std::string_view(value->as_text());
}

std::optional<std::int64_t> literal_int_argument(std::span<const StageArg> args) {
  const Value* value = literal_argument(args);
  if (value == nullptr || !value->is_int()) return std::nullopt;
  return value->as_int();
}

}  // namespace druvo
