// The request-description engine shared by the CMS clients: an operation is a constant description, its values
// are bound by placeholder name in one chain, and a non-template core builds, sends and dispatches. Each client
// keeps its own procedure on top (its exception types, messages and body reading).
//
// Spelling, for the clients built on it:
//
//   static constexpr auto op = Api::Operation(Api::Method::Put, "api/content/{app}/{schema}/{id}/status",
//       Api::Accept("application/json"), Api::Ok(200), Api::Plain(400, "Content status not valid."),
//       Api::ErrorBody(500, "Operation failed."));
//   Args().Path("app", app).Query("q", q).Header("X-Flatten", flatten).Json("request", body).File("file", file)
//
// - `Operation(method, pathTemplate, [Accept(...)], rows...)`: constexpr; the status table has any length and is
//   counted by the compiler. Without `Accept(...)` the request sends no Accept header. A template with an
//   unbalanced "{" or "}", or a status listed twice, does not compile.
// - Outcomes: `Ok(s)` typed success (the body is read into the result), `NoContent(s)` bodiless success (completes
//   without reading the body), `File(s)` file success (returned at the headers, the body streamed to the caller),
//   `Plain(s, message)` plain error (the body travels as text), `ErrorBody(s, message)` error whose body the
//   client parses into its error contract. `OperationView::Find(status)` gives the row or null (undeclared).
// - `BasicArgs<Policy>`: each client says `using Args = Platform::Api::BasicArgs<ItsPolicy>;`. The policy supplies
//     static std::string Format(const T&);                  // the client's invariant formatter (any T it accepts)
//     static std::exception_ptr MissingArgument(std::string_view parameter);  // the client's required-check error
//     static std::string ToJson(const T&);                  // the JSON body text
//   `.Path(name, value)`: required (a null optional fails with MissingArgument(name)), formatted, "." and ".."
//   refused (std::invalid_argument), percent-encoded into the placeholder {name}.
//   `.Query(name, value)`: in call order; a null optional is left out, "" is sent; name and value percent-encoded.
//   `.Header(name, value)`: null left out; CR, LF or NUL in the value fails (std::invalid_argument).
//   `.Json(body)` (a null optional sends no body) / `.Json(parameter, body)` (required): Content-Type exactly
//   "application/json". `.File(name, FileParameter)` / `.File(name, std::optional<FileParameter>)` (required;
//   a null stream fails with MissingArgument("Data"); a client's own file type goes through
//   `static FileParameter ToFile(ClientFile&&)` of its policy): a multipart/form-data body with one part per
//   file (Multipart.h), its part checked when bound.
//   Argument errors are kept and fault the operation's task before anything is sent: the first missing required
//   argument (in binding order, which follows the signature) wins over every refusal, else the first refusal.
// - `Method` is Platform::HttpMethod. The core (Engine.h): `CheckBindings(op, args)` throws BindingError (a
//   std::logic_error) at once when a placeholder has no value, a path value names no placeholder or a name is
//   bound twice: a programming error, not a run-time one. `BuildRequest(op, args, urlPrefix)` checks the same,
//   then rethrows the first argument error, then builds. `SendAsync(http, request, token)` completes at the
//   headers with a `Response` (status, headers as received, `body`: ReadToEndAsync, Read, Release for a file
//   result). `Platform::MergeHeaders` gives the header map (names merged without regard to case).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/net/HttpMessages.h"

namespace Platform::Api {

using Method = Platform::HttpMethod;
using Platform::MethodName;

enum class Outcome : std::uint8_t { Ok, NoContent, File, Plain, ErrorBody };

struct StatusRow {
    int status = 0;
    Outcome outcome = Outcome::Ok;
    std::string_view message{};

    constexpr bool IsSuccess() const {
        return outcome == Outcome::Ok || outcome == Outcome::NoContent || outcome == Outcome::File;
    }
};

constexpr StatusRow Ok(int status) { return {status, Outcome::Ok, {}}; }
constexpr StatusRow NoContent(int status) { return {status, Outcome::NoContent, {}}; }
constexpr StatusRow File(int status) { return {status, Outcome::File, {}}; }
constexpr StatusRow Plain(int status, std::string_view message) { return {status, Outcome::Plain, message}; }
constexpr StatusRow ErrorBody(int status, std::string_view message) { return {status, Outcome::ErrorBody, message}; }

struct Accept {
    constexpr explicit Accept(std::string_view mediaType) : value(mediaType) {}
    std::string_view value;
};

// What every core function takes: the description without its length.
struct OperationView {
    Method method = Method::Get;
    std::string_view path;
    std::string_view accept;  // empty: no Accept header
    std::span<const StatusRow> statuses;

    const StatusRow* Find(int status) const {
        for (const StatusRow& row : statuses) {
            if (row.status == status) return &row;
        }
        return nullptr;
    }
};

template <std::size_t N>
struct OperationDescription {
    Method method;
    std::string_view path;
    std::string_view accept;
    std::array<StatusRow, N> statuses;

    operator OperationView() const { return {method, path, accept, std::span<const StatusRow>(statuses)}; }
    const StatusRow* Find(int status) const { return OperationView(*this).Find(status); }
};

namespace Detail {
// Reached only in constant evaluation of a faulty description, which then does not compile.
inline void DescriptionError(const char*) {}

constexpr void CheckTemplate(std::string_view path) {
    bool open = false;
    for (const char c : path) {
        if (c == '{') {
            if (open) DescriptionError("nested \"{\" in a path template");
            open = true;
        } else if (c == '}') {
            if (!open) DescriptionError("\"}\" without \"{\" in a path template");
            open = false;
        }
    }
    if (open) DescriptionError("unclosed \"{\" in a path template");
}

template <std::size_t N>
constexpr void CheckStatuses(const std::array<StatusRow, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (rows[i].status == rows[j].status) DescriptionError("a status listed twice");
        }
    }
}
}  // namespace Detail

