// The contract reader over simdjson's parsed document, for reply bodies read per request. It is the same rule
// set as FromJsonText (Contract.h): only the value view underneath differs, so the two readers cannot disagree
// on a text both parsers accept.
#pragma once

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/Contract.h"

namespace Platform::Contracts {

namespace Detail {

// The parsed document's side of the value view (see TreeValue in Contract.h). A text the document cannot hold
// (an integer beyond 64 bits) is read from the token tree instead, through the same view, so that each contract's
// reader is compiled once.
class FastValue {
public:
    explicit FastValue(simdjson::dom::element element) : element_(element), kind_(KindOf(element)) {}
    explicit FastValue(const Json& tree) : tree_(&tree), kind_(TreeValue(tree).kind()) {}

    Kind kind() const { return kind_; }
    bool GetBool() const { return tree_ ? TreeValue(*tree_).GetBool() : element_.get_bool().value_unsafe(); }
    std::string_view GetString() const {
        return tree_ ? TreeValue(*tree_).GetString() : element_.get_string().value_unsafe();
    }
    std::int64_t GetSigned() const {
        return tree_ ? TreeValue(*tree_).GetSigned() : element_.get_int64().value_unsafe();
    }
    std::uint64_t GetUnsigned() const {
        return tree_ ? TreeValue(*tree_).GetUnsigned() : element_.get_uint64().value_unsafe();
    }
    double GetDouble() const { return tree_ ? TreeValue(*tree_).GetDouble() : element_.get_double().value_unsafe(); }
    std::size_t Size() const { return tree_ ? tree_->size() : simdjson::dom::array(element_).size(); }

    template <class F>
    void ForEachElement(F&& visit) const {
        if (tree_) {
            for (const Json& element : *tree_) visit(FastValue(element));
            return;
        }
        for (simdjson::dom::element element : simdjson::dom::array(element_)) visit(FastValue(element));
    }
    // Members in document order, repeated names included (contract reading keeps the last).
    template <class F>
    void ForEachMember(F&& visit) const {
        if (tree_) {
            for (const auto& [key, member] : tree_->items()) visit(std::string_view(key), FastValue(member));
            return;
        }
        for (auto [key, member] : simdjson::dom::object(element_)) visit(key, FastValue(member));
    }
    // Each name once, at its first place, with its last value: what the token tree keeps of a repeated name.
    template <class F>
    void ForEachUniqueMember(F&& visit) const {
        if (tree_) {
            ForEachMember(std::forward<F>(visit));  // the tree keeps each name once
            return;
        }
        const simdjson::dom::object object(element_);
        if (!HasRepeatedName(object)) {
            for (auto [key, member] : object) visit(key, FastValue(member));
            return;
        }
        std::vector<std::pair<std::string_view, simdjson::dom::element>> unique;
        for (auto [key, member] : object) {
            bool repeated = false;
            for (auto& [seen, value] : unique) {
                if (seen == key) {
                    value = member;
                    repeated = true;
                    break;
                }
            }
            if (!repeated) unique.emplace_back(key, member);
        }
        for (const auto& [key, member] : unique) visit(key, FastValue(member));
    }
    std::optional<FastValue> Find(std::string_view name) const {
        if (tree_) {
            const auto found = tree_->find(name);
            if (found == tree_->end()) return std::nullopt;
            return FastValue(*found);
        }
        std::optional<FastValue> last;
        for (auto [key, member] : simdjson::dom::object(element_))
            if (key == name) last = FastValue(member);
        return last;
    }
    Json ToTree() const { return tree_ ? *tree_ : ToTree(element_); }

private:
    // Small objects are checked pairwise; larger ones through a sorted copy of their names.
    static bool HasRepeatedName(const simdjson::dom::object& object) {
        const std::size_t size = object.size();
        if (size < 2) return false;
        if (size <= 8) {
            std::string_view names[8];
            std::size_t count = 0;
            for (auto [key, member] : object) {
                for (std::size_t i = 0; i < count; ++i)
                    if (names[i] == key) return true;
                names[count++] = key;
            }
            return false;
        }
        std::vector<std::string_view> names;
        names.reserve(size);
        for (auto [key, member] : object) names.push_back(key);
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) != names.end();
    }

