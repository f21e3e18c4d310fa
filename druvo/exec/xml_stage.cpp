/*
 * Gives each item an XML text as its value, rendered from the value it already has or, without
 * one, from its node.
 */
#include <utility>

#include "druvo/exec/node_xml.hpp"
#include "druvo/exec/output_stages.hpp"
#include "druvo/exec/write_xml.hpp"

namespace druvo {

ItemList xml_stage(ItemList items, const Arbor& arbor) {
  for (PipelineItem& item : items) {
    std::string xml = item.value() ? write_xml(*item.value(), "item") : node_xml(arbor, item.node);
    item.set_value(Value::text(std::move(xml)));
  }
  return items;
}

}  // namespace druvo