template <class... Rows>
requires(std::is_same_v<Rows, StatusRow>&&...) constexpr OperationDescription<sizeof...(Rows)> Operation(
    Method method, std::string_view path, Accept accept, Rows... rows) {
    OperationDescription<sizeof...(Rows)> op{method, path, accept.value, {rows...}};
    Detail::CheckTemplate(path);
    Detail::CheckStatuses(op.statuses);
    return op;
}

template <class... Rows>
requires(std::is_same_v<Rows, StatusRow>&&...) constexpr OperationDescription<sizeof...(Rows)> Operation(
    Method method, std::string_view path, Rows... rows) {
    OperationDescription<sizeof...(Rows)> op{method, path, {}, {rows...}};
    Detail::CheckTemplate(path);
    Detail::CheckStatuses(op.statuses);
    return op;
}

// A file sent as one part of a multipart/form-data body (platform/api/Multipart.h).
struct FileParameter {
    std::shared_ptr<std::istream> data;      // read from its current position while the request is sent
    std::optional<std::string> fileName;     // null: "file"
    std::optional<std::string> contentType;  // null or "": the part has no Content-Type of its own
};

// The bound values, without the client's policy: what the core reads.
class ArgsCore {
public:
    struct Named {
        std::string name;
        std::optional<std::string> value;
    };
    struct NamedFile {
        std::string name;
        FileParameter file;
        std::string headers;  // the part's header lines, made when it is bound
    };

    // `formatted` null: the value was missing (its argument error is kept already).
    void BindPath(std::string_view name, std::optional<std::string> formatted);
    void BindQuery(std::string_view name, std::optional<std::string> formatted);
    void BindHeader(std::string_view name, std::optional<std::string> value);
    void BindJson(std::string text);
    void BindFile(std::string_view name, std::optional<FileParameter> file);
    // Keeps the first argument error.
    void Fail(std::exception_ptr error);
    // Keeps the first missing required argument, which is reported before any other argument error: the
    // required check covers every argument, in signature (binding) order, before the refusals.
    void FailMissing(std::exception_ptr error);

    // The error the call ends with: the first missing argument, else the first other argument error.
    const std::exception_ptr& Error() const { return missing_ ? missing_ : error_; }
    const std::vector<Named>& PathValues() const { return path_; }
    const std::vector<Named>& QueryValues() const { return query_; }
    const std::vector<Named>& Headers() const { return headers_; }
    const std::optional<std::string>& JsonBody() const { return json_; }
    std::vector<NamedFile>& Files() { return files_; }
    // A name bound twice, or a body bound twice: reported by BuildRequest.
    const std::string& Misuse() const { return misuse_; }

private:
    std::vector<Named> path_;
    std::vector<Named> query_;
    std::vector<Named> headers_;
    std::optional<std::string> json_;
    std::vector<NamedFile> files_;
    std::exception_ptr missing_;
    std::exception_ptr error_;
    std::string misuse_;
};

namespace Detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace Detail

template <class Policy>
class BasicArgs : public ArgsCore {
public:
    template <class T>
    BasicArgs& Path(std::string_view name, const T& value) {
        if constexpr (Detail::IsOptional<T>::value) {
            if (!value) {
                FailMissing(Policy::MissingArgument(name));
                BindPath(name, std::nullopt);
            } else {
                BindPath(name, Policy::Format(*value));
            }
        } else {
            BindPath(name, Policy::Format(value));
        }
        return *this;
    }

    template <class T>
    BasicArgs& Query(std::string_view name, const T& value) {
        if constexpr (Detail::IsOptional<T>::value) {
            BindQuery(name, value ? std::optional<std::string>(Policy::Format(*value)) : std::nullopt);
        } else {
            BindQuery(name, Policy::Format(value));
        }
        return *this;
    }

    template <class T>
    BasicArgs& Header(std::string_view name, const T& value) {
        if constexpr (Detail::IsOptional<T>::value) {
            BindHeader(name, value ? std::optional<std::string>(Policy::Format(*value)) : std::nullopt);
        } else {
            BindHeader(name, Policy::Format(value));
        }
        return *this;
    }

    // An optional body: null sends none.
    template <class T>
    BasicArgs& Json(const T& body) {
        if constexpr (Detail::IsOptional<T>::value) {
            if (body) Serialize(*body);
        } else {
            Serialize(body);
        }
        return *this;
    }

    // A required body: null fails with the client's error naming `parameter`.
    template <class T>
    BasicArgs& Json(std::string_view parameter, const std::optional<T>& body) {
        if (!body)
            FailMissing(Policy::MissingArgument(parameter));
        else
            Serialize(*body);
        return *this;
    }

    BasicArgs& File(std::string_view name, std::optional<FileParameter> file) {
        if (!file) {
            Fail(Policy::MissingArgument(name));
        } else if (!file->data) {
            Fail(Policy::MissingArgument("Data"));
        }
        BindFile(name, std::move(file));
        return *this;
    }

    // A client's own file type, turned into a FileParameter by `Policy::ToFile`.
    template <class ClientFile>
    requires requires(ClientFile file) { Policy::ToFile(std::move(file)); }
    BasicArgs& File(std::string_view name, std::optional<ClientFile> file) {
        std::optional<FileParameter> converted;
        if (file) converted = Policy::ToFile(std::move(*file));
        return File(name, std::move(converted));
    }

private:
    template <class T>
    void Serialize(const T& body) {
        if (Error()) return;  // no body is built after an argument error
        try {
            BindJson(Policy::ToJson(body));
        } catch (...) {
            Fail(std::current_exception());
        }
    }
};

}  // namespace Platform::Api
