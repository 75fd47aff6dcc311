// Small catalogues for loader tests, written with the app's own writer so that their bytes are the real format.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/records/CatalogueJson.h"
#include "app/records/Records.h"

namespace Fixtures {

inline Flickvane::CMS::Entity<Flickvane::CMS::Movie> MovieItem(const std::string& id, const std::string& status,
                                                               const std::string& title) {
    Flickvane::CMS::Entity<Flickvane::CMS::Movie> item;
    item.id = id;
    item.status = status;
    item.schemaName = "movie";
    // The data member is optional and must be filled before its title can be set.
    item.data.emplace();
    item.data->title = Flickvane::CMS::Iv<std::string>{title};
    return item;
}

// `count` movies m0..; the ones whose index is in `drafts` have status "Draft".
inline std::string MoviesJson(int count, std::vector<int> drafts = {}) {
    std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>> movies;
    for (int i = 0; i < count; ++i) {
        // MoviesJson(3, {1}) gives m0 and m2 as "Published" and m1 as "Draft"; an index outside
        // the count has no effect.
        const bool draft = std::find(drafts.begin(), drafts.end(), i) != drafts.end();
        movies.push_back(
            MovieItem("m" + std::to_string(i), draft ? "Draft" : "Published", "Movie " + std::to_string(i)));
    }
    return Flickvane::CMS::WriteMovies(movies);
}

// Ids run from p0 to p(count - 1). Movies from MovieItem have no directors or cast, so the two
// files can be used independently.
inline std::string PersonsJson(int count) {
    std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Person>> persons;
    for (int i = 0; i < count; ++i) {
        Flickvane::CMS::Entity<Flickvane::CMS::Person> person;
        person.id = "p" + std::to_string(i);
        person.status = "Published";
        person.data.emplace();
        person.data->name = Flickvane::CMS::Iv<std::string>{"Person " + std::to_string(i)};
        persons.push_back(person);
    }
    return Flickvane::CMS::WritePersons(persons);
}

// Rows of the given lengths.
inline std::string HomeJson(const std::vector<int>& rowLengths) {
    std::vector<Flickvane::CMS::Home::MovieList> lists;
    for (std::size_t r = 0; r < rowLengths.size(); ++r) {
        Flickvane::CMS::Home::MovieList list;
        list.title = "Row " + std::to_string(r);
        // Makes an empty list rather than a null one, so a length of 0 is written as "movies":[].
        list.movies.emplace();
        // Numbering restarts in each row: lengths {2, 1} give m0, m1 and then m0. To resolve every
        // tile, MoviesJson needs a count of at least the longest row.
        for (int i = 0; i < rowLengths[r]; ++i) list.movies->push_back("m" + std::to_string(i));
        lists.push_back(list);
    }
    return Flickvane::CMS::WriteHomeLists(lists);
}

}  // namespace Fixtures
