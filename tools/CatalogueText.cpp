#include "tools/CatalogueText.h"

#include "app/catalogue/ContentService.h"
#include "app/records/RecordValues.h"

using namespace Flickvane::CMS;

namespace FlickvaneTools {

void ForEachCatalogueText(const ContentService& catalogue, const std::function<void(std::string_view)>& text) {
    for (const auto& entity : catalogue.Movies()) {
        if (!entity.data) continue;
        const Movie& movie = *entity.data;
        text(TextOf(movie.title));
        text(TextOf(movie.synopsis));
        for (const auto* list : {&movie.genres, &movie.directors, &movie.cast, &movie.keywords}) {
            for (const std::string& value : ListOf(*list)) text(value);
        }
        for (const auto& row : ListOf(movie.trivia)) {
            if (row.element) text(*row.element);
        }
    }
    for (const auto& person : catalogue.Persons) {
        if (person.data) text(TextOf(person.data->name));
    }
    for (const auto& list : catalogue.HomeMovieLists) {
        if (list.title) text(*list.title);
    }
}

}  // namespace FlickvaneTools
