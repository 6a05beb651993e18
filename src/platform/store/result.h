// Outcomes of outside I/O (files, SQLite, parsers): a value or an error text, never an exception.
// Plain value types; use them on any thread.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace mb::store {

// The error text of a failed operation, written for a log line.
struct Error {
  std::string text;
};

// Success, or an error text.
class Status {
 public:
  Status() = default;
  Status(Error error) : ok_(false), error_(std::move(error.text)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

// A value, or an error text.
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error.text)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  const std::string& error() const { return error_; }

  // Only when ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }

  T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  T valueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace mb::store
