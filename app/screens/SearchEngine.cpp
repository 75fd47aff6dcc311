#include "app/screens/SearchEngine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_set>

#include "app/records/RecordValues.h"
#include "platform/text/CaseMapping.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Flickvane::App {
namespace {

using CMS::Iv;

// Catalogue values may be null at every level; the search reads every null as empty.
using CMS::ListOf;
using CMS::TextOf;

std::string_view IdText(const CMS::Entity<>& entity) { return entity.id ? std::string_view(*entity.id) : ""; }

std::string_view TitleText(const MovieEntity& movie) {
    return movie.data ? std::string_view(TextOf(movie.data->title)) : std::string_view();
}
std::string_view SynopsisText(const MovieEntity& movie) {
    return movie.data ? std::string_view(TextOf(movie.data->synopsis)) : std::string_view();
}

template <std::optional<Iv<std::vector<std::string>>> CMS::Movie::*Field>
const std::vector<std::string>& FieldList(const MovieEntity& movie) {
    static const std::vector<std::string> empty;
    return movie.data ? ListOf((*movie.data).*Field) : empty;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The characters a string trim removes: ASCII tab to carriage return and space, then the Unicode spaces and
// separators, as UTF-8.
constexpr std::array<std::string_view, 19> UnicodeWhiteSpace{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        if (IsAsciiWhiteSpace(text.front())) {
            text.remove_prefix(1);
            trimmed = true;
            continue;
        }
        for (std::string_view space : UnicodeWhiteSpace) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
                break;
            }
        }
    }
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        if (IsAsciiWhiteSpace(text.back())) {
            text.remove_suffix(1);
            trimmed = true;
            continue;
        }
        for (std::string_view space : UnicodeWhiteSpace) {
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
                break;
            }
        }
    }
    return text;
}

// Characters are counted as code points (a stray byte counts as one).
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Splits at every single space, so consecutive spaces give empty parts and "" gives one empty part.
template <class Visit>
void ForEachPart(std::string_view text, Visit&& visit) {
    for (;;) {
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) {
            visit(text);
            return;
        }
        visit(text.substr(0, space));
        text.remove_prefix(space + 1);
    }
}

// The first occurrence of the non-empty `word` in [from, end), or end. With SSE2 (every x86-64) it tests 16
// positions at a time for the word's first and last bytes and compares only where both match: several times
// faster than a byte-wise search on catalogue text.
const char* Find(const char* from, const char* end, std::string_view word) {
    const std::size_t length = word.size();
    if (static_cast<std::size_t>(end - from) < length) return end;
    const char* p = from;
#if defined(__SSE2__)
    if (length >= 2) {
        const __m128i first = _mm_set1_epi8(word.front());
        const __m128i last = _mm_set1_epi8(word.back());
        for (; p + length - 1 + 16 <= end; p += 16) {
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + length - 1));
            auto candidates = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, heads), _mm_cmpeq_epi8(last, tails))));
            for (; candidates != 0; candidates &= candidates - 1) {
                const char* const at = p + __builtin_ctz(candidates);
                if (std::memcmp(at + 1, word.data() + 1, length - 2) == 0) return at;
            }
        }
    }
#endif
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    const std::size_t at = rest.find(word);
    return at == std::string_view::npos ? end : p + at;
}

