// The hand-written reader of the CMS content API used by the export tools and the title-search test: pages and
// OData-filtered selections of the movie, person and home schemas, with unpublished items included.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/records/Records.h"
#include "cms/content/ZavuzodAuthenticator.h"
#include "platform/net/HttpMessages.h"
#include "platform/tasks/Task.h"

namespace Flickvane::CMS {

// The content API answered with a status outside 2xx. The body is not kept: it is not ours to show.
class ZavuzodHttpError : public std::runtime_error {
public:
    ZavuzodHttpError(int status, const std::string& reasonPhrase, const std::string& what);

    int status;
    std::string reasonPhrase;
};

// An id that Reorder cannot place: missing from the page, missing on an item, or held by two items.
class ReorderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZavuzodHttp {
public:
    // Makes this instance's token fetcher for the developer client (its secret from the environment variable
    // FLICKVANE_DEVELOPER_CLIENT_SECRET, required once a token is fetched) and its request headers. Sends nothing.
    ZavuzodHttp();

    // This instance's token fetcher; the token it fetches goes only into this instance's requests.
    std::shared_ptr<ZavuzodAuthenticator> Auth;

    // The headers every request of this instance carries: "X-Unpublished: true" and, once a token has been
    // fetched, "Authorization: Bearer <token>".
    const Platform::HttpHeaders& DefaultRequestHeaders() const { return *headers_; }

    // Every operation runs on the frame loop's main thread and continues there. A token failure, a transport
    // failure, a status outside 2xx (ZavuzodHttpError) or a body that is not a page fails the task. The
    // instance outlives its requests.
    Platform::Task<Collection<Movie>> GetMovies(int top, int skip);
    Platform::Task<Collection<Person>> GetPersons(int top, int skip);
    // The reply text is not logged: a reply is not ours to show.
    Platform::Task<Collection<Home>> GetHome();
    // `query` is an OData filter; it travels percent-encoded as the "$filter" query value.
    Platform::Task<Collection<Movie>> QueryMovie(const std::string& query);
    Platform::Task<Collection<Person>> QueryPerson(const std::string& query);

    // Filters built from caller values: each value sits in an OData string literal with every "'" doubled.
    Platform::Task<Collection<Movie>> GetMoviesByIDs(std::vector<std::string> ids);
    Platform::Task<Collection<Person>> GetPersonsByIDs(std::vector<std::string> ids);
    Platform::Task<Collection<Person>> GetPersonsStartingWith(const std::string& substring);
    Platform::Task<Collection<Movie>> GetMoviesWithAllGenres(const std::vector<std::string>& genre);
    Platform::Task<Collection<Movie>> GetMoviesWithAnyGenres(const std::vector<std::string>& genre);
    // Drops doubled spaces, lower-cases, and removes the first "the", "a" and "an"; completes with an empty
    // page, sending nothing, when no word remains.
    Platform::Task<Collection<Movie>> GetMoviesWithTitleSubstring(const std::string& substring);
    Platform::Task<Collection<Movie>> GetMoviesDirectedBy(const std::string& id);
    Platform::Task<Collection<Movie>> GetMoviesStarringAny(const std::vector<std::string>& ids);
    Platform::Task<Collection<Movie>> GetMoviesStarringAll(const std::vector<std::string>& ids);

    // Puts the page's items into the order of `ids` (an id given twice puts its item in twice) and returns the
    // same collection; `total` stays. Throws ReorderError, leaving the page as it was, when an id is missing
    // from the page or two items share one.
    template <class T>
    static Collection<T>& Reorder(Collection<T>& collection, const std::vector<std::string>& ids);

private:
    std::string SchemaUrl(const char* schema) const;

    std::shared_ptr<Platform::HttpHeaders> headers_;
};

template <class T>
Collection<T>& ZavuzodHttp::Reorder(Collection<T>& collection, const std::vector<std::string>& ids) {
    if (!collection.items) throw ReorderError("The page to reorder holds no item list.");
    std::unordered_map<std::string, const Entity<T>*> byId;
    for (const auto& item : *collection.items) {
        if (!item.id) throw ReorderError("An item of the page has no id.");
        if (!byId.emplace(*item.id, &item).second)
            throw ReorderError("Two items of the page have the id " + *item.id + ".");
    }
    std::vector<Entity<T>> ordered;
    ordered.reserve(ids.size());
    for (const auto& id : ids) {
        const auto found = byId.find(id);
        if (found == byId.end()) throw ReorderError("The page holds no item with the id " + id + ".");
        ordered.push_back(*found->second);
    }
    collection.items = std::move(ordered);
    return collection;
}

}  // namespace Flickvane::CMS
