#pragma once

#include <string>
#include <utility>
#include <variant>

namespace swivelton::uninstall {

struct Error {
    std::string text;
};

// The value of an operation that can fail, or the text saying why it failed. Result<> carries no value.
template <typename T = std::monostate> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const std::string& error() const { return std::get<Error>(m_state).text; }

private:
    std::variant<T, Error> m_state;
};

inline Result<> Success() {
    return std::monostate{};
}

} // namespace swivelton::uninstall