// One text per catalogue entry in a single buffer, each followed by a NUL byte. A word without NUL bytes cannot
// match across that separator, so one search over the whole buffer finds every entry that holds it; that is
// much faster than a search per entry.
class TextColumn {
public:
    explicit TextColumn(std::size_t count) {
        starts_.reserve(count + 1);
        starts_.push_back(0);
    }
    std::string& buffer() { return buffer_; }
    void EndEntry() {
        buffer_.push_back('\0');
        starts_.push_back(buffer_.size());
    }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(buffer_).substr(starts_[i], starts_[i + 1] - 1 - starts_[i]);
    }

    // Calls visit(entry, offset) for the occurrences of `word` in each entry, in order, until it returns true
    // for that entry.
    template <class Visit>
    void ForEachOccurrence(std::string_view word, Visit&& visit) const {
        if (word.empty() || word.find('\0') != std::string_view::npos) {
            for (std::size_t i = 0; i + 1 < starts_.size(); ++i) {
                const std::string_view text = (*this)[i];
                for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
                    if (visit(i, at)) break;
            }
            return;
        }
        const char* const begin = buffer_.data();
        const char* const end = begin + buffer_.size();
        std::size_t entry = 0;
        for (const char* from = begin;;) {
            const char* const match = Find(from, end, word);
            if (match == end) return;
            const auto at = static_cast<std::size_t>(match - begin);
            entry = EntryAt(at, entry);
            from = visit(entry, at - starts_[entry]) ? begin + starts_[entry + 1] : match + 1;
        }
    }

    // Calls hit(entry) once for each entry that holds `word`.
    template <class Hit>
    void ForEachHolding(std::string_view word, Hit&& hit) const {
        ForEachOccurrence(word, [&](std::size_t entry, std::size_t) {
            hit(entry);
            return true;
        });
    }

private:
    // The entry holding buffer position `at`, searched from entry `from` on: matches come in order and are
    // often close together, so gallop forward before the binary search.
    std::size_t EntryAt(std::size_t at, std::size_t from) const {
        std::size_t probe = from + 1;
        for (std::size_t step = 1; probe < starts_.size() && starts_[probe] <= at; step *= 2) {
            from = probe;
            probe += step;
        }
        const auto last = starts_.begin() + static_cast<std::ptrdiff_t>(std::min(probe, starts_.size()));
        return static_cast<std::size_t>(
                   std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(from), last, at) - starts_.begin()) -
               1;
    }

    std::string buffer_;
    std::vector<std::size_t> starts_;  // one more than entries: the end of the last one
};

// For each person id number, the movies whose list (directors or cast) holds that id, in catalogue order and
// each once: the step from a found person to its movies then costs only what it finds.
class MoviesByPerson {
public:
    MoviesByPerson() = default;
    // `ids(movie)` gives the id numbers in one movie's list.
    template <class Ids>
    MoviesByPerson(std::size_t idCount, std::size_t movieCount, Ids ids) : starts_(idCount + 1, 0) {
        for (std::size_t i = 0; i < movieCount; ++i)
            for (const std::uint32_t id : ids(i)) ++starts_[id + 1];
        for (std::size_t id = 0; id < idCount; ++id) starts_[id + 1] += starts_[id];
        std::vector<std::size_t> ends(starts_.begin(), starts_.end() - 1);
        movies_.resize(starts_.back());
        for (std::size_t i = 0; i < movieCount; ++i) {
            for (const std::uint32_t id : ids(i)) {
                std::size_t& end = ends[id];
                if (end == starts_[id] || movies_[end - 1] != i) movies_[end++] = static_cast<std::uint32_t>(i);
            }
        }
        // Compact away the room that repeated ids in one list had counted.
        std::size_t kept = 0;
        for (std::size_t id = 0; id < idCount; ++id) {
            const std::size_t begin = starts_[id];
            starts_[id] = kept;
            for (std::size_t k = begin; k < ends[id]; ++k) movies_[kept++] = movies_[k];
        }
        starts_[idCount] = kept;
        movies_.resize(kept);
    }

    std::span<const std::uint32_t> operator[](std::size_t id) const {
        return std::span<const std::uint32_t>(movies_).subspan(starts_[id], starts_[id + 1] - starts_[id]);
    }

private:
    std::vector<std::size_t> starts_;
    std::vector<std::uint32_t> movies_;
};

