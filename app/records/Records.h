// Record types of the catalogue: CMS content items (metadata beside a "data" payload, every schema field wrapped
// in an "iv" object) and the payloads of the movie, person and home schemas. Plain data, no behaviour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Flickvane::CMS {

// Entity<> is the metadata of one content item; Entity<T> is the item with its payload.
template <class T = void>
struct Entity;

template <>
struct Entity<void> {
    std::optional<std::string> id;
    std::optional<std::string> created;
    std::optional<std::string> createdBy;
    std::optional<std::string> lastModified;
    std::optional<std::string> lastModifiedBy;
    std::optional<std::string> status;
    std::optional<std::string> schemaId;
    std::optional<std::string> schemaName;
    std::optional<std::string> schemaDisplayName;
    std::optional<std::string> statusColor;
};

template <class T>
struct Entity : Entity<> {
    std::optional<T> data;
};

// A field value in the invariant language: {"iv": value}.
template <class T>
struct Iv {
    std::optional<T> iv;
};

// One row of an array field whose rows have a single nested field: {"element": value}.
template <class T>
struct ArrayElement {
    std::optional<T> element;
};

// One page of items as the CMS content API returns it. `total` counts all matching items, not this page.
template <class T>
struct Collection {
    int32_t total = 0;
    std::optional<std::vector<Entity<T>>> items;
};

// Three null states are kept apart in every payload field: no wrapper (nullopt), a wrapper holding null
// (Iv with iv nullopt) and a wrapper holding a value, possibly an empty list.
// Lists of strings cannot hold null: a JSON null element of such a list reads as "". A null row of `trivia`
// reads as an ArrayElement whose element is nullopt.
//
// The pragma keeps gcc from reporting the obsolete members in the constructors, assignments and destructor
// it synthesises for Movie at every use site; naming one of those members in code still warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct Movie {
    std::optional<Iv<std::string>> title;
    std::optional<Iv<int32_t>> releaseYear;
    std::optional<Iv<std::vector<std::string>>> genres;
    std::optional<Iv<std::string>> synopsis;
    std::optional<Iv<std::vector<std::string>>> directors;
    std::optional<Iv<std::vector<std::string>>> cast;
    std::optional<Iv<std::vector<std::string>>> keywords;
    std::optional<Iv<std::string>> movieUrl;
    std::optional<Iv<std::string>> trailerUrl;
    std::optional<Iv<std::vector<ArrayElement<std::string>>>> trivia;
    std::optional<Iv<float>> userRating;
    std::optional<Iv<std::string>> imdbLink;
    std::optional<Iv<std::vector<std::string>>> subtitlesFile;
    std::optional<Iv<std::string>> previewImgUrl;
    std::optional<Iv<std::string>> thumbUrl;
    [[deprecated("Not used")]] std::optional<Iv<std::vector<std::string>>> horizontalThumb;
    [[deprecated("Use URL now")]] std::optional<Iv<std::vector<std::string>>> verticalThumb;
    [[deprecated("Use URL now")]] std::optional<Iv<std::vector<std::string>>> previewImage;
};
#pragma GCC diagnostic pop

struct Person {
    std::optional<Iv<std::string>> name;
};

struct Home {
    // One titled row of the home screen; neither member is wrapped in "iv".
    struct MovieList {
        std::optional<std::string> title;
        std::optional<std::vector<std::string>> movies;
    };

    std::optional<Iv<std::vector<MovieList>>> movieLists;
};

}  // namespace Flickvane::CMS
