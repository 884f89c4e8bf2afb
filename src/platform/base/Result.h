#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace vn {

// The error half of a Result: a message for the user and an optional technical detail.
struct Failure {
    QString message;
    QString detail;
};

// Outcome of an operation whose failure is expected (bad file, bad template, bad input).
// Callers must look at it: a dropped Result is a compile-time warning.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    static Result fail(QString message, QString detail = {}) { return Failure{std::move(message), std::move(detail)}; }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const Failure& failure() const { return std::get<Failure>(m_state); }
    QString error() const { return ok() ? QString() : failure().message; }

private:
    std::variant<T, Failure> m_state;
};

// Result of an operation that yields nothing but success or a failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    static Result success() { return {}; }
    static Result fail(QString message, QString detail = {}) { return Failure{std::move(message), std::move(detail)}; }

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *m_failure; }
    QString error() const { return ok() ? QString() : m_failure->message; }

private:
    std::optional<Failure> m_failure;
};

using Status = Result<void>;

} // namespace vn
