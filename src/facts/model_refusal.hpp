#pragma once
// Why the model would drop a fact blob, for tools that write vaults: the fact reader's refusal,
// or the refusal of the decoder of the record its kind is read into. The model itself drops
// such facts without a word; a writer of fixtures wants to hear of them.

#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// None when the model keeps a fact written as `fact_blob` (or does not read its kind); else
// what the fact reader or the body's decoder refused, such as "missing field `tags`".
std::optional<std::string> model_refusal(std::string_view fact_blob);

}  // namespace kiv