// Numbers distinct ids from 0 in the order first seen: open addressing over the ids' hashes in one flat table
// whose slots hold the keys, since a node per id (std::unordered_map) made the index build slow on large
// catalogues. Lookups go in batches that prefetch their slots and keys ahead: on a large catalogue nearly every
// lookup would otherwise wait for memory twice.
class IdNumbering {
public:
    static constexpr std::uint32_t None = UINT32_MAX;

    explicit IdNumbering(std::size_t expected) { Rehash(TableSizeFor(expected)); }
    std::size_t size() const { return count_; }

    // The id's number, a new one when the id is new.
    std::uint32_t Add(std::string_view id) {
        const std::size_t hash = Hash(id);
        Slot& slot = slots_[SlotOf(id, hash)];
        if (slot.number != None) return slot.number;
        slot = Slot{hash, id.data(), id.size(), static_cast<std::uint32_t>(count_++)};
        if (count_ * 2 > slots_.size()) Rehash(slots_.size() * 2);
        return static_cast<std::uint32_t>(count_ - 1);
    }
    // Sets numbers[i] to the number of ids[i], or None.
    void FindAll(std::span<const std::string_view> ids, std::vector<std::uint32_t>& numbers) const {
        constexpr std::size_t Ahead = 8;
        std::vector<std::size_t> hashes(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i + Ahead < ids.size()) __builtin_prefetch(ids[i + Ahead].data());
            hashes[i] = Hash(ids[i]);
        }
        numbers.resize(ids.size());
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i + 2 * Ahead < ids.size()) __builtin_prefetch(&slots_[hashes[i + 2 * Ahead] & mask]);
            if (i + Ahead < ids.size()) __builtin_prefetch(slots_[hashes[i + Ahead] & mask].key);
            numbers[i] = slots_[SlotOf(ids[i], hashes[i])].number;
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        const char* key = nullptr;
        std::size_t length = 0;
        std::uint32_t number = None;
    };
    static std::size_t Hash(std::string_view id) { return std::hash<std::string_view>{}(id); }
    static std::size_t TableSizeFor(std::size_t count) {
        std::size_t size = 16;
        while (size < count * 2) size *= 2;
        return size;
    }
    std::size_t SlotOf(std::string_view id, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.number == None || (slot.hash == hash && std::string_view(slot.key, slot.length) == id)) return at;
        }
    }
    void Rehash(std::size_t size) {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
        const std::size_t mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.number == None) continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].number != None) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

void AppendJoined(const std::vector<std::string>& list, std::string& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out += list[i];
    }
}

}  // namespace

struct SearchIndex::Data {
    const std::vector<MovieEntity>* movies;
    const std::vector<PersonEntity>* persons;
    TextColumn titles, keywords, genres, synopses;  // per movie: lower-cased; joined with " "; joined; as written
    TextColumn names;                               // per person, lower-cased
    // Person ids numbered from 0, equal ids sharing a number; ids in movies that no person has are left out,
    // as they can never lead to a person found.
    std::vector<std::uint32_t> idNumberOfPerson;
    std::size_t idCount = 0;
    MoviesByPerson directed, acted;

    std::shared_ptr<const MovieIdNumbers> movieIds;

