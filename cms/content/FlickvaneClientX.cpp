/*
 * Builds OData filters for movie and person searches and sends them through the client's POST
 * query operations. Caller text passes through one of two quoting functions before it enters a
 * filter, while years and scores go in as plain numbers. Searches by id first look in process-wide
 * caches and ask the server only for the ids not found there. The "other movies" searches take a
 * person from a given movie, run the ordinary person search and remove that movie from the reply.
 * Functions that go on working after a reply first return to the main thread if they were called
 * there.
 */
#include "cms/content/FlickvaneClientX.h"

#include <stdexcept>

#include "cms/content/Escaping.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/ThreadSwitch.h"
#include "settings/Settings.h"

namespace {

using namespace FlickvaneZavuzod;

// The function-local static is created on first use and shared by all clients in the process.
// There is no lock, so access has to stay on one thread. Items are only ever appended, so a cached
// movie is served again without a new request.
std::vector<MovieContentDto>& MovieCache() {
    static std::vector<MovieContentDto> movies;
    return movies;
}

std::vector<PersonContentDto>& PersonCache() {
    static std::vector<PersonContentDto> persons;
    return persons;
}

// A linear search that returns the first match, so an item appended later under the same id stays
// hidden. The pointer goes stale when the cache grows, so callers copy the item before anything
// can be appended.
template <class Item>
const Item* FindCached(const std::vector<Item>& cache, const std::string& id) {
    for (const Item& item : cache) {
        if (item.Id == id) return &item;
    }
    return nullptr;
}

QueryDto OData(std::string text) {
    QueryDto query;
    query.OData = std::move(text);
    return query;
}

// Wraps each value in `before` and `after` and puts the separator only between values. The values
// a and b with "id eq '", "'" and " or " give "id eq 'a' or id eq 'b'". An empty list gives an
// empty text, which CachedById avoids by sending no request when nothing is missing.
std::string Joined(const std::vector<std::string>& values, const std::string& before, const std::string& after,
                   const char* separator, bool quote = true) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += separator;
        text += before;
        text += quote ? FlickvaneClientX::Quoted(values[i]) : values[i];
        text += after;
    }
    return text;
}

// The caller's context: the frame loop when the caller runs on its main thread, else none (the code then goes on
// where the reply completed).
class CallerContext {
public:
    // The thread is recorded at construction, so the object has to be made before the first
    // co_await; afterwards the code may already be on another thread.
    CallerContext() {
        Platform::FrameDispatcher* loop = Platform::FrameDispatcher::Main();
        onMainThread_ = loop != nullptr && loop->IsMainThread();
    }
    // True when the code must move back to the main thread before it touches the caller's state.
    bool MustReturn() const {
        // The main loop is looked up again because it may have changed during the wait. A caller
        // that was not on the main thread always gets false.
        Platform::FrameDispatcher* loop = Platform::FrameDispatcher::Main();
        return onMainThread_ && (loop == nullptr || !loop->IsMainThread());
    }

private:
    bool onMainThread_ = false;
};

// The fetch of ids not cached yet, shared by the movie and person forms.
template <class Page, class Item, class Query>
Platform::Task<Page> CachedById(std::vector<Item>& cache, std::vector<std::string> ids, Query query) {
    // A repeated id that is not cached is listed here as often as it occurs, since the cache is
    // not filled until the reply arrives.
    std::vector<std::string> missing;
    for (const auto& id : ids) {
        if (!FindCached(cache, id)) missing.push_back(id);
    }
    Page page;
    if (!missing.empty()) {
        const CallerContext caller;
        Platform::Task<Page> fetching = query(OData("$filter=" + Joined(missing, "id eq '", "'", " or ")));
        page = co_await fetching;
        // The cache belongs to the caller's thread.
        if (caller.MustReturn()) co_await Platform::SwitchToMainThread{};
        // Empty entries of the reply are skipped. The append has to come before the result is
        // built, because the result is read from the cache alone.
        for (const auto& item : page.Items) {
            if (item) cache.push_back(*item);
        }
    }
    // The reply's own items are replaced by one entry for each requested id, in the caller's
    // order. For the ids a, b, a with only a cached, the request asks for b and the result holds
    // a, b, a with a Total of 3. An id that the server did not return becomes an empty entry and
    // still counts in Total.
    page.Total = static_cast<double>(ids.size());
    page.Items.clear();
    for (const auto& id : ids) {
        const Item* cached = FindCached(cache, id);
        page.Items.push_back(cached ? std::optional<Item>(*cached) : std::nullopt);
    }
    co_return page;
}

// The member pointer selects which list to read, so directors and cast share the same checks. The
// index counts from zero: a list of two accepts 0 and 1 and throws for 2 or -1. The returned
// reference points into `dto`, so callers copy the name while the movie is still alive.
const std::string& PersonAt(const std::optional<MovieContentDto>& dto,
                            const LanguageMap<std::optional<std::vector<std::string>>> MovieDataDto::*list, int index) {
    if (!dto) throw Platform::ArgumentNullException("dto");
    const auto& map = (*dto).Data.*list;
    if (!map || !map->count("iv") || !map->at("iv")) throw std::out_of_range("The movie has no such person list.");
    const auto& persons = *map->at("iv");
    if (index < 0 || static_cast<std::size_t>(index) >= persons.size())
        throw std::out_of_range("The person index is outside the movie's list.");
    return persons[static_cast<std::size_t>(index)];
}

