/*
 * Collects bound values, checks them against an operation description, builds the HTTP request and
 * sends it. Binding never throws for a bad value or a double name: the problem is stored in
 * ArgsCore, and BuildRequest raises it later, programming errors before argument errors.
 * Placeholders supplies the names that CheckBindings compares, after which BuildRequest can fill
 * the template without further checks. SendAsync then wraps the received stream in a ResponseBody,
 * whose reads go either to that stream or to a text held in memory.
 */
#include "platform/api/Engine.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/api/Multipart.h"
#include "platform/text/Encoding.h"

namespace Platform::Api {

namespace {

// Compares names exactly, including case, so "Accept" and "accept" count as two different headers
// here.
template <class List>
bool Contains(const List& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.name == name; });
}

// The placeholder names of a template, in order.
std::vector<std::string_view> Placeholders(std::string_view path) {
    // The views point into the template's own characters, so the template must outlive the result.
    std::vector<std::string_view> names;
    for (std::size_t open = path.find('{'); open != std::string_view::npos; open = path.find('{', open + 1)) {
        const std::size_t close = path.find('}', open);
        if (close == std::string_view::npos)
            throw BindingError(fmt::format("The path template \"{}\" has an unclosed \"{{\".", path));
        // For "/api/users/{id}" the braces are at 11 and 14, so this takes 2 characters from 12,
        // which is "id".
        names.push_back(path.substr(open + 1, close - open - 1));
    }
    return names;
}

}  // namespace

// A dot segment is refused because percent-encoding leaves dots alone: ".." in "/api/users/{id}"
// would be resolved to "/api/". The value is stored even then, so the check still finds the
// placeholder bound and the argument error is the one reported.
void ArgsCore::BindPath(std::string_view name, std::optional<std::string> formatted) {
    if (Contains(path_, name)) misuse_ = fmt::format("The path value \"{}\" is bound twice.", name);
    if (formatted && Text::IsDotSegment(*formatted))
        Fail(std::make_exception_ptr(std::invalid_argument(fmt::format(
            "The path value \"{}\" may not be \"{}\": it would leave the operation's path.", name, *formatted))));
    path_.push_back({std::string(name), std::move(formatted)});
}

// An unset value is stored too, which lets a second binding of the same name be noticed even if
// the first had no value.
void ArgsCore::BindQuery(std::string_view name, std::optional<std::string> formatted) {
    if (Contains(query_, name)) misuse_ = fmt::format("The query value \"{}\" is bound twice.", name);
    query_.push_back({std::string(name), std::move(formatted)});
}