    static Json ToTree(simdjson::dom::element element) {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
            case Type::OBJECT: {
                Json object = Json::object();
                for (auto [key, member] : simdjson::dom::object(element)) object[std::string(key)] = ToTree(member);
                return object;
            }
            case Type::ARRAY: {
                Json array = Json::array();
                for (auto item : simdjson::dom::array(element)) array.push_back(ToTree(item));
                return array;
            }
            case Type::STRING:
                return std::string(element.get_string().value_unsafe());
            case Type::BOOL:
                return element.get_bool().value_unsafe();
            case Type::NULL_VALUE:
                return nullptr;
            case Type::UINT64:
                return element.get_uint64().value_unsafe();
            case Type::INT64:
                return element.get_int64().value_unsafe();
            case Type::DOUBLE:
                return element.get_double().value_unsafe();
        }
        Fail("Malformed JSON value.");
    }

    // Every element type has a kind; the kind is taken once, as every codec asks for it.
    static Kind KindOf(simdjson::dom::element element) {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
            case Type::NULL_VALUE:
                return Kind::Null;
            case Type::BOOL:
                return Kind::Bool;
            case Type::STRING:
                return Kind::String;
            case Type::INT64:
                return Kind::Signed;
            case Type::UINT64:
                return Kind::Unsigned;
            case Type::DOUBLE:
                return Kind::Double;
            case Type::ARRAY:
                return Kind::Array;
            case Type::OBJECT:
                return Kind::Object;
        }
        return Kind::Null;
    }

    simdjson::dom::element element_;
    const Json* tree_ = nullptr;
    Kind kind_;
};

// The thread's parser, limited to the depth the token-tree reader allows.
simdjson::dom::parser& FastParser();

// Gives back what the thread's parser grew to for a large text, so that one large reply does not stay held.
void TrimFastParser();

// A UTF-8 byte-order mark before the text is no part of the JSON.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

template <class T>
std::optional<T> ReadParsed(simdjson::simdjson_result<simdjson::dom::element> parsed, std::string_view text) {
    struct Trim {
        ~Trim() { TrimFastParser(); }
    } trim;
    simdjson::dom::element document;
    if (const auto error = std::move(parsed).get(document)) {
        // The parsed document has no room for an integer beyond 64 bits; the token tree keeps its text.
        if (error == simdjson::NUMBER_ERROR) {
            const Json tree = ParseJsonText(text);
            if (tree.is_null()) return std::nullopt;
            T value{};
            Codec<T>::Read(FastValue(tree), value);
            return value;
        }
        throw JsonError(std::string("JSON text does not parse: ") + simdjson::error_message(error) + ".");
    }
    const FastValue root(document);
    if (root.kind() == Kind::Null) return std::nullopt;
    T value{};
    Codec<T>::Read(root, value);
    return value;
}

}  // namespace Detail

// JSON text to a value through the parsed document; the JSON literal null gives null. Throws JsonError for text
// that does not parse or does not fit, as FromJsonText does.
template <class T>
std::optional<T> FastFromJsonText(std::string_view text) {
    text = Detail::WithoutByteOrderMark(text);
    return Detail::ReadParsed<T>(Detail::FastParser().parse(text.data(), text.size(), true), text);
}

// The same for a body the caller owns, parsed where it lies: the parser reads a little past the end, so the
// body gets that much spare capacity unless it has it already (a body gathered for parsing does).
template <class T>
std::optional<T> FastFromJsonBody(std::string& body) {
    if (body.capacity() - body.size() < simdjson::SIMDJSON_PADDING)
        body.reserve(body.size() + simdjson::SIMDJSON_PADDING);
    const std::string_view text = Detail::WithoutByteOrderMark(body);
    return Detail::ReadParsed<T>(Detail::FastParser().parse(text.data(), text.size(), false), text);
}

}  // namespace Platform::Contracts