    // The parts are independent and each is bound by the wait for catalogue records in memory, so they are
    // built side by side: on one thread, the index of a large catalogue took several times as long.
    Data(const std::vector<MovieEntity>& movieList, const std::vector<PersonEntity>& personList)
        : movies(&movieList),
          persons(&personList),
          titles(movieList.size()),
          keywords(movieList.size()),
          genres(movieList.size()),
          synopses(movieList.size()),
          names(personList.size()) {
        // Below a few thousand movies, starting the threads costs more than they save.
        const auto policy = movieList.size() >= 4000 ? std::launch::async : std::launch::deferred;
        PeopleNumbers numbers = NumberIds(personList);
        idCount = numbers.numberOfId.size();
        auto directedPart = std::async(policy, [&] { return ByPerson<&CMS::Movie::directors>(movieList, numbers); });
        auto actedPart = std::async(policy, [&] { return ByPerson<&CMS::Movie::cast>(movieList, numbers); });
        auto movieIdsPart = std::async(policy, [&] { return NumberMovieIds(movieList); });
        auto namesPart = std::async(policy, [&] {
            for (const PersonEntity& person : personList) {
                Platform::AppendLower(PersonName(person), names.buffer());
                names.EndEntry();
            }
        });
        auto synopsesPart = std::async(policy, [&] {
            for (const MovieEntity& movie : movieList) {
                synopses.buffer() += SynopsisText(movie);
                synopses.EndEntry();
            }
        });
        for (const MovieEntity& movie : movieList) {
            Platform::AppendLower(TitleText(movie), titles.buffer());
            titles.EndEntry();
            AppendJoined(FieldList<&CMS::Movie::keywords>(movie), keywords.buffer());
            keywords.EndEntry();
            AppendJoined(FieldList<&CMS::Movie::genres>(movie), genres.buffer());
            genres.EndEntry();
        }
        directed = directedPart.get();
        acted = actedPart.get();
        movieIds = movieIdsPart.get();
        namesPart.get();
        synopsesPart.get();
        idNumberOfPerson = std::move(numbers.ofPerson);
    }

private:
    struct PeopleNumbers {
        IdNumbering numberOfId;
        std::vector<std::uint32_t> ofPerson;
    };
    static PeopleNumbers NumberIds(const std::vector<PersonEntity>& personList) {
        PeopleNumbers numbers{IdNumbering(personList.size()), {}};
        numbers.ofPerson.reserve(personList.size());
        for (const PersonEntity& person : personList)
            numbers.ofPerson.push_back(numbers.numberOfId.Add(IdText(person)));
        return numbers;
    }
    // Each id is looked up once; MoviesByPerson reads the numbers twice.
    template <std::optional<Iv<std::vector<std::string>>> CMS::Movie::*Field>
    static MoviesByPerson ByPerson(const std::vector<MovieEntity>& movieList, const PeopleNumbers& numbers) {
        std::vector<std::size_t> starts;
        std::vector<std::string_view> texts;
        starts.reserve(movieList.size() + 1);
        starts.push_back(0);
        for (const MovieEntity& movie : movieList) {
            for (const std::string& id : FieldList<Field>(movie)) texts.emplace_back(id);
            starts.push_back(texts.size());
        }
        std::vector<std::uint32_t> all;
        numbers.numberOfId.FindAll(texts, all);
        // Ids that no person has are dropped.
        std::vector<std::uint32_t> ids;
        ids.reserve(all.size());
        for (std::size_t i = 0, from = 0; i < movieList.size(); ++i) {
            for (; from < starts[i + 1]; ++from)
                if (all[from] != IdNumbering::None) ids.push_back(all[from]);
            starts[i + 1] = ids.size();
        }
        return MoviesByPerson(numbers.numberOfId.size(), movieList.size(), [&](std::size_t i) {
            return std::span<const std::uint32_t>(ids).subspan(starts[i], starts[i + 1] - starts[i]);
        });
    }
    static std::shared_ptr<const MovieIdNumbers> NumberMovieIds(const std::vector<MovieEntity>& movieList) {
        auto numbers = std::make_shared<MovieIdNumbers>();
        numbers->first = movieList.data();
        numbers->movieCount = movieList.size();
        numbers->numberOfMovie.reserve(movieList.size());
        IdNumbering numbering(movieList.size());
        for (const MovieEntity& movie : movieList) numbers->numberOfMovie.push_back(numbering.Add(IdText(movie)));
        numbers->idCount = numbering.size();
        return numbers;
    }
};

