// A JSON value: parse, read with defaults, build, dump. Members of an object keep their order.
//
// Json is a value type. Copies and the values read out of a document share the parsed tree, so reading
// is cheap; set() and push_back() copy the shared part first, so a write never shows through another
// Json. Parse errors come back as results; nothing here throws.
//
// Threading: a Json object is used by one thread at a time; copies may go to other threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/parse_limits.h"
#include "platform/store/result.h"

namespace mb::store {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  Json();  // null
  Json(std::nullptr_t);
  Json(bool value);
  Json(int value);
  Json(std::int64_t value);
  Json(double value);
  Json(float value);  // stored as the float's shortest decimal, so 0.1f dumps as 0.1
  Json(const char* value);
  Json(std::string_view value);
  Json(const std::string& value);
  static Json object();
  static Json array();

  // A text longer or nested deeper than the limits is an error, like malformed JSON.
  static Result<Json> parse(std::string_view text, ParseLimits limits = {});
  // indent < 0: one compact line; otherwise that many spaces per level.
  std::string dump(int indent = -1) const;

  Type type() const;
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // Elements of an array, members of an object; 0 for anything else.
  std::size_t size() const;
  bool has(std::string_view key) const;
  // The member or element, or null when there is none.
  Json operator[](std::string_view key) const;
  Json operator[](std::size_t index) const;
  // Member names of an object, in order.
  std::vector<std::string> keys() const;

  // The value as a type, or def when it is another type. An int read takes integral numbers that fit.
  std::string asString(std::string_view def = "") const;
  int asInt(int def = 0) const;
  std::int64_t asInt64(std::int64_t def = 0) const;
  float asFloat(float def = 0.f) const;
  double asDouble(double def = 0.0) const;
  bool asBool(bool def = false) const;

  // A member read as a type, or def when the member is missing or of another type.
  std::string getString(std::string_view key, std::string_view def = "") const;
  int getInt(std::string_view key, int def = 0) const;
  std::int64_t getInt64(std::string_view key, std::int64_t def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  double getDouble(std::string_view key, double def = 0.0) const;
  bool getBool(std::string_view key, bool def = false) const;

  // On a null value these first turn it into an object / an array; on other types they do nothing.
  void set(std::string_view key, Json value);
  void push_back(Json value);

  bool operator==(const Json& other) const;

  // Iterates the elements of an array (nothing for other types).
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Json;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Json operator*() const { return (*owner_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    friend class Json;
    Iterator(const Json* owner, std::size_t index) : owner_(owner), index_(index) {}
    const Json* owner_ = nullptr;
    std::size_t index_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, isArray() ? size() : 0}; }

 private:
  struct Tree;  // owns a parsed or built value
  struct Node;  // opaque: a value somewhere inside a Tree
  Json(std::shared_ptr<Tree> tree, const Node* node);
  friend struct JsonAccess;

  std::shared_ptr<Tree> tree_;  // null for a default null value
  const Node* node_ = nullptr;  // this value, inside *tree_
};

}  // namespace mb::store
