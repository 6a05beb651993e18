// An XML document, read only: nodes in document order with their kinds, names, attributes and text,
// and a node's markup serialised back (inner or outer, raw, nothing added).
//
// Comments, the declaration, processing instructions and the doctype are kept as nodes; text that is
// only whitespace between elements is not.
//
// Threading: a document and its nodes are used by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/parse_limits.h"
#include "platform/store/result.h"

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace mb::store {

enum class XmlKind { None, Document, Element, Text, CData, Comment, Declaration, ProcessingInstruction, Doctype };

// A handle to a node inside an XmlDocument; valid while the document lives. A default handle is empty
// (kind None) and answers empty for everything.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }

  XmlKind kind() const;
  bool isElement() const { return kind() == XmlKind::Element; }
  bool isComment() const { return kind() == XmlKind::Comment; }
  // Elements, the declaration and processing instructions have names; other kinds answer "".
  std::string name() const;
  // The content of a text, CData, comment, processing instruction or doctype node, unescaped.
  std::string value() const;
  // An element's text: the text and CData inside it, at any depth, joined. Other kinds: value().
  std::string text() const;
  std::optional<std::string> attribute(std::string_view name) const;

  std::vector<XmlNode> children() const;
  std::size_t childCount() const;
  // The first child element with that name.
  XmlNode child(std::string_view name) const;

  // The markup of the children, serialised raw: "a &amp; <b>bold</b>" for <td>a &amp; <b>bold</b></td>.
  std::string innerXml() const;
  // The markup of the node itself, its tags included.
  std::string outerXml() const;

  bool operator==(const XmlNode& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  // The error text names the line and column of the fault. A text longer or nested deeper than the
  // limits is an error too.
  static Result<XmlDocument> parse(std::string_view text, ParseLimits limits = {});

  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  // The document node; its children are the top-level nodes (declaration, comments, root element).
  XmlNode node() const;
  std::vector<XmlNode> children() const { return node().children(); }
  // The root element.
  XmlNode root() const;

 private:
  XmlDocument();
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace mb::store
