/*
 * Represents a JSON value as a shared tree plus a pointer to one value inside it, with the
 * nlohmann types kept out of the header. Reads follow that pointer, and indexing returns a new
 * Json on the child that shares ownership of the whole tree. Writes edit in place only when this
 * Json is the tree's sole owner and stands for its root; otherwise they copy first. Parsing checks
 * size and nesting before the library runs, and typed reads fall back to the caller's default.
 */
#include "platform/store/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace mb::store {

using Value = nlohmann::ordered_json;

// Must not change while more than one Json refers to it: their node pointers aim straight into
// this value, and an edit could move or free what they point at.
struct Json::Tree {
  Value value;
};

// The one place that turns a Json into the value it stands for, and back.
struct JsonAccess {
  // A Json without a node reads as one static null, so callers need no test for a missing value.
  static const Value& read(const Json& json) {
    static const Value null;
    return json.node_ ? *reinterpret_cast<const Value*>(json.node_) : null;
  }
  static Json view(const Json& parent, const Value& child) {
    return Json(parent.tree_, reinterpret_cast<const Json::Node*>(&child));
  }
  static Json own(Value value) {
    auto tree = std::make_shared<Json::Tree>(Json::Tree{std::move(value)});
    const Value& root = tree->value;
    return Json(std::move(tree), reinterpret_cast<const Json::Node*>(&root));
  }
  // This value alone in a tree of its own, so it can change without showing through other Json.
  static Value& write(Json& json) {
    // After b = a the count is 2, so b.set() copies first and a keeps its content. A value read
    // out of a document is copied as well, so changing it leaves the document alone.
    if (!ownsWholeTree(json)) json = own(read(json));
    return json.tree_->value;
  }
  // The value to store inside another one: moved out when nothing else shares it.
  static Value take(Json& json) { return ownsWholeTree(json) ? std::move(json.tree_->value) : read(json); }
  // A count of 1 is not enough: a member that outlives its document is the tree's last holder, yet
  // its node is not the root, and moving the root out would store the whole document in its place.
  static bool ownsWholeTree(const Json& json) {
    return json.tree_ && json.tree_.use_count() == 1 &&
           json.node_ == reinterpret_cast<const Json::Node*>(&json.tree_->value);
  }
};