// Copies over all items except the one with the given id and recounts Total, so three movies that
// include the own one become two with a Total of 2. Empty entries are kept. The id is taken by
// value because it is needed after the wait.
Platform::Task<MovieContentResultDto> Others(Platform::Task<MovieContentResultDto> fetching, std::string ownId) {
    const CallerContext caller;
    MovieContentResultDto reply = co_await fetching;
    if (caller.MustReturn()) co_await Platform::SwitchToMainThread{};
    MovieContentResultDto page;
    for (auto& item : reply.Items) {
        if (!item || item->Id != ownId) page.Items.push_back(std::move(item));
    }
    page.Total = static_cast<double>(page.Items.size());
    co_return page;
}

}  // namespace

std::string FlickvaneClientX::Quoted(const std::string& callerText) {
    std::string text;
    // Quotes are doubled first, then the four characters with a special meaning in a URL query are
    // percent-encoded. "Tom & Jerry's" becomes "Tom %26 Jerry''s"; spaces and other bytes stay as
    // they are.
    for (const char c : Flickvane::CMS::EscapeODataLiteral(callerText)) {
        if (c == '%' || c == '&' || c == '#' || c == '+')
            text += Flickvane::CMS::PercentEncode(std::string(1, c));
        else
            text += c;
    }
    return text;
}

// The text is cut at each "'" and only the pieces between are form-encoded, because the encoder
// would turn the quote itself into "%27". "Ocean's 11" becomes "Ocean''s+11".
std::string FlickvaneClientX::FormQuoted(const std::string& callerText) {
    std::string text;
    std::size_t start = 0;
    while (true) {
        const std::size_t quote = callerText.find('\'', start);
        // When no quote is left, the length is far too large and substr cuts it at the end of the
        // text. After a final quote, `start` equals the size, which substr accepts and answers
        // with an empty piece.
        text += Flickvane::CMS::UrlEncodeFormValue(std::string_view(callerText).substr(start, quote - start));
        if (quote == std::string::npos) break;
        text += "''";
        start = quote + 1;
    }
    return text;
}

bool FlickvaneClientX::IsMovieCached(const std::string& id) { return FindCached(MovieCache(), id) != nullptr; }
bool FlickvaneClientX::IsPersonCached(const std::string& id) { return FindCached(PersonCache(), id) != nullptr; }

// Returns a copy, so the result stays valid when the cache grows, and changes to it do not reach
// the cache.
std::optional<MovieContentDto> FlickvaneClientX::GetCachedMovie(const std::string& id) {
    const auto* item = FindCached(MovieCache(), id);
    return item ? std::optional<MovieContentDto>(*item) : std::nullopt;
}

std::optional<PersonContentDto> FlickvaneClientX::GetCachedPerson(const std::string& id) {
    const auto* item = FindCached(PersonCache(), id);
    return item ? std::optional<PersonContentDto>(*item) : std::nullopt;
}

std::string FlickvaneClientX::GetAssetPath(const std::string& id) {
    // The slashes are added here and the id goes in unescaped, so a host setting that ends in a
    // slash would give a double one.
    return Settings::CmsHost() + "/api/assets/" + Settings::CmsApp() + "/" + id;
}

auto FlickvaneClientX::GetMoviesWithKeywordSubstring(Client& client, const std::string& substring) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=contains(data/keywords/iv, '" + Quoted(substring) + "')"));
}

auto FlickvaneClientX::GetMoviesStarringPersonId(Client& client, const std::string& id) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/cast/iv eq '" + Quoted(id) + "'"));
}

auto FlickvaneClientX::GetMoviesStarringAnyPersonId(Client& client, const std::vector<std::string>& ids)
    -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=" + Joined(ids, "data/cast/iv eq '", "'", " or ")));
}

auto FlickvaneClientX::GetMoviesDirectedByPersonId(Client& client, const std::string& id) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/directors/iv eq '" + Quoted(id) + "'"));
}

auto FlickvaneClientX::GetMoviesWithGenre(Client& client, const std::string& genre) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/genres/iv eq '" + Quoted(genre) + "'"));
}

auto FlickvaneClientX::GetMoviesWithGenreSubstring(Client& client, const std::string& genre) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=contains(data/genres/iv, '" + Quoted(genre) + "')"));
}

// Joining with "and" requires every listed genre, where GetMoviesWithAnyGenre joins the same
// conditions with "or".
auto FlickvaneClientX::GetMoviesWithAllGenres(Client& client, const std::vector<std::string>& genres) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=" + Joined(genres, "data/genres/iv eq '", "'", " and ")));
}

