/*
 * Fetches pages of movies, persons and the home record from the CMS content API. The public
 * methods turn their arguments into a URL or an OData filter; the sending, status check and
 * parsing happen in ContentGet. An instance's requests share one authenticator and one header list
 * through shared pointers, so a token stored by one request is carried by the next. The two
 * lookups by id also put the reply into the caller's order before they finish.
 */
#include "cms/content/ZavuzodHttp.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "app/records/CatalogueJson.h"
#include "cms/content/Escaping.h"
#include "cms/content/Secrets.h"
#include "platform/engine/Log.h"
#include "platform/json/Contract.h"
#include "platform/net/HttpClient.h"
#include "platform/tasks/ThreadSwitch.h"
#include "platform/text/CaseMapping.h"
#include "settings/Settings.h"

namespace Flickvane::CMS {

namespace {

using Json = nlohmann::ordered_json;

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes in front of each part but the first, so an empty list gives an empty
        // string and a single part stands alone.
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

// One clause per value, `before` + the value as a literal's inside + `after`, joined with `separator`.
std::string Clauses(const std::vector<std::string>& values, const char* before, const char* after,
                    const char* separator) {
    // The values {"x", "y'z"} passed through IdFilter become: id eq 'x' or id eq 'y''z'. An empty
    // list yields an empty filter text.
    std::vector<std::string> clauses;
    clauses.reserve(values.size());
    for (const auto& value : values) clauses.push_back(before + EscapeODataLiteral(value) + after);
    return Join(clauses, separator);
}

std::string IdFilter(const std::vector<std::string>& ids) { return Clauses(ids, "id eq '", "'", " or "); }

// The words of a title search, or null when none remains.
std::optional<std::string> TitleWords(const std::string& substring) {
    std::string single;  // every two spaces become one, in one pass: three become two
    for (std::size_t i = 0; i < substring.size(); ++i) {
        single += substring[i];
        if (substring[i] == ' ' && i + 1 < substring.size() && substring[i + 1] == ' ') ++i;
    }
    const std::string lowered = Platform::ToLower(single);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = lowered.find(' ', start);
        // Spaces still adjacent, leading or trailing give empty words here, and Join later turns
        // those back into the same spaces.
        words.push_back(lowered.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    for (const char* article : {"the", "a", "an"}) {
        // Articles are compared as whole words, after lower-casing: "The Man and the Boat" loses
        // its first "the" and becomes "man and the boat", with "and" untouched.
        const auto found = std::find(words.begin(), words.end(), article);
        if (found != words.end()) words.erase(found);
    }
    // A search made of articles alone, such as "The A", ends here.
    if (words.empty()) return std::nullopt;
    return Join(words, " ");
}

void SetHeader(Platform::HttpHeaders& headers, const std::string& name, std::string value) {
    for (auto& [key, existing] : headers) {
        // The match is case-sensitive. Replacing in place keeps a renewed token from adding a
        // second Authorization header.
        if (key == name) {
            existing = std::move(value);
            return;
        }
    }
    headers.emplace_back(name, std::move(value));
}

// The steps every request shares: this instance's token, the GET, the status, the page.
template <class T>
Platform::Task<Collection<T>> ContentGet(std::shared_ptr<ZavuzodAuthenticator> auth,
                                         std::shared_ptr<Platform::HttpHeaders> headers, std::string url) {
    // The parameters are taken by value because this coroutine outlives the call that starts it;
    // references to a caller's temporaries would dangle after the first suspension.
    if (auth->ShouldFetchNewAccessToken()) {
        // The constructor leaves the secret empty when the variable is unset, so the demand for it
        // comes only when a token is really needed.
        if (auth->ClientSecret.empty()) auth->ClientSecret = RequireSecret(DeveloperClientSecretVariable);
        const std::string token = co_await auth->GetAccessToken();
        // Written to the shared list, not just this request, so that later calls that skip the
        // fetch still send the token.
        SetHeader(*headers, "Authorization", "Bearer " + token);
    }
    Platform::HttpRequest request;
    request.url = std::move(url);
    // Copied after the token step, so the request has the current token and a later change to the
    // shared list does not reach it.
    request.headers = *headers;

    std::optional<Platform::HttpResponse> response;
    // C++ forbids co_await inside a catch handler, so the exception is parked here until the
    // thread switch is done.
    std::exception_ptr failure;
    try {
        response = co_await Platform::HttpClient::Shared().SendAsync(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await Platform::SwitchToMainThread{};  // the reply arrives on a worker thread; callers continue on the main one
    // Rethrown after the switch, so callers handle a transport failure on the main thread just
    // like a reply.
    if (failure) std::rethrow_exception(failure);

    // 299 still passes and 300 throws, so a redirect status that reaches this point is an error
    // too.
    if (response->status < 200 || response->status > 299) {
        throw ZavuzodHttpError(
            response->status, response->reasonPhrase,
            fmt::format("The CMS content API answered {} {}.", response->status, response->reasonPhrase));
    }
    // Reply bodies stay out of the log, the home reply included, and out of the errors: a parse error names the
    // position and the reason only.
    co_return Platform::Contracts::ParseJsonText(response->body).get<Collection<T>>();
}

}  // namespace

ZavuzodHttpError::ZavuzodHttpError(int status, const std::string& reasonPhrase, const std::string& what)
    : std::runtime_error(what), status(status), reasonPhrase(reasonPhrase) {}

// An unset secret variable does not fail construction; it becomes an empty secret, which
// ContentGet looks for before its first token fetch.
ZavuzodHttp::ZavuzodHttp()
    : Auth(std::make_shared<ZavuzodAuthenticator>(Settings::CmsHost() + "/identity-server/connect/token",
                                                  Settings::DeveloperClientId(),
                                                  SecretFromEnvironment(DeveloperClientSecretVariable).value_or(""))),
      headers_(std::make_shared<Platform::HttpHeaders>(Platform::HttpHeaders{{"X-Unpublished", "true"}})) {}

// The result is not escaped yet; each caller escapes it.
std::string ZavuzodHttp::SchemaUrl(const char* schema) const {
    return Settings::CmsHost() + "/api/content/" + Settings::CmsApp() + "/" + schema;
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMovies(int top, int skip) {
    // The format takes skip before top, the reverse of the parameters: top 20 and skip 40 give
    // ?$skip=40&$top=20.
    return ContentGet<Movie>(Auth, headers_,
                             EscapeUriString(SchemaUrl("movie") + fmt::format("?$skip={}&$top={}", skip, top)));
}

Platform::Task<Collection<Person>> ZavuzodHttp::GetPersons(int top, int skip) {
    return ContentGet<Person>(Auth, headers_,
                              EscapeUriString(SchemaUrl("person") + fmt::format("?$skip={}&$top={}", skip, top)));
}

Platform::Task<Collection<Home>> ZavuzodHttp::GetHome() {
    return ContentGet<Home>(Auth, headers_, EscapeUriString(SchemaUrl("home")));
}

Platform::Task<Collection<Movie>> ZavuzodHttp::QueryMovie(const std::string& query) {
    // The filter is encoded apart from the path and joined afterwards, so it is not escaped twice
    // and an "&" in a value cannot end the parameter. The URL is complete before the task is
    // returned, so callers may pass a temporary filter.
    return ContentGet<Movie>(Auth, headers_, EscapeUriString(SchemaUrl("movie")) + "?$filter=" + PercentEncode(query));
}

Platform::Task<Collection<Person>> ZavuzodHttp::QueryPerson(const std::string& query) {
    return ContentGet<Person>(Auth, headers_,
                              EscapeUriString(SchemaUrl("person")) + "?$filter=" + PercentEncode(query));
}

// The ids are taken by value because they are needed again after the await. With ids b, a, b and a
// page holding a and b, the result is b, a, b; an id absent from the reply fails the task with
// ReorderError.
Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesByIDs(std::vector<std::string> ids) {
    Collection<Movie> page = co_await QueryMovie(IdFilter(ids));
    // Reorder returns a reference to the local page, so without the move the whole page would be
    // copied.
    co_return std::move(Reorder(page, ids));
}

Platform::Task<Collection<Person>> ZavuzodHttp::GetPersonsByIDs(std::vector<std::string> ids) {
    Collection<Person> page = co_await QueryPerson(IdFilter(ids));
    co_return std::move(Reorder(page, ids));
}

Platform::Task<Collection<Person>> ZavuzodHttp::GetPersonsStartingWith(const std::string& substring) {
    // The text is sent with its case and spaces as given, unlike the title search.
    return QueryPerson("startswith(data/name/iv, '" + EscapeODataLiteral(substring) + "')");
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesWithAllGenres(const std::vector<std::string>& genre) {
    // The genres drama and crime give two contains clauses joined by "and", so a movie must match
    // both; GetMoviesWithAnyGenres differs only in joining with "or".
    return QueryMovie(Clauses(genre, "contains(data/genres/iv, '", "')", " and "));
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesWithAnyGenres(const std::vector<std::string>& genre) {
    return QueryMovie(Clauses(genre, "contains(data/genres/iv, '", "')", " or "));
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesWithTitleSubstring(const std::string& substring) {
    const auto words = TitleWords(substring);
    if (!words) {
        Collection<Movie> empty;
        // Creates a list that is present but empty, so the caller gets a page without hits and not
        // one whose item list is missing, which Reorder would reject.
        empty.items.emplace();
        return Platform::FromResult(std::move(empty));
    }
    return QueryMovie("contains(data/title/iv, '" + EscapeODataLiteral(*words) + "')");
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesDirectedBy(const std::string& id) {
    return QueryMovie("contains(data/directors/iv, '" + EscapeODataLiteral(id) + "') eq true");
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesStarringAny(const std::vector<std::string>& ids) {
    return QueryMovie(Clauses(ids, "data/cast/iv eq '", "'", " or "));
}

Platform::Task<Collection<Movie>> ZavuzodHttp::GetMoviesStarringAll(const std::vector<std::string>& ids) {
    return QueryMovie(Clauses(ids, "contains(data/cast/iv, '", "') eq true", " and "));
}

}  // namespace Flickvane::CMS
