#include "tools/CatalogueText.h"

#include "app/catalogue/ContentService.h"
#include "app/records/RecordValues.h"

using namespace Flickvane::CMS;

namespace FlickvaneTools {

void ForEachCatalogueText(const ContentService& catalogue,
                          const std::function<void(std::string_view text, bool prose)>& text) {
    for (const auto& entity : catalogue.Movies()) {
        if (!entity.data) continue;
        const Movie& movie = *entity.data;
        text(TextOf(movie.title), false);
        text(TextOf(movie.synopsis), true);
        for (const auto* list : {&movie.genres, &movie.directors, &movie.cast, &movie.keywords}) {
            for (const std::string& value : ListOf(*list)) text(value, false);
        }
        for (const auto& row : ListOf(movie.trivia)) {
            if (row.element) text(*row.element, true);
        }
    }
    for (const auto& person : catalogue.Persons) {
        if (person.data) text(TextOf(person.data->name), false);
    }
    for (const auto& list : catalogue.HomeMovieLists) {
        if (list.title) text(*list.title, false);
    }
}

}  // namespace FlickvaneTools