namespace {

// Goes through the float's shortest text: 0.1f widened directly would be 0.10000000149011612,
// while "0.1" read back gives the double 0.1.
double shortestDecimal(float value) {
  if (!std::isfinite(value)) return value;
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double decimal = value;
  std::from_chars(text, end, decimal);
  return decimal;
}

// Sets out only when the number is integral and within Int's range; on false it is untouched.
template <class Int>
bool fitsInt(const Value& value, Int& out) {
  if (value.is_number_integer()) {
    // Compared as unsigned, because a value above the int64 maximum would turn negative if read as
    // int64.
    if (value.is_number_unsigned()) {
      auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
      out = static_cast<Int>(v);
      return true;
    }
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(v);
    return true;
  }
  // 3.0 gives 3 and 3.5 is refused; NaN fails too, as it differs from its own floor. The upper
  // bound is written as -min, 2147483648.0 for a 32-bit int, because the int64 maximum would round
  // up to 2^63 as a double.
  if (value.is_number_float()) {
    double v = value.get<double>();
    // The bounds are exact powers of two, so the comparison holds at the edges.
    if (v != std::floor(v) || v < static_cast<double>(std::numeric_limits<Int>::min()) ||
        v >= -static_cast<double>(std::numeric_limits<Int>::min()))
      return false;
    out = static_cast<Int>(v);
    return true;
  }
  return false;
}

// The deepest nesting of arrays and objects, counted outside strings; stops early past `limit`.
int nestingDepth(std::string_view text, int limit) {
  // Counts with a flat scan instead of recursion, so the check itself uses constant stack:
  // "[[1],{}]" gives 2. Bracket kinds are not matched here; malformed text is left for the parser
  // to reject.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// A null pointer covers both a non-object and a missing key. That lets has() tell a member holding
// null from an absent one, while operator[] reads as null for both.
const Value* member(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

Json::Json(std::shared_ptr<Tree> tree, const Node* node) : tree_(std::move(tree)), node_(node) {}

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : Json(JsonAccess::own(value)) {}
Json::Json(int value) : Json(JsonAccess::own(value)) {}
Json::Json(std::int64_t value) : Json(JsonAccess::own(value)) {}
Json::Json(double value) : Json(JsonAccess::own(value)) {}
Json::Json(float value) : Json(JsonAccess::own(shortestDecimal(value))) {}
// A null pointer becomes JSON null, since building a std::string from it would be undefined.
Json::Json(const char* value) : Json(value ? JsonAccess::own(std::string(value)) : Json()) {}
Json::Json(std::string_view value) : Json(JsonAccess::own(std::string(value))) {}
Json::Json(const std::string& value) : Json(JsonAccess::own(value)) {}
Json Json::object() { return JsonAccess::own(Value::object()); }
Json Json::array() { return JsonAccess::own(Value::array()); }

Result<Json> Json::parse(std::string_view text, ParseLimits limits) {
  if (text.size() > limits.maxBytes)
    return Error{"JSON text of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                 std::to_string(limits.maxBytes)};
  // The limit is inclusive: with maxDepth 64, 64 nested arrays pass and 65 are refused.
  if (nestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return Error{"JSON nests deeper than " + std::to_string(limits.maxDepth) + " levels"};
  try {
    return JsonAccess::own(Value::parse(text));
  } catch (const Value::exception& e) {
    return Error{e.what()};
  }
}

std::string Json::dump(int indent) const {
  // Invalid UTF-8 in a text becomes U+FFFD instead of an exception.
  return JsonAccess::read(*this).dump(indent, ' ', false, Value::error_handler_t::replace);
}

Json::Type Json::type() const {
  const Value& v = JsonAccess::read(*this);
  if (v.is_boolean()) return Type::Bool;
  if (v.is_number()) return Type::Number;
  if (v.is_string()) return Type::String;
  if (v.is_array()) return Type::Array;
  if (v.is_object()) return Type::Object;
  return Type::Null;
}

std::size_t Json::size() const {
  const Value& v = JsonAccess::read(*this);
  return v.is_array() || v.is_object() ? v.size() : 0;
}

bool Json::has(std::string_view key) const { return member(JsonAccess::read(*this), key) != nullptr; }

Json Json::operator[](std::string_view key) const {
  const Value* found = member(JsonAccess::read(*this), key);
  return found ? JsonAccess::view(*this, *found) : Json();
}

Json Json::operator[](std::size_t index) const {
  const Value& v = JsonAccess::read(*this);
  if (!v.is_array() || index >= v.size()) return Json();
  return JsonAccess::view(*this, v[index]);
}

std::vector<std::string> Json::keys() const {
  const Value& v = JsonAccess::read(*this);
  std::vector<std::string> names;
  if (v.is_object()) {
    for (const auto& item : v.items()) names.push_back(item.key());
  }
  return names;
}

std::string Json::asString(std::string_view def) const {
  const Value& v = JsonAccess::read(*this);
  return v.is_string() ? v.get_ref<const std::string&>() : std::string(def);
}

int Json::asInt(int def) const {
  int out = def;
  return fitsInt(JsonAccess::read(*this), out) ? out : def;
}

std::int64_t Json::asInt64(std::int64_t def) const {
  std::int64_t out = def;
  return fitsInt(JsonAccess::read(*this), out) ? out : def;
}

double Json::asDouble(double def) const {
  const Value& v = JsonAccess::read(*this);
  return v.is_number() ? v.get<double>() : def;
}

float Json::asFloat(float def) const { return isNumber() ? static_cast<float>(asDouble()) : def; }

bool Json::asBool(bool def) const {
  const Value& v = JsonAccess::read(*this);
  return v.is_boolean() ? v.get<bool>() : def;
}

// A missing member, or any key on a non-object, reads as null, which makes the typed read return
// def.
std::string Json::getString(std::string_view key, std::string_view def) const { return (*this)[key].asString(def); }
int Json::getInt(std::string_view key, int def) const { return (*this)[key].asInt(def); }
std::int64_t Json::getInt64(std::string_view key, std::int64_t def) const { return (*this)[key].asInt64(def); }
float Json::getFloat(std::string_view key, float def) const { return (*this)[key].asFloat(def); }
double Json::getDouble(std::string_view key, double def) const { return (*this)[key].asDouble(def); }
bool Json::getBool(std::string_view key, bool def) const { return (*this)[key].asBool(def); }

void Json::set(std::string_view key, Json value) {
  if (!isNull() && !isObject()) return;
  // Moves a freshly built value and copies one that is still shared. Since value is a parameter of
  // its own, j.set("self", j) stores j as it was before the call and forms no cycle.
  Value stored = JsonAccess::take(value);
  Value& self = JsonAccess::write(*this);
  if (self.is_null()) self = Value::object();
  // An existing key keeps its position and gets the new value; a new key goes last.
  self[std::string(key)] = std::move(stored);
}

void Json::push_back(Json value) {
  if (!isNull() && !isArray()) return;
  Value stored = JsonAccess::take(value);
  Value& self = JsonAccess::write(*this);
  if (self.is_null()) self = Value::array();
  // Appends one element even when it is an array: pushing [1,2] onto [0] gives [0,[1,2]].
  self.push_back(std::move(stored));
}

// Compares content, not which tree is shared, so a default Json equals a parsed null.
bool Json::operator==(const Json& other) const { return JsonAccess::read(*this) == JsonAccess::read(other); }

}  // namespace mb::store
