// Query functions over the content client: OData filters on the movie and person schemas sent with the query by
// post, and cached fetches by id. Also the asset path of an asset id.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cms/content/FlickvaneZavuzodClient.h"
#include "platform/tasks/Task.h"

// No instances: every function takes the client first. Caller text placed inside a quoted OData literal has
// every "'" doubled, and "%", "&", "#" and "+" percent-encoded, so that it can neither close the literal nor add
// query options to the OData text. The caches are plain lists for callers on one thread: a function called on
// the frame loop's main thread continues there after the client's reply, so the caches are read and written on
// that thread only.
class FlickvaneClientX {
public:
    using Client = FlickvaneZavuzod::FlickvaneZavuzodClient;
    using Movies = FlickvaneZavuzod::MovieContentResultDto;
    using Persons = FlickvaneZavuzod::PersonContentResultDto;
    template <class T>
    using Task = Platform::Task<T>;

    static bool IsMovieCached(const std::string& id);
    static bool IsPersonCached(const std::string& id);
    static std::optional<FlickvaneZavuzod::MovieContentDto> GetCachedMovie(const std::string& id);
    static std::optional<FlickvaneZavuzod::PersonContentDto> GetCachedPerson(const std::string& id);
    // The CMS host + "/api/assets/" + the CMS app + "/" + id, unescaped; sends nothing.
    static std::string GetAssetPath(const std::string& id);

    static Task<Movies> GetMoviesWithKeywordSubstring(Client& client, const std::string& substring);
    static Task<Movies> GetMoviesStarringPersonId(Client& client, const std::string& id);
    static Task<Movies> GetMoviesStarringAnyPersonId(Client& client, const std::vector<std::string>& ids);
    static Task<Movies> GetMoviesDirectedByPersonId(Client& client, const std::string& id);
    static Task<Movies> GetMoviesWithGenre(Client& client, const std::string& genre);
    static Task<Movies> GetMoviesWithGenreSubstring(Client& client, const std::string& genre);
    static Task<Movies> GetMoviesWithAllGenres(Client& client, const std::vector<std::string>& genres);
    static Task<Movies> GetMoviesWithAnyGenre(Client& client, const std::vector<std::string>& genres);
    static Task<Movies> GetMoviesWithTitleSubstring(Client& client, const std::string& substring);
    static Task<Movies> GetMoviesWithTitle(Client& client, const std::string& substring);
    static Task<Movies> GetMoviesWithSynopsisSubstring(Client& client, const std::string& substring);
    static Task<Persons> GetPersonsWithNameSubstring(Client& client, const std::string& sub);
    static Task<Persons> GetPersonStartingWith(Client& client, std::string startsWith);
    static Task<Movies> GetMoviesBeforeYear(Client& client, int year);
    static Task<Movies> GetMoviesAfterYear(Client& client, int year);
    static Task<Movies> GetMoviesFromYear(Client& client, int year);
    static Task<Movies> GetMoviesAfterAndBeforeYear(Client& client, int after, int before);
    // `year` is the rating threshold, whatever its name says.
    static Task<Movies> GetMoviesWithScoreOver(Client& client, int year);
    // The page of GetMoviesFromYear as JSON text.
    static Task<std::string> GetMoviesFromYearJson(Client& client, int year);
    // One entry per id, in order (null for an id the CMS did not return); Total counts every id. Only the ids not
    // cached yet are fetched, and every item fetched is appended to the cache.
    static Task<Movies> GetMoviesById(Client& client, std::vector<std::string> ids);
    static Task<Persons> GetPersonsById(Client& client, std::vector<std::string> ids);
    // The director's (cast member's) other movies, without `dto` itself; Total is their number. Fails before any
    // request when `dto` is null or the index is outside its list.
    static Task<Movies> GetOtherMoviesDirectedBySamePerson(Client& client,
                                                           std::optional<FlickvaneZavuzod::MovieContentDto> dto,
                                                           int directorIndex);
    static Task<Movies> GetOtherMoviesStarringSamePerson(Client& client,
                                                         std::optional<FlickvaneZavuzod::MovieContentDto> dto,
                                                         int castIndex);

    // Caller text as the functions place it inside a quoted OData literal.
    static std::string Quoted(const std::string& callerText);
    // Caller text as the title functions place it there: form-encoded, with every "'" kept and doubled.
    static std::string FormQuoted(const std::string& callerText);
};
