/*
 * Wraps a pugixml tree behind small node handles that copy names, values and markup out as
 * strings. parse() checks the size, loads the text and then checks the depth, so a document that
 * reaches the caller is within both limits. The handles hold bare pugixml pointers, which nodeOf()
 * turns back into pugixml nodes for each question. Text is gathered by recursion over the
 * children, markup by printing into a StringWriter.
 */
#include "platform/store/xml.h"

#include <algorithm>
#include <pugixml.hpp>

namespace mb::store {
namespace {

// A null pointer makes pugixml's null node, whose name, value and child list are empty, so the
// methods need no null test of their own.
pugi::xml_node nodeOf(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

struct StringWriter : pugi::xml_writer {
  std::string out;
  // pugixml may deliver one node in several pieces, so each is appended.
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void printRaw(pugi::xml_node node, StringWriter& writer) {
  node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

// Recurses once per element level, which is why parse() has to bound the depth first. Comments and
// processing instructions add nothing: for <td>a <b>b</b><!--c--></td> the result is "a b".
void appendText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      appendText(child, out);
    }
  }
}

std::string lineAndColumn(std::string_view text, std::ptrdiff_t offset) {
  // Clamped to the text at both ends, so substr gets a valid range whatever offset comes in.
  std::size_t end = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
  std::string_view before = text.substr(0, end);
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::size_t lineStart = before.rfind('\n');
  std::size_t column = 1 + end - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Walks the tree by its links, not by recursion, so a deep document cannot exhaust the stack here.
bool deeperThan(pugi::xml_node root, int limit) {
  // Depth 1 is the level of the root's children, and text counts as a level: <a>t</a> has depth 2,
  // so it passes a limit of 2 and fails a limit of 1.
  int depth = 1;
  pugi::xml_node node = root.first_child();
  while (node && node != root) {
    if (node.first_child()) {
      if (++depth > limit) return true;
      node = node.first_child();
      continue;
    }
    // Climbs until some ancestor has a next sibling, taking one level off per step. Reaching the
    // root means the whole tree has been seen and ends the outer loop.
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node != root) node = node.next_sibling();
  }
  return false;
}

}  // namespace

XmlKind XmlNode::kind() const {
  switch (nodeOf(node_).type()) {
    case pugi::node_null: return XmlKind::None;
    case pugi::node_document: return XmlKind::Document;
    case pugi::node_element: return XmlKind::Element;
    case pugi::node_pcdata: return XmlKind::Text;
    case pugi::node_cdata: return XmlKind::CData;
    case pugi::node_comment: return XmlKind::Comment;
    case pugi::node_declaration: return XmlKind::Declaration;
    case pugi::node_pi: return XmlKind::ProcessingInstruction;
    case pugi::node_doctype: return XmlKind::Doctype;
  }
  return XmlKind::None;
}

std::string XmlNode::name() const { return nodeOf(node_).name(); }

std::string XmlNode::value() const { return nodeOf(node_).value(); }

std::string XmlNode::text() const {
  pugi::xml_node node = nodeOf(node_);
  if (node.type() != pugi::node_element && node.type() != pugi::node_document) return value();
  std::string out;
  appendText(node, out);
  return out;
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
  for (pugi::xml_attribute attribute : nodeOf(node_).attributes()) {
    // An attribute written as a="" gives an empty string, while nullopt means there is none; with
    // a repeated name the first one wins.
    if (name == attribute.name()) return std::string(attribute.value());
  }
  return std::nullopt;
}

std::vector<XmlNode> XmlNode::children() const {
  std::vector<XmlNode> nodes;
  for (pugi::xml_node child : nodeOf(node_).children()) nodes.push_back(XmlNode(child.internal_object()));
  return nodes;
}

// Counts by walking the list, so the cost grows with the number of children; comments and text
// count as well as elements.
std::size_t XmlNode::childCount() const {
  pugi::xml_object_range<pugi::xml_node_iterator> range = nodeOf(node_).children();
  return static_cast<std::size_t>(std::distance(range.begin(), range.end()));
}

XmlNode XmlNode::child(std::string_view name) const {
  for (pugi::xml_node child : nodeOf(node_).children()) {
    // The type test passes over a processing instruction that bears the same name.
    if (child.type() == pugi::node_element && name == child.name()) return XmlNode(child.internal_object());
  }
  return XmlNode();
}

std::string XmlNode::innerXml() const {
  StringWriter writer;
  for (pugi::xml_node child : nodeOf(node_).children()) printRaw(child, writer);
  // The move is spelled out because a member of a local is not moved by a plain return.
  return std::move(writer.out);
}

std::string XmlNode::outerXml() const {
  pugi::xml_node node = nodeOf(node_);
  // A document node has no tags of its own, so its outer markup is that of its children.
  if (node.type() == pugi::node_document) return innerXml();
  StringWriter writer;
  if (node) printRaw(node, writer);
  return std::move(writer.out);
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// These members are defined here because the header only declares pugi::xml_document, and
// unique_ptr needs the full type to delete it. A move passes on the pointer and leaves the tree
// where it is, so existing node handles stay valid.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

Result<XmlDocument> XmlDocument::parse(std::string_view text, ParseLimits limits) {
  // Tested before any parsing, so an oversized text costs no tree; a text of exactly maxBytes is
  // accepted.
  if (text.size() > limits.maxBytes)
    return Error{"XML text of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                 std::to_string(limits.maxBytes)};
  // load_buffer works on its own copy, so the caller's text need not outlive this call.
  XmlDocument document;
  // parse_full keeps the declaration, comments, processing instructions and the doctype as nodes; it
  // leaves out whitespace-only text.
  pugi::xml_parse_result parsed =
      document.doc_->load_buffer(text.data(), text.size(), pugi::parse_full, pugi::encoding_auto);
  if (!parsed) {
    return Error{std::string("XML parse error at ") + lineAndColumn(text, parsed.offset) + ": " +
                 parsed.description()};
  }
  if (deeperThan(*document.doc_, limits.maxDepth))
    return Error{"XML nests deeper than " + std::to_string(limits.maxDepth) + " levels"};
  return document;
}

XmlNode XmlDocument::node() const { return XmlNode(doc_->internal_object()); }

XmlNode XmlDocument::root() const { return XmlNode(doc_->document_element().internal_object()); }

}  // namespace mb::store