namespace {

using IndexData = SearchIndex::Data;

// Zeroed scores for every movie. The buffer is kept from query to query: allocating it afresh costs more than
// the search itself on a large catalogue, since fresh memory has to be faulted in.
std::vector<int>& ZeroScores(std::size_t movieCount) {
    thread_local std::vector<int> scores;
    scores.assign(movieCount, 0);
    return scores;
}

// Movies with a score of at least 1, highest first, ties in catalogue order: a counting sort, as scores are
// small and hits can be most of the catalogue.
void AppendRanked(const IndexData& index, const std::vector<int>& scores, std::vector<const MovieEntity*>& out) {
    const int maxScore = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
    if (maxScore < 1) return;
    std::vector<std::size_t> next(static_cast<std::size_t>(maxScore) + 2, 0);  // next[s]: where score s goes
    for (const int score : scores)
        if (score >= 1) ++next[static_cast<std::size_t>(score) - 1];  // counted one below, summed from the top
    std::size_t position = out.size();
    for (std::size_t score = static_cast<std::size_t>(maxScore); score >= 1; --score) {
        const std::size_t count = next[score - 1];
        next[score] = position;
        position += count;
    }
    out.resize(position);
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] >= 1) out[next[static_cast<std::size_t>(scores[i])]++] = &(*index.movies)[i];
}

// Per word of the query, which lower-cased titles hold it.
using TitleHits = std::vector<std::vector<bool>>;

// One theme pass: a word counts when the movie's text in `column` holds it and its lower-cased title does not.
void AppendThemePass(const IndexData& index, const TextColumn& column, const std::vector<std::string>& words,
                     const TitleHits& titleHits, std::vector<const MovieEntity*>& out) {
    std::vector<int>& scores = ZeroScores(index.movies->size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        column.ForEachHolding(words[w], [&](std::size_t i) {
            if (!titleHits[w][i]) ++scores[i];
        });
    }
    AppendRanked(index, scores, out);
}

// The people the query names, each person id once, in the order they were found.
std::vector<std::size_t> FindPersons(const IndexData& index, std::string_view query,
                                     const std::vector<std::string>& words) {
    std::vector<std::size_t> found;
    std::vector<bool> seenId(index.idCount, false);
    auto take = [&](std::size_t p) {
        if (seenId[index.idNumberOfPerson[p]]) return;
        seenId[index.idNumberOfPerson[p]] = true;
        found.push_back(p);
    };
    if (CharacterCount(query) >= 5) index.names.ForEachHolding(query, take);
    // A part of the name split at single spaces equals the word: the occurrence is bounded by spaces or the
    // ends of the name.
    for (const std::string& word : words) {
        index.names.ForEachOccurrence(word, [&](std::size_t p, std::size_t at) {
            const std::string_view name = index.names[p];
            const std::size_t after = at + word.size();
            if ((at > 0 && name[at - 1] != ' ') || (after < name.size() && name[after] != ' ')) return false;
            take(p);
            return true;
        });
    }
    return found;
}

