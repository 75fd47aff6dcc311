// The limit of the app's start-up: a program that only downloads the three catalogue files (persons, movies,
// home, one after the other, as the app does) from the URLs the app would use and reads them into the
// catalogue records, then exits. bench/startup/measure.py times it beside the app.
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/records/CatalogueJson.h"

namespace {

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(body);
    bytes.insert(bytes.end(), data, data + size * count);
    return size * count;
}

std::vector<std::uint8_t> Download(CURL* curl, const char* variable) {
    const char* url = std::getenv(variable);
    if (url == nullptr) {
        std::fprintf(stderr, "%s is not set\n", variable);
        std::exit(2);
    }
    std::vector<std::uint8_t> body;
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(curl) != CURLE_OK || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status != 200) {
        std::fprintf(stderr, "could not download %s\n", url);
        std::exit(1);
    }
    return body;
}

}  // namespace

int main() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    Flickvane::CMS::CatalogueReader reader;
    auto personBytes = Download(curl, "FLICKVANE_PERSONS_URL");
    const auto persons = reader.ReadPersons(personBytes);
    auto movieBytes = Download(curl, "FLICKVANE_MOVIES_URL");
    const auto movies = reader.ReadMovies(movieBytes);
    auto homeBytes = Download(curl, "FLICKVANE_HOME_URL");
    const auto home = reader.ReadHomeLists(homeBytes);
    std::printf("%zu persons, %zu movies, %zu home rows\n", persons.size(), movies.size(), home.size());
    curl_easy_cleanup(curl);
    // As the app, it keeps its catalogue to the end: exit() leaves main's records to the system.
    std::exit(0);
}
