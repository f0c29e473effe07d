// Errors as values at the engine boundary: a code and the system's own
// message, which names the file where one is concerned.
#pragma once

#include <string>
#include <utility>

namespace velmora {

class Status {
 public:
  enum class Code {
    kOk,
    kIoError,         // a file could not be opened, read or written
    kInvalidPattern,  // an expression did not compile (the search stays silent)
    kResourceLimit,   // a search was cut short by a match, stack or heap limit
    kInvalidArgument,
  };

  Status() = default;
  static Status ok() { return Status(); }
  static Status ioError(std::string message) { return Status(Code::kIoError, std::move(message)); }
  static Status invalidPattern(std::string message) {
    return Status(Code::kInvalidPattern, std::move(message));
  }
  static Status resourceLimit(std::string message) {
    return Status(Code::kResourceLimit, std::move(message));
  }
  static Status invalidArgument(std::string message) {
    return Status(Code::kInvalidArgument, std::move(message));
  }

  bool isOk() const { return m_code == Code::kOk; }
  Code code() const { return m_code; }
  const std::string& message() const { return m_message; }

 private:
  Status(Code code, std::string message) : m_code(code), m_message(std::move(message)) {}

  Code m_code = Code::kOk;
  std::string m_message;
};

}  // namespace velmora
