#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace Dovrak {

// The outcome of a rule: a value, or the text of what went wrong. The rule says what failed;
// the window decides which message the user sees.
template<typename T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString error) { return Result(std::move(error), 0); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T &operator*() { return *m_value; }
    T *operator->() { return &*m_value; }
    const QString &error() const { return m_error; }

private:
    Result(QString error, int) : m_error(std::move(error)) {}
    std::optional<T> m_value;
    QString m_error;
};

// A rule without a value: success, or the error text.
class Status
{
public:
    Status() = default;
    static Status failure(QString error) { Status s; s.m_failed = true; s.m_error = std::move(error); return s; }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

} // namespace Dovrak
