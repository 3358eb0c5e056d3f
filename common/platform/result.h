#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace Dovrak {

// How a rule did not succeed. The rule says what went wrong; the window decides what the user sees
// (showFailure in common/platform/messages.h is the usual way: a refusal as a warning, an error with
// the error icon, a cancel not at all).
enum class Failure {
    Error,     // the database, a file or the system failed; the text is the cause
    Refused,   // the data or the input do not allow it; the text says why, in the user's words
    Cancelled, // the user answered No to a question the rule asked; nothing to show
};

// Where the input that a rule refused is, for the window to put the focus there: a field of a form
// (its index in the form's own list of fields) or a cell of a grid (row from 0, column as the grid
// counts its columns). -1 where it does not apply.
struct Place
{
    int field = -1;
    int row = -1;
    int column = -1;
};

// Why a rule did not succeed: how, its text, the technical cause where the text is a message for the
// user, the rule's own code of the case where a window acts on it (which field to focus, which
// message of its own to show) and the place of the input refused. A failed Status or Result hands its
// problem on: `return r.problem();`.
struct Problem
{
    Failure kind = Failure::Error;
    QString text;
    QString details;
    int code = 0;
    Place place;
};

// What Status and Result<T> share: the ways to fail and the questions about a failure.
template<typename Self> class Failable
{
public:
    // The database, a file or the system failed: `cause` (and `details`) say how.
    static Self failure(QString cause, QString details = QString())
    {
        return Self(Problem{Failure::Error, std::move(cause), std::move(details), 0, {}});
    }
    // The rule refuses; `reason` is what the user is told.
    static Self refused(QString reason) { return Self(Problem{Failure::Refused, std::move(reason), {}, 0, {}}); }
    // The rule refuses for the case `code` of its own enumeration; `text` adds what the window needs
    // to word it (a name, a version).
    template<typename Code>
    requires std::is_enum_v<Code>
    static Self refused(Code code, QString text = QString())
    {
        return Self(Problem{Failure::Refused, std::move(text), {}, int(code), {}});
    }
    // The same, naming the field or the cell that holds the input refused.
    template<typename Code>
    requires std::is_enum_v<Code>
    static Self refused(Code code, QString text, Place place)
    {
        return Self(Problem{Failure::Refused, std::move(text), {}, int(code), place});
    }
    // The user answered No to the rule's question.
    static Self cancelled() { return Self(Problem{Failure::Cancelled, {}, {}, 0, {}}); }
    // The user answered No to the rule's question `code` of its own enumeration.
    template<typename Code>
    requires std::is_enum_v<Code>
    static Self cancelled(Code code) { return Self(Problem{Failure::Cancelled, {}, {}, int(code), {}}); }

    bool ok() const { return !m_problem; }
    explicit operator bool() const { return ok(); }

    // Only for a failure.
    const Problem &problem() const { return *m_problem; }
    Failure kind() const { return m_problem ? m_problem->kind : Failure::Error; }
    bool wasRefused() const { return m_problem && m_problem->kind == Failure::Refused; }
    bool wasCancelled() const { return m_problem && m_problem->kind == Failure::Cancelled; }
    // The failure's text; empty on success.
    const QString &error() const { return m_problem ? m_problem->text : noText(); }
    const QString &details() const { return m_problem ? m_problem->details : noText(); }
    // Where the refused input is; nowhere on success.
    Place place() const { return m_problem ? m_problem->place : Place(); }
    // Whether the rule failed for the case `code` of its own enumeration.
    template<typename Code>
    requires std::is_enum_v<Code>
    bool is(Code code) const { return m_problem && m_problem->code == int(code); }

protected:
    Failable() = default;
    explicit Failable(Problem problem) : m_problem(std::move(problem)) { }

private:
    static const QString &noText()
    {
        static const QString empty;
        return empty;
    }
    std::optional<Problem> m_problem;
};

// The outcome of a rule without a value: success, or why not.
class Status : public Failable<Status>
{
public:
    Status() = default;
    Status(Problem problem) : Failable(std::move(problem)) { }
};

// The outcome of a rule: a value, or why there is none. The rule says what failed; the window decides
// which message the user sees.
template<typename T> class Result : public Failable<Result<T>>
{
public:
    Result(T value) : m_value(std::move(value)) { }
    Result(Problem problem) : Failable<Result<T>>(std::move(problem)) { }

    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T &operator*() { return *m_value; }
    T *operator->() { return &*m_value; }

    // Success or the same failure, without the value.
    Status status() const { return this->ok() ? Status() : Status(this->problem()); }

private:
    std::optional<T> m_value;
};

} // namespace Dovrak