// Each found person's movies (directed, then acted in, a movie in both keeps its first place),
// people without movies left out, most movies first.
std::vector<SearchPage2State::PersonResult> PersonMovies(const IndexData& index,
                                                         const std::vector<std::size_t>& found) {
    const auto& movies = *index.movies;
    std::vector<SearchPage2State::PersonResult> results;
    for (const std::size_t person : found) {
        const std::uint32_t id = index.idNumberOfPerson[person];
        const auto directed = index.directed[id];
        const auto acted = index.acted[id];
        if (directed.empty() && acted.empty()) continue;
        std::vector<const MovieEntity*> list;
        list.reserve(directed.size() + acted.size());
        for (const std::uint32_t i : directed) list.push_back(&movies[i]);
        for (const std::uint32_t i : acted)
            if (!std::binary_search(directed.begin(), directed.end(), i)) list.push_back(&movies[i]);
        results.emplace_back(&(*index.persons)[person], std::move(list));
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    return results;
}

// Distinct movie ids over the lists. With the index's id numbers that is one mark per movie, in time linear in
// the results; hashing the id texts through the records cost more than the search itself on large catalogues.
template <class Lists>
int DistinctMovieIds(const MovieIdNumbers* numbers, const Lists& lists) {
    const auto inList = [numbers](const MovieEntity* movie) {
        const std::less<const MovieEntity*> before;
        return !before(movie, numbers->first) && before(movie, numbers->first + numbers->movieCount);
    };
    bool numbered = numbers != nullptr;
    for (const auto* list : lists) numbered = numbered && std::all_of(list->begin(), list->end(), inList);
    if (!numbered) {
        std::unordered_set<std::string_view> ids;
        for (const auto* list : lists)
            for (const MovieEntity* movie : *list) ids.insert(IdText(*movie));
        return static_cast<int>(ids.size());
    }
    // Marks stamped with a generation, so that no count clears a table as large as the catalogue.
    thread_local std::vector<std::uint32_t> marks;
    thread_local std::uint32_t generation = 0;
    if (marks.size() < numbers->idCount || ++generation == 0) {
        marks.assign(std::max(marks.size(), numbers->idCount), 0);
        generation = 1;
    }
    int count = 0;
    for (const auto* list : lists) {
        for (const MovieEntity* movie : *list) {
            std::uint32_t& mark = marks[numbers->numberOfMovie[static_cast<std::size_t>(movie - numbers->first)]];
            if (mark == generation) continue;
            mark = generation;
            ++count;
        }
    }
    return count;
}

}  // namespace

std::vector<const MovieEntity*> SearchPage2State::MainResults() const {
    std::vector<const MovieEntity*> results;
    results.reserve(nameResults.size() + themeResults.size());
    results.insert(results.end(), nameResults.begin(), nameResults.end());
    results.insert(results.end(), themeResults.begin(), themeResults.end());
    return results;
}

int SearchPage2State::MainResultsCount() const {
    return DistinctMovieIds(movieIds.get(), std::array{&nameResults, &themeResults});
}

int SearchPage2State::PersonResultsCount() const {
    std::vector<const std::vector<const MovieEntity*>*> lists;
    lists.reserve(personResults.size());
    for (const auto& entry : personResults) lists.push_back(&entry.second);
    return DistinctMovieIds(movieIds.get(), lists);
}

std::string_view PersonName(const PersonEntity& person) {
    return person.data ? std::string_view(TextOf(person.data->name)) : std::string_view();
}

std::vector<std::string> RemoveStopWords(const std::vector<std::string>& words, bool makeLowerCase) {
    static constexpr std::string_view StopWords[] = {"the", "an",    "a",  "in", "was", "is", "that", "there", "his",
                                                     "her", "their", "by", "of", "to",  "on", "will", "with"};
    std::vector<std::string> result;
    result.reserve(words.size());
    for (const std::string& word : words) result.push_back(Platform::ToLower(word));
    for (std::string_view stopWord : StopWords) {
        const auto it = std::find(result.begin(), result.end(), stopWord);
        if (it != result.end()) result.erase(it);
    }
    if (makeLowerCase)
        for (std::string& word : result) word = Platform::ToLower(word);
    return result;
}

SearchIndex::SearchIndex(const std::vector<MovieEntity>& movies, const std::vector<PersonEntity>& persons)
    : data_(std::make_shared<const Data>(movies, persons)) {}

SearchOutcome RunSearch(std::string_view fieldText, const ContentService& contentService) {
    return RunSearch(fieldText, SearchIndex(contentService));
}

SearchOutcome RunSearch(std::string_view fieldText, const std::vector<MovieEntity>& movies,
                        const std::vector<PersonEntity>& persons) {
    return RunSearch(fieldText, SearchIndex(movies, persons));
}