auto FlickvaneClientX::GetMoviesWithAnyGenre(Client& client, const std::vector<std::string>& genres) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=" + Joined(genres, "data/genres/iv eq '", "'", " or ")));
}

// The title functions form-encode the text; a "'" stays a "'", doubled, so that "Ocean's" still finds the title.
auto FlickvaneClientX::GetMoviesWithTitleSubstring(Client& client, const std::string& substring) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=contains(data/title/iv, '" + FormQuoted(substring) + "')"));
}

auto FlickvaneClientX::GetMoviesWithTitle(Client& client, const std::string& substring) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/title/iv eq '" + FormQuoted(substring) + "'"));
}

auto FlickvaneClientX::GetMoviesWithSynopsisSubstring(Client& client, const std::string& substring) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=contains(data/synopsis/iv, '" + Quoted(substring) + "')"));
}

auto FlickvaneClientX::GetPersonsWithNameSubstring(Client& client, const std::string& sub) -> Task<Persons> {
    return client.QueryPostPersonContentAsync(OData("$filter=contains(data/name/iv, '" + Quoted(sub) + "')"));
}

// The prefix is taken by value so that the coroutine holds its own copy instead of a reference to
// the caller's string.
auto FlickvaneClientX::GetPersonStartingWith(Client& client, std::string startsWith) -> Task<Persons> {
    const CallerContext caller;
    Task<Persons> fetching =
        client.QueryPostPersonContentAsync(OData("$filter=startswith(data/name/iv, '" + Quoted(startsWith) + "')"));
    Persons page = co_await fetching;
    if (caller.MustReturn()) co_await Platform::SwitchToMainThread{};
    co_return page;
}

auto FlickvaneClientX::GetMoviesBeforeYear(Client& client, int year) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/releaseYear/iv lt " + std::to_string(year)));
}

auto FlickvaneClientX::GetMoviesAfterYear(Client& client, int year) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/releaseYear/iv gt " + std::to_string(year)));
}

auto FlickvaneClientX::GetMoviesFromYear(Client& client, int year) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/releaseYear/iv eq " + std::to_string(year)));
}

// Both limits are included, unlike in GetMoviesBeforeYear and GetMoviesAfterYear: 1990 and 1999
// also find movies from those two years.
auto FlickvaneClientX::GetMoviesAfterAndBeforeYear(Client& client, int after, int before) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/releaseYear/iv ge " + std::to_string(after) +
                                                   " and data/releaseYear/iv le " + std::to_string(before)));
}

// The number is compared with the user rating, despite the parameter's name, and a rating equal to
// it is not found.
auto FlickvaneClientX::GetMoviesWithScoreOver(Client& client, int year) -> Task<Movies> {
    return client.QueryPostMovieContentAsync(OData("$filter=data/userRating/iv gt " + std::to_string(year)));
}

auto FlickvaneClientX::GetMoviesFromYearJson(Client& client, int year) -> Task<std::string> {
    const CallerContext caller;
    Task<Movies> fetching = GetMoviesFromYear(client, year);
    Movies page = co_await fetching;
    if (caller.MustReturn()) co_await Platform::SwitchToMainThread{};
    co_return Platform::Contracts::ToJsonText(page);
}

// The lambda keeps a reference to the client, so the client must stay alive until the task has
// finished. GetPersonsById has the same rule.
auto FlickvaneClientX::GetMoviesById(Client& client, std::vector<std::string> ids) -> Task<Movies> {
    return CachedById<Movies>(MovieCache(), std::move(ids), [&client](QueryDto query) {
        return client.QueryPostMovieContentAsync(std::move(query));
    });
}

auto FlickvaneClientX::GetPersonsById(Client& client, std::vector<std::string> ids) -> Task<Persons> {
    return CachedById<Persons>(PersonCache(), std::move(ids), [&client](QueryDto query) {
        return client.QueryPostPersonContentAsync(std::move(query));
    });
}

// A missing movie or a bad index comes back as a failed task, so callers handle it where they
// await and not at the call.
auto FlickvaneClientX::GetOtherMoviesDirectedBySamePerson(Client& client, std::optional<MovieContentDto> dto,
                                                          int directorIndex) -> Task<Movies> {
    std::string person;
    try {
        person = PersonAt(dto, &MovieDataDto::Directors, directorIndex);
    } catch (...) {
        return Platform::FromException<Movies>(std::current_exception());
    }
    // PersonAt has already thrown for an empty `dto`, so it can be read here. A movie without an
    // id passes an empty text, which matches no item lacking an id.
    return Others(GetMoviesDirectedByPersonId(client, person), dto->Id.value_or(""));
}

auto FlickvaneClientX::GetOtherMoviesStarringSamePerson(Client& client, std::optional<MovieContentDto> dto,
                                                        int castIndex) -> Task<Movies> {
    std::string person;
    try {
        person = PersonAt(dto, &MovieDataDto::Cast, castIndex);
    } catch (...) {
        return Platform::FromException<Movies>(std::current_exception());
    }
    return Others(GetMoviesStarringPersonId(client, person), dto->Id.value_or(""));
}