void ArgsCore::BindHeader(std::string_view name, std::optional<std::string> value) {
    if (Contains(headers_, name)) misuse_ = fmt::format("The header \"{}\" is bound twice.", name);
    // The explicit length 3 is needed because the set contains NUL, at which a plain C string
    // would end. A line break inside a value would end the header line early and turn the rest
    // into another header.
    if (value && value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        Fail(std::make_exception_ptr(
            std::invalid_argument(fmt::format("The value of the header \"{}\" contains a line break or NUL.", name))));
    headers_.push_back({std::string(name), std::move(value)});
}

void ArgsCore::BindJson(std::string text) {
    // BindJson looks for files and BindFile looks for JSON, so mixing the two body kinds is caught
    // in either order. Several files together are allowed.
    if (json_ || !files_.empty()) misuse_ = "A request body is bound twice.";
    json_ = std::move(text);
}

void ArgsCore::BindFile(std::string_view name, std::optional<FileParameter> file) {
    if (json_) misuse_ = "A request body is bound twice.";
    if (std::any_of(files_.begin(), files_.end(), [&](const NamedFile& f) { return f.name == name; }))
        misuse_ = fmt::format("The file \"{}\" is bound twice.", name);
    std::string headers;
    // Part headers are prepared only for a file that has data. If that throws, the exception is
    // kept for BuildRequest, and the entry is still added with empty headers.
    if (file && file->data) {
        try {
            headers = PartHeaders(name, *file);
        } catch (...) {
            Fail(std::current_exception());
        }
    }
    files_.push_back({std::string(name), file ? std::move(*file) : FileParameter{}, std::move(headers)});
}

// The first error wins; later ones are dropped, so the report names the earliest bad argument.
void ArgsCore::Fail(std::exception_ptr error) {
    if (!error_) error_ = std::move(error);
}

// Missing values have a slot of their own, so they do not take the place of an error stored by
// Fail, whichever comes first.
void ArgsCore::FailMissing(std::exception_ptr error) {
    if (!missing_) missing_ = std::move(error);
}

// Checks both directions: each placeholder needs a value, and each path value needs a placeholder.
// Double bindings come first, since they were already recorded while binding.
void CheckBindings(const OperationView& op, const ArgsCore& args) {
    if (!args.Misuse().empty()) throw BindingError(args.Misuse());
    const std::vector<std::string_view> names = Placeholders(op.path);
    for (const std::string_view name : names) {
        if (!Contains(args.PathValues(), name))
            throw BindingError(fmt::format("The placeholder {{{}}} of \"{}\" has no value.", name, op.path));
    }
    for (const auto& value : args.PathValues()) {
        if (std::find(names.begin(), names.end(), value.name) == names.end())
            throw BindingError(fmt::format("The path value \"{}\" has no placeholder in \"{}\".", value.name, op.path));
    }
}

// Takes args by non-const reference because the files are moved out at the end, so arguments with
// files serve for one request only.
HttpRequest BuildRequest(const OperationView& op, ArgsCore& args, std::string_view urlPrefix) {
    CheckBindings(op, args);
    if (args.Error()) std::rethrow_exception(args.Error());

    HttpRequest request;
    request.method = std::string(MethodName(op.method));
    std::string& url = request.url;
    url.reserve(urlPrefix.size() + op.path.size() + 64);
    url += urlPrefix;
    // Copies literal text and values in turn. For "/api/users/{id}/picture" and id 7 it adds
    // "/api/users/", then "7", then "/picture". Literal text is not encoded, so templates must
    // already be valid in a URL.
    for (std::size_t at = 0; at < op.path.size();) {
        const std::size_t open = op.path.find('{', at);
        if (open == std::string_view::npos) {
            url += op.path.substr(at);
            break;
        }
        url += op.path.substr(at, open - at);
        const std::size_t close = op.path.find('}', open);
        const std::string_view name = op.path.substr(open + 1, close - open - 1);
        for (const auto& value : args.PathValues()) {
            if (value.name == name) Text::AppendPercentEncoded(url, value.value.value_or(""));
        }
        at = close + 1;
    }
    char separator = '?';
    for (const auto& [name, value] : args.QueryValues()) {
        // Only an unset value is skipped; an empty string is still sent, as "query=". The
        // separator changes after the first value written, not the first one bound.
        if (!value) continue;
        url += separator;
        separator = '&';
        Text::AppendPercentEncoded(url, name);
        url += '=';
        Text::AppendPercentEncoded(url, *value);
    }

    if (!op.accept.empty()) request.headers.emplace_back("Accept", std::string(op.accept));
    for (const auto& [name, value] : args.Headers()) {
        if (value) request.headers.emplace_back(name, *value);
    }
    // JSON and files cannot both be present here, because CheckBindings has already thrown for
    // that.
    if (args.JsonBody()) {
        request.body = *args.JsonBody();
        request.headers.emplace_back("Content-Type", "application/json");
    } else if (!args.Files().empty()) {
        MultipartBody::Attach(request, std::move(args.Files()));
    }
    return request;
}

Task<std::string> ResponseBody::ReadToEndAsync(std::stop_token cancellationToken) {
    if (stream_) return stream_->ReadToEndAsync(std::move(cancellationToken));
    // An unread text is moved out whole; otherwise the tail is copied, so "abcdef" with 2 bytes
    // read gives "cdef". Clearing the text and the position makes later reads return nothing.
    std::string rest = at_ == 0 ? std::move(buffered_) : buffered_.substr(at_);
    buffered_.clear();
    at_ = 0;
    return FromResult(std::move(rest));
}

std::size_t ResponseBody::Read(char* buffer, std::size_t size, std::stop_token cancellationToken) {
    if (stream_) return stream_->Read(buffer, size, std::move(cancellationToken));
    // The position never passes the size, so the subtraction cannot wrap. With 10 bytes, position
    // 8 and room for 4, it copies 2, and the next call returns 0.
    const std::size_t count = std::min(size, buffered_.size() - at_);
    std::copy_n(buffered_.data() + at_, count, buffer);
    at_ += count;
    return count;
}

// The client is held by reference across the suspension, so it must live until the task completes;
// the request and token are the coroutine's own.
Task<Response> SendAsync(ApiHttpClient& http, HttpRequest request, std::stop_token cancellationToken) {
    Task<HttpStreamedResponse> sending = http.SendHeadersAsync(std::move(request), std::move(cancellationToken));
    HttpStreamedResponse received = co_await sending;
    co_return Response{received.status, std::move(received.reasonPhrase), std::move(received.headers),
                       ResponseBody(std::move(received.body))};
}

}  // namespace Platform::Api