SearchOutcome RunSearch(std::string_view fieldText, const SearchIndex& searchIndex) {
    SearchOutcome outcome;
    outcome.query = std::string(Trim(Platform::ToLower(fieldText)));
    if (outcome.query.empty()) {
        outcome.fieldText = std::string(fieldText);
        return outcome;
    }
    outcome.searched = true;
    outcome.fieldText = outcome.query;
    const std::string& query = outcome.query;

    std::vector<std::string> parts;
    ForEachPart(query, [&](std::string_view part) { parts.emplace_back(part); });
    const std::vector<std::string> words = RemoveStopWords(parts, false);

    const IndexData& index = searchIndex.data();
    SearchPage2State& state = outcome.state;
    state.movieIds = index.movieIds;
    // A word listed twice counts twice; an empty word is in every title.
    TitleHits titleHits(words.size(), std::vector<bool>(index.movies->size(), false));
    std::vector<int>& scores = ZeroScores(index.movies->size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        index.titles.ForEachHolding(words[w], [&](std::size_t i) {
            titleHits[w][i] = true;
            ++scores[i];
        });
    }
    AppendRanked(index, scores, state.nameResults);

    state.personResults = PersonMovies(index, FindPersons(index, query, words));

    AppendThemePass(index, index.keywords, words, titleHits, state.themeResults);
    AppendThemePass(index, index.genres, words, titleHits, state.themeResults);
    // The synopsis is matched as written, not lower-cased.
    if (state.themeResults.size() <= 4) AppendThemePass(index, index.synopses, words, titleHits, state.themeResults);
    return outcome;
}

std::string ResultCountText(int totalResultCount) {
    if (totalResultCount > 1) return std::to_string(totalResultCount) + " results found.";
    if (totalResultCount == 1) return "One result found.";
    return "";
}

PersonRows SplitPersonResults(const SearchPage2State& state, std::string_view fieldText) {
    const std::string lowered = Platform::ToLower(fieldText);
    const std::string_view target = Trim(lowered);
    PersonRows rows;
    for (const auto& entry : state.personResults)
        (Platform::ToLower(PersonName(*entry.first)) == target ? rows.exact : rows.others).push_back(&entry);
    return rows;
}

SearchResultMovieTileModel SearchResultMovieTileModel::From(const MovieEntity& movie) {
    if (!movie.data || !movie.data->releaseYear || !movie.data->releaseYear->iv)
        throw std::runtime_error("The movie has no release year.");
    SearchResultMovieTileModel model;
    model.ID = movie.id;
    model.title = std::string(TitleText(movie));
    model.year = *movie.data->releaseYear->iv;
    model.pictureUrl = TextOf(movie.data->thumbUrl);
    return model;
}

std::string RemoveSecretKeyword(std::string_view text) {
    static constexpr std::string_view SecretKeyword = "secret_keyword:";
    std::string result;
    result.reserve(text.size());
    for (std::size_t at; (at = text.find(SecretKeyword)) != std::string_view::npos;) {
        result += text.substr(0, at);
        text.remove_prefix(at + SecretKeyword.size());
    }
    result += text;
    return result;
}

LegacySearchOutcome RunLegacySearch(std::string_view query, const ContentService& contentService) {
    return RunLegacySearch(query, contentService.Movies());
}

LegacySearchOutcome RunLegacySearch(std::string_view query, const std::vector<MovieEntity>& movies) {
    LegacySearchOutcome outcome;
    outcome.queryInput = RemoveSecretKeyword(query);
    if (Trim(outcome.queryInput).empty() || CharacterCount(outcome.queryInput) <= 2) return outcome;
    outcome.searched = true;
    const std::string needle = Platform::ToLower(outcome.queryInput);
    std::string title;
    try {
        for (const MovieEntity& movie : movies) {
            title.clear();
            Platform::AppendLower(TitleText(movie), title);
            if (Contains(title, needle)) outcome.resultModels.push_back(SearchResultMovieTileModel::From(movie));
        }
    } catch (const std::exception&) {
        outcome.failed = true;
        outcome.resultModels.clear();
    }
    return outcome;
}

std::string LegacyResultCountText(int resultCount) {
    return resultCount > 0 ? std::to_string(resultCount) + " results found." : "";
}

}  // namespace Flickvane::App
