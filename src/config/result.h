#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace swivelton {

// Why an operation failed, in words for a log or a message.
struct Error {
    std::string reason;
};

// What an operation that can fail gives back: its value, or the error. Result<> has no value, only success.
template <typename T = std::monostate> class [[nodiscard]] Result {
public:
    Result() requires std::is_same_v<T, std::monostate>
    = default;
    Result(T value) : m_outcome(std::move(value)) {}
    Result(Error error) : m_outcome(std::move(error)) {}

    bool ok() const { return m_outcome.index() == 0; }
    T& value() { return std::get<0>(m_outcome); }
    const T& value() const { return std::get<0>(m_outcome); }
    const std::string& error() const { return std::get<1>(m_outcome).reason; }

private:
    std::variant<T, Error> m_outcome;
};

} // namespace swivelton
