// Reading and writing the catalogue files (movies.json, persons.json, home.json) and the JSON conversions of
// the catalogue records for the CMS tooling.
#pragma once

#include "app/records/Records.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Flickvane::CMS {

// Any text that is not a well-formed catalogue file: malformed or truncated JSON, invalid UTF-8, empty text,
// a top-level null, or a value of the wrong type anywhere. The message says where and what.
class CatalogueFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fast readers for the app's start-up. Members are matched by exact name in any order; unknown members are
// ignored (but must still be well-formed JSON); missing members and JSON null leave a field null.
// A null element of the top-level array is refused.
std::vector<Entity<Movie>> ReadMovies(std::string_view json);
std::vector<Entity<Person>> ReadPersons(std::string_view json);
std::vector<Home::MovieList> ReadHomeLists(std::string_view json);

// The same readers for downloaded bytes, read in place (no copy of the text) with one parser that keeps its
// buffers from file to file. Drop the reader when the files are read, so that its buffers go too.
class CatalogueReader {
public:
    CatalogueReader();
    ~CatalogueReader();
    CatalogueReader(const CatalogueReader&) = delete;
    CatalogueReader& operator=(const CatalogueReader&) = delete;

    // `bytes` is grown by the parser's padding during the read (its capacity may change) and is given back
    // with its content unchanged.
    std::vector<Entity<Movie>> ReadMovies(std::vector<std::uint8_t>& bytes);
    std::vector<Entity<Person>> ReadPersons(std::vector<std::uint8_t>& bytes);
    std::vector<Home::MovieList> ReadHomeLists(std::vector<std::uint8_t>& bytes);

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

// Writers of the catalogue files' exact bytes: compact, every field written (nulls as null), "data" first in
// an item, members in record order, userRating in its shortest round-trip form, only quote, backslash and
// U+0000..U+001F escaped. A string that is not valid UTF-8 or a non-finite rating throws CatalogueFormatError.
std::string WriteMovies(const std::vector<Entity<Movie>>& movies);
std::string WritePersons(const std::vector<Entity<Person>>& persons);
std::string WriteHomeLists(const std::vector<Home::MovieList>& lists);

// Token-tree conversions, found by nlohmann through argument-dependent lookup. from_json follows the readers'
// rules and throws CatalogueFormatError on a wrong type. Defined for T = std::string, int32_t, float, the list
// types of the records, and for the payloads Movie, Person and Home (void too for Entity).
template <class T>
void to_json(nlohmann::ordered_json& j, const Iv<T>& value);
template <class T>
void from_json(const nlohmann::ordered_json& j, Iv<T>& value);
template <class T>
void to_json(nlohmann::ordered_json& j, const ArrayElement<T>& value);
template <class T>
void from_json(const nlohmann::ordered_json& j, ArrayElement<T>& value);
template <class T>
void to_json(nlohmann::ordered_json& j, const Entity<T>& value);
template <class T>
void from_json(const nlohmann::ordered_json& j, Entity<T>& value);
template <class T>
void to_json(nlohmann::ordered_json& j, const Collection<T>& value);
template <class T>
void from_json(const nlohmann::ordered_json& j, Collection<T>& value);

void to_json(nlohmann::ordered_json& j, const Movie& value);
void from_json(const nlohmann::ordered_json& j, Movie& value);
void to_json(nlohmann::ordered_json& j, const Person& value);
void from_json(const nlohmann::ordered_json& j, Person& value);
void to_json(nlohmann::ordered_json& j, const Home& value);
void from_json(const nlohmann::ordered_json& j, Home& value);
void to_json(nlohmann::ordered_json& j, const Home::MovieList& value);
void from_json(const nlohmann::ordered_json& j, Home::MovieList& value);

}  // namespace Flickvane::CMS
