// Writer of the catalogue files' exact bytes. Written by hand rather than through a token tree so that the
// rating's shortest single-precision form reaches the file unchanged.

#include "app/records/CatalogueJson.h"

#include "app/records/CatalogueFields.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>

namespace Flickvane::CMS {
namespace {

using namespace CatalogueDetail;

// Appends JSON text through a set of Value overloads that call each other for nested values; the
// static type selects the overload. An exception can leave partial text in the output.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    template <class V>
    void Value(const std::optional<V>& value) {
        if (value)
            Value(*value);
        else
            out_ += "null";
    }

    void Value(const std::string& text) {
        // Checked once for the whole text, which lets the loop below work on single bytes: in
        // valid UTF-8 every byte of a multi-byte character is 0x80 or above and is copied as it
        // stands.
        if (!simdjson::validate_utf8(text.data(), text.size()))
            throw CatalogueFormatError("cannot write a string that is not valid UTF-8");
        out_ += '"';
        std::size_t run = 0;  // start of the stretch that needs no escape
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Where char is signed, bytes from 0x80 up would be negative and be taken for control
            // characters.
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            // Copies the pending stretch in one go and restarts it after the escaped byte. For a"b
            // the quote at index 1 flushes a, run becomes 2, and the append after the loop adds b.
            out_.append(text, run, i - run);
            run = i + 1;
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default: {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out_ += "\\u00";
                    out_ += kHex[c >> 4];
                    out_ += kHex[c & 0xF];
                }
            }
        }
        out_.append(text, run, text.size() - run);
        out_ += '"';
    }

    void Value(int32_t number) { Number(number); }

    void Value(float number) {
        // to_chars would write "nan" or "inf", which are not JSON.
        if (!std::isfinite(number)) throw CatalogueFormatError("cannot write a rating that is not a finite number");
        Number(number);
    }

    template <class E>
    void Value(const std::vector<E>& list) {
        out_ += '[';
        bool first = true;
        for (const E& element : list) {
            if (!first) out_ += ',';
            first = false;
            Value(element);
        }
        out_ += ']';
    }

    // Members follow the order of the field table, so reordering that table changes the bytes of
    // the files.
    template <IsRecord R>
    void Value(const R& record) {
        out_ += '{';
        bool first = true;
        ForEachField<R>([&](const auto& field) {
            if (!first) out_ += ',';
            first = false;
            out_ += '"';
            out_ += field.name;  // member names need no escaping
            out_ += "\":";
            Value(record.*(field.member));
        });
        out_ += '}';
    }

private:
    template <class N>
    void Number(N number) {
        // Without a format argument to_chars gives the shortest text that reads back as the same value.
        char buffer[32];
        // 7.3f is written as 7.3 and 8.0f as 8. The buffer exceeds the longest int32_t (11
        // characters) and the longest shortest-form float.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        out_.append(buffer, result.ptr);
    }

    std::string& out_;
};

template <class E>
std::string WriteFile(const std::vector<E>& elements, std::size_t bytesPerElement) {
    std::string out;
    // The per-element size is an estimate that saves reallocations and does not limit the output;
    // the 2 is for the outer brackets. Ten movies at 1536 reserve 15362 bytes.
    out.reserve(elements.size() * bytesPerElement + 2);
    Writer(out).Value(elements);
    return out;
}

}  // namespace

std::string WriteMovies(const std::vector<Entity<Movie>>& movies) { return WriteFile(movies, 1536); }

std::string WritePersons(const std::vector<Entity<Person>>& persons) { return WriteFile(persons, 384); }

std::string WriteHomeLists(const std::vector<Home::MovieList>& lists) { return WriteFile(lists, 512); }

}  // namespace Flickvane::CMS
