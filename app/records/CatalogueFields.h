// The JSON member tables of the catalogue records, shared by the fast reader, the writer and the token-tree
// conversions so that member names and order are stated once. Internal to the catalogue library.
#pragma once

#include "app/records/Records.h"

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Flickvane::CMS::CatalogueDetail {

template <class R, class M>
struct Field {
    std::string_view name;
    M R::*member;
};

template <class R, class M>
Field(std::string_view, M R::*) -> Field<R, M>;

// Members of each record type, in written order. Only record types have a Record<R> entry.
template <class R>
struct Record;

template <class R>
concept IsRecord = requires {
    Record<R>::fields;
};

template <>
struct Record<Entity<>> {
    static constexpr auto fields = std::tuple{
        Field{"id", &Entity<>::id},
        Field{"created", &Entity<>::created},
        Field{"createdBy", &Entity<>::createdBy},
        Field{"lastModified", &Entity<>::lastModified},
        Field{"lastModifiedBy", &Entity<>::lastModifiedBy},
        Field{"status", &Entity<>::status},
        Field{"schemaId", &Entity<>::schemaId},
        Field{"schemaName", &Entity<>::schemaName},
        Field{"schemaDisplayName", &Entity<>::schemaDisplayName},
        Field{"statusColor", &Entity<>::statusColor},
    };
};

// An item writes its payload before the metadata.
template <class T>
struct Record<Entity<T>> {
    static constexpr auto fields =
        std::tuple_cat(std::tuple{Field{"data", &Entity<T>::data}}, Record<Entity<>>::fields);
};

template <class T>
struct Record<Iv<T>> {
    static constexpr auto fields = std::tuple{Field{"iv", &Iv<T>::iv}};
};

template <class T>
struct Record<ArrayElement<T>> {
    static constexpr auto fields = std::tuple{Field{"element", &ArrayElement<T>::element}};
};

template <class T>
struct Record<Collection<T>> {
    static constexpr auto fields = std::tuple{
        Field{"total", &Collection<T>::total},
        Field{"items", &Collection<T>::items},
    };
};

// The obsolete members are still read and written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
template <>
struct Record<Movie> {
    static constexpr auto fields = std::tuple{
        Field{"title", &Movie::title},
        Field{"releaseYear", &Movie::releaseYear},
        Field{"genres", &Movie::genres},
        Field{"synopsis", &Movie::synopsis},
        Field{"directors", &Movie::directors},
        Field{"cast", &Movie::cast},
        Field{"keywords", &Movie::keywords},
        Field{"movieUrl", &Movie::movieUrl},
        Field{"trailerUrl", &Movie::trailerUrl},
        Field{"trivia", &Movie::trivia},
        Field{"userRating", &Movie::userRating},
        Field{"imdbLink", &Movie::imdbLink},
        Field{"subtitlesFile", &Movie::subtitlesFile},
        Field{"previewImgUrl", &Movie::previewImgUrl},
        Field{"thumbUrl", &Movie::thumbUrl},
        Field{"horizontalThumb", &Movie::horizontalThumb},
        Field{"verticalThumb", &Movie::verticalThumb},
        Field{"previewImage", &Movie::previewImage},
    };
};
#pragma GCC diagnostic pop

template <>
struct Record<Person> {
    static constexpr auto fields = std::tuple{Field{"name", &Person::name}};
};

template <>
struct Record<Home> {
    static constexpr auto fields = std::tuple{Field{"movieLists", &Home::movieLists}};
};

template <>
struct Record<Home::MovieList> {
    static constexpr auto fields = std::tuple{
        Field{"title", &Home::MovieList::title},
        Field{"movies", &Home::MovieList::movies},
    };
};

template <class R>
inline constexpr std::size_t FieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(Record<R>::fields)>>;

// Calls f(field) for each member of R in order.
template <class R, class F>
constexpr void ForEachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Record<R>::fields);
}

// What a JSON null element of a list reads as. Strings become "" and trivia rows an empty row; rows of other
// kinds (items, home rows) have no null form and are refused.
template <class E>
struct NullElement {
    static constexpr bool allowed = false;
};
template <>
struct NullElement<std::string> {
    static constexpr bool allowed = true;
};
template <class T>
struct NullElement<ArrayElement<T>> {
    static constexpr bool allowed = true;
};

// Smallest magnitude that rounds to infinity as a float: FLT_MAX plus half of its last step. Anything below
// it reads as a finite rating.
inline constexpr double kFloatOverflow = 0x1.ffffffp+127;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace Flickvane::CMS::CatalogueDetail
