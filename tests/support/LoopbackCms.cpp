/*
 * Plays the CMS and its file storage over a loopback HTTP server, so that clients can be tested
 * with real requests. Tests fill a shared State through the setters; the route handlers answer
 * from it and log what they receive, both under one mutex. A client first posts its credentials to
 * the token route, and the content routes accept only tokens issued there. A content request's
 * filter is split into tokens, parsed into a predicate and run over the stored items before the
 * page is cut. Replies set by a test replace the normal answers for tokens, content and uploads.
 */
#include "tests/support/LoopbackCms.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

using Json = LoopbackCms::Json;
using Reply = LoopbackServer::Reply;
using Request = LoopbackServer::RecordedRequest;

// Returns -1 for anything but a hex digit, so callers have to test for that before combining two
// digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form and query decoding, as servers do it: "+" is a space, "%XX" a byte.
std::string FormDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, the slash. The index then skips both digits, and
            // the loop's own step passes the percent sign.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            // A percent sign without two hex digits after it also ends up here and is kept, so
            // "5%" decodes to "5%".
            out += text[i];
        }
    }
    return out;
}

// Name and value pairs of a form body or a query; empty pairs are skipped.
std::vector<std::pair<std::string, std::string>> ParsePairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // The last pair leaves `start` one past the size, which ends the loop. For "a=1&&b" it takes
    // the values 0, 4, 5 and 7, and the empty piece at 4 is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            // Split first and decoded afterwards, so an encoded "&" or "=" inside a value does not
            // cut it. Only the first "=" separates: "a=b=c" gives the value "b=c". A name without
            // "=" gets an empty value.
            pairs.emplace_back(FormDecode(pair.substr(0, equals)),
                               equals == std::string_view::npos ? std::string() : FormDecode(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

// The first pair with the name wins. No value means the name is absent, which differs from a name
// given with an empty value.
std::optional<std::string> Find(const std::vector<std::pair<std::string, std::string>>& pairs,
                                const std::string& name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) return value;
    }
    return std::nullopt;
}

Reply JsonReply(int status, const Json& body) {
    return Reply{.status = status, .body = body.dump(), .contentType = "application/json; charset=utf-8"};
}

Reply ErrorReply(int status, const std::string& message) {
    return JsonReply(status, Json{{"message", message}, {"traceId", "00-loopback"}, {"statusCode", status}});
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII text have where char is signed. It works byte by byte, so it does not
    // fold letters that take several bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// --- A small reader of the OData filters the tools send, evaluated against an item's JSON.

using Predicate = std::function<bool(const Json& item)>;

// The kind matters as much as the text: a quoted 'and' is a String and cannot be taken for the
// operator, which is a Word.
struct Token {
    enum Kind { Word, String, Number, Punct, End } kind;
    std::string text;
};

// Splits a filter into tokens and throws std::invalid_argument on text it cannot read. The list is
// closed by an End token, so the parser can look at the current token without a bounds check.
std::vector<Token> Tokenize(const std::string& filter) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < filter.size()) {
        const char c = filter[i];
        if (c == ' ') {
            ++i;
        } else if (c == '(' || c == ')' || c == ',') {
            tokens.push_back({Token::Punct, std::string(1, c)});
            ++i;
        } else if (c == '\'') {
            std::string value;
            ++i;
            while (true) {
                if (i >= filter.size()) throw std::invalid_argument("unterminated string literal");
                if (filter[i] == '\'') {
                    // A doubled quote stands for one quote inside the literal, so 'O''Neil' yields
                    // O'Neil. A single one closes it.
                    if (i + 1 < filter.size() && filter[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += filter[i++];
            }
            tokens.push_back({Token::String, value});
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            // A minus sign is read as the start of a number, so "-5" is one token; the filters
            // have no subtraction.
            std::size_t end = i + 1;
            while (end < filter.size() && (std::isdigit(static_cast<unsigned char>(filter[end])) || filter[end] == '.'))
                ++end;
            tokens.push_back({Token::Number, filter.substr(i, end - i)});
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = i + 1;
            // The slash counts as part of a word, which keeps a path such as data/title/iv in one
            // token for Resolve to split.
            while (end < filter.size() &&
                   (std::isalnum(static_cast<unsigned char>(filter[end])) || filter[end] == '_' || filter[end] == '/'))
                ++end;
            tokens.push_back({Token::Word, filter.substr(i, end - i)});
            i = end;
        } else {
            throw std::invalid_argument(std::string("unexpected character '") + c + "'");
        }
    }
    tokens.push_back({Token::End, ""});
    return tokens;
}

// The value at a path such as "id" or "data/title/iv"; null when any step is missing.
Json Resolve(const Json& item, const std::string& path) {
    // Walks down by pointer, so only the value found at the end is copied.
    const Json* at = &item;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A missing field and a stored null give the same result, so "field eq null" matches both.
        if (!at->is_object()) return nullptr;
        const auto member = at->find(step);
        if (member == at->end()) return nullptr;
        at = &*member;
        if (slash == std::string::npos) return *at;
        start = slash + 1;
    }
}

bool Compare(const Json& value, const std::string& op, const Json& literal) {
    if (value.is_array()) {
        if (op != "eq") throw std::invalid_argument("only eq applies to a list");
        // On a list, eq means "contains": [3, 7] eq 7 is true.
        return std::any_of(value.begin(), value.end(), [&](const Json& element) { return element == literal; });
    }
    if (op == "eq") return value == literal;
    // Ordering applies to numbers only. A missing field resolves to null, so "year lt 2000" is
    // false for an item without a year instead of an error.
    if (!value.is_number() || !literal.is_number()) return false;
    const double a = value.get<double>(), b = literal.get<double>();
    if (op == "lt") return a < b;
    if (op == "gt") return a > b;
    if (op == "ge") return a >= b;
    if (op == "le") return a <= b;
    throw std::invalid_argument("unknown operator " + op);
}

// A recursive descent parser: Or calls And, And calls Primary, so "and" binds tighter and "a or b
// and c" reads as a or (b and c). The predicates it returns hold copies of what they need and go
// on working after the parser is destroyed.
class FilterParser {
public:
    explicit FilterParser(const std::string& filter) : tokens_(Tokenize(filter)) {}

    Predicate Parse() {
        Predicate predicate = Or();
        // Text left over after a complete expression is an error; otherwise "id eq 'a' id" would
        // pass as its first half.
        if (Peek().kind != Token::End) throw std::invalid_argument("unexpected '" + Peek().text + "'");
        return predicate;
    }

private:
    const Token& Peek() const { return tokens_[at_]; }
    Token Next() {
        Token token = tokens_[at_];
        // End is never stepped over, so the position stays inside the list however often Next is
        // called.
        if (token.kind != Token::End) ++at_;
        return token;
    }
    // Moves on only when both kind and text match, so a caller can try one alternative and then
    // another on the same token.
    bool Accept(Token::Kind kind, const std::string& text) {
        if (Peek().kind != kind || Peek().text != text) return false;
        ++at_;
        return true;
    }
    void Expect(Token::Kind kind, const std::string& text) {
        if (!Accept(kind, text)) throw std::invalid_argument("expected '" + text + "' before '" + Peek().text + "'");
    }

    Predicate Or() {
        Predicate left = And();
        while (Accept(Token::Word, "or")) {
            Predicate right = And();
            // Both sides are captured by value. The lambda is assigned to `left` itself, so a
            // reference would make the predicate call itself without end.
            left = [left, right](const Json& item) { return left(item) || right(item); };
        }
        return left;
    }

    Predicate And() {
        Predicate left = Primary();
        while (Accept(Token::Word, "and")) {
            Predicate right = Primary();
            // Captures copies for the same reason as in Or. The right side is not run when the
            // left one is false.
            left = [left, right](const Json& item) { return left(item) && right(item); };
        }
        return left;
    }

    // Returns the literal with its JSON type, which decides the comparison: true is a boolean,
    // 'true' a string, and 5 and '5' are not equal.
    Json Literal() {
        const Token token = Next();
        if (token.kind == Token::String) return token.text;
        if (token.kind == Token::Number) return Json::parse(token.text);
        if (token.kind == Token::Word && (token.text == "true" || token.text == "false")) return token.text == "true";
        if (token.kind == Token::Word && token.text == "null") return nullptr;
        throw std::invalid_argument("expected a literal, got '" + token.text + "'");
    }

    Predicate Primary() {
        if (Accept(Token::Punct, "(")) {
            // Parentheses start again at the lowest level, so "(a or b) and c" groups the "or"
            // first.
            Predicate inner = Or();
            Expect(Token::Punct, ")");
            return inner;
        }
        const Token word = Next();
        if (word.kind != Token::Word)
            throw std::invalid_argument("expected a field or function, got '" + word.text + "'");
        if (word.text == "contains" || word.text == "startswith") {
            Expect(Token::Punct, "(");
            const Token path = Next();
            if (path.kind != Token::Word) throw std::invalid_argument("expected a field path");
            Expect(Token::Punct, ",");
            const Json literal = Literal();
            if (!literal.is_string()) throw std::invalid_argument(word.text + " takes a string");
            Expect(Token::Punct, ")");
            // Without a comparison the function has to hold. With "contains(path,'x') eq false"
            // the result is turned round, and an item that lacks the field then matches.
            bool wanted = true;
            if (Accept(Token::Word, "eq")) {
                const Json flag = Literal();
                if (!flag.is_boolean()) throw std::invalid_argument("a function compares with true or false");
                wanted = flag.get<bool>();
            }
            const bool startsWith = word.text == "startswith";
            const std::string needle = literal.get<std::string>();
            return [path = path.text, needle, startsWith, wanted](const Json& item) {
                const Json value = Resolve(item, path);
                bool match = false;
                if (value.is_string()) {
                    // Both texts are lowered, so string matching ignores ASCII case. The list
                    // branch below compares whole elements exactly, and startswith on a list finds
                    // nothing.
                    const std::string text = Lower(value.get<std::string>());
                    match =
                        startsWith ? text.starts_with(Lower(needle)) : text.find(Lower(needle)) != std::string::npos;
                } else if (value.is_array() && !startsWith) {
                    match = std::any_of(value.begin(), value.end(), [&](const Json& e) { return e == needle; });
                }
                return match == wanted;
            };
        }
        const Token op = Next();
        if (op.kind != Token::Word ||
            (op.text != "eq" && op.text != "lt" && op.text != "gt" && op.text != "ge" && op.text != "le"))
            throw std::invalid_argument("expected an operator after " + word.text);
        const Json literal = Literal();
        // The path is looked up anew for each item; only its text, the operator and the literal
        // are fixed at parse time.
        return [path = word.text, op = op.text, literal](const Json& item) {
            return Compare(Resolve(item, path), op, literal);
        };
    }

    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

}  // namespace

struct LoopbackCms::State {
    std::string app;
    // Guards the fields that change after construction. The setters, the getters and the handlers
    // each take it themselves, and it is not recursive, so none of them may call another while
    // holding it.
    mutable std::mutex mutex;
    std::map<std::string, std::string> clients;  // id -> secret
    // Only reported to the client as "expires_in", and left out when empty. Nothing here makes a
    // token run out.
    std::optional<int> tokenLifetime = 3600;
    std::optional<Reply> tokenReply;
    std::vector<std::string> tokenBodies;
    // Tokens are added and never removed, so an earlier one is still accepted after a newer one
    // has been issued.
    std::vector<std::string> issued;
    std::map<std::string, std::vector<Json>> items;
    // Replaces the counted total in a reply, so it can disagree with the number of items actually
    // served.
    std::map<std::string, int> reportedTotals;
    std::map<std::string, Reply> contentReplies;
    std::vector<ContentRequest> contentRequests;
    std::map<std::string, std::string> assets;  // "<id>/<file name>" -> bytes
    std::string storageKey;
    std::optional<Reply> storageReply;
    std::vector<Upload> uploads;

    Reply Token(const Request& request) {
        std::lock_guard lock(mutex);
        // Logged before anything is decided, so refused requests can be inspected too.
        tokenBodies.push_back(request.body);
        if (tokenReply) return *tokenReply;
        const auto form = ParsePairs(request.body);
        const auto contentType = request.Header("Content-Type");
        const auto id = Find(form, "client_id");
        const auto secret = Find(form, "client_secret");
        // A request without an id is treated like one with an unknown id: both give the end
        // iterator.
        const auto client = id ? clients.find(*id) : clients.end();
        // The check against the end iterator has to come before the secret is read through it. A
        // missing secret is an empty optional and equals no stored string.
        const bool valid = contentType && contentType->starts_with("application/x-www-form-urlencoded") &&
                           Find(form, "grant_type") == "client_credentials" && Find(form, "scope") == "zavuzod-api" &&
                           client != clients.end() && secret == client->second;
        if (!valid) return JsonReply(400, Json{{"error", "invalid_client"}});
        // The number comes from the count of tokens so far, so the first is "token-1" and each
        // later one differs, which lets a test see whether a client renewed its token.
        issued.push_back("token-" + std::to_string(issued.size() + 1));
        Json reply{{"access_token", issued.back()}, {"token_type", "Bearer"}};
        if (tokenLifetime) reply["expires_in"] = *tokenLifetime;
        reply["scope"] = "zavuzod-api";
        return JsonReply(200, reply);
    }

    Reply Content(const std::string& schema, const Request& request) {
        std::lock_guard lock(mutex);
        const auto query = ParsePairs(request.query);
        ContentRequest recorded{schema,
                                request.query,
                                Find(query, "$skip"),
                                Find(query, "$top"),
                                Find(query, "$filter"),
                                request.Header("Authorization"),
                                request.Header("X-Unpublished")};
        // The log comes first, then a fixed reply, then the token check. A test can thus force an
        // error for any caller and still see refused requests.
        contentRequests.push_back(recorded);
        if (const auto fixed = contentReplies.find(schema); fixed != contentReplies.end()) return fixed->second;

        // 7 is the length of "Bearer ", so what remains is compared with the issued tokens. The
        // earlier conditions guarantee that the header exists and is that long.
        const bool authorized =
            recorded.authorization && recorded.authorization->starts_with("Bearer ") &&
            std::find(issued.begin(), issued.end(), recorded.authorization->substr(7)) != issued.end();
        if (!authorized) return ErrorReply(401, "The access token is missing or not valid.");

        // Accepts everything, so a missing or empty $filter returns the whole list.
        Predicate filter = [](const Json&) { return true; };
        if (recorded.filter && !recorded.filter->empty()) {
            try {
                filter = FilterParser(*recorded.filter).Parse();
            } catch (const std::invalid_argument& error) {
                // The parser's message goes into the reply, which shows in a failing test what
                // part of the filter was refused.
                return ErrorReply(400, std::string("Failed to parse the filter: ") + error.what());
            }
        }
        const bool unpublished = recorded.unpublished == "true";
        std::vector<Json> matching;
        // A schema with no items set gets an empty list here and answers with an empty page, not
        // an error.
        for (const Json& item : items[schema]) {
            // Only the exact header value "true" shows unpublished items. An item without a status
            // counts as unpublished.
            if (!unpublished && item.value("status", "") != "Published") continue;
            if (filter(item)) matching.push_back(item);
        }
        // Without $top the page runs to the end of the matches.
        std::size_t skip = 0, top = matching.size();
        try {
            if (recorded.skip) skip = std::stoul(*recorded.skip);
            if (recorded.top) top = std::stoul(*recorded.top);
        } catch (const std::exception&) {
            return ErrorReply(400, "$skip and $top take whole numbers.");
        }
        Json page = Json::array();
        // With 5 matches, $skip 3 and $top 10 this serves the items at 3 and 4; a skip past the
        // end gives an empty page. Comparing i - skip with top avoids the sum skip + top, which
        // could overflow for a huge $top.
        for (std::size_t i = skip; i < matching.size() && i - skip < top; ++i) page.push_back(matching[i]);
        const auto total = reportedTotals.find(schema);
        // Counts all matches before paging, so a client can tell from any page how many there are.
        Json reply{{"total", total != reportedTotals.end() ? total->second : static_cast<int>(matching.size())},
                   {"items", page},
                   {"_links", Json::object()},
                   {"statuses", Json::array({{{"status", "Published"}, {"color", "#4bb958"}}})}};
        return JsonReply(200, reply);
    }

    // Query by post: the body's "oData" text is read as the query string of a GET, as the CMS reads it.
    Reply QueryPost(const std::string& schema, const Request& request) {
        Json body;
        try {
            body = Json::parse(request.body);
        } catch (const Json::exception&) {
            return ErrorReply(400, "The query body is not JSON.");
        }
        // The copy keeps the headers, so the token and the X-Unpublished setting count here just
        // as they do for a GET.
        Request asQuery = request;
        // The object check comes first because `value` throws on other JSON types. A body without
        // a text under "oData" becomes an empty query, which asks for everything.
        asQuery.query = body.is_object() && body.value("oData", Json()).is_string() ? body["oData"].get<std::string>()
                                                                                    : std::string();
        // Content takes the mutex, so this method must not hold it.
        return Content(schema, asQuery);
    }

    Reply Asset(const Request& request) {
        std::lock_guard lock(mutex);
        const std::string prefix = "/api/assets/" + app + "/";
        const auto found = assets.find(request.path.substr(prefix.size()));
        if (found == assets.end()) return ErrorReply(404, "Asset not found.");
        return Reply{.body = found->second};
    }

    Reply Store(const Request& request) {
        std::lock_guard lock(mutex);
        Upload upload{request.target, request.path, request.Header("Content-Type"), request.Header("AccessKey"),
                      request.body,   false};
        // A forced reply counts as not accepted whatever its status. While no storage key is set,
        // every upload is refused, even one that sends an empty key.
        upload.accepted = !storageReply && !storageKey.empty() && upload.accessKey == storageKey;
        uploads.push_back(upload);
        if (storageReply) return *storageReply;
        if (!upload.accepted) return JsonReply(401, Json{{"HttpCode", 401}, {"Message", "Unauthorized"}});
        return JsonReply(201, Json{{"HttpCode", 201}, {"Message", "File uploaded."}});
    }
};

LoopbackCms::LoopbackCms(std::string app) : state_(std::make_shared<State>()) {
    state_->app = std::move(app);
    // The handlers capture this pointer and not the LoopbackCms, so the State lives as long as any
    // route that uses it.
    const std::shared_ptr<State> state = state_;
    server_.Route("POST", TokenPath, Reply{.dynamic = [state](const Request& r) { return state->Token(r); }});
    // Only these three schemas have routes; items set under another name cannot be requested. Each
    // handler captures its own string copy of the name.
    for (const char* schema : {"home", "movie", "person"}) {
        server_.Route("GET", "/api/content/" + state->app + "/" + schema,
                      Reply{.dynamic = [state, schema = std::string(schema)](const Request& r) {
                          return state->Content(schema, r);
                      }});
        server_.Route("POST", "/api/content/" + state->app + "/" + schema + "/query",
                      Reply{.dynamic = [state, schema = std::string(schema)](const Request& r) {
                          return state->QueryPost(schema, r);
                      }});
    }
    server_.RoutePrefix("GET", "/api/assets/" + state->app + "/",
                        Reply{.dynamic = [state](const Request& r) { return state->Asset(r); }});
    // Unlike the other paths, the storage path does not contain the app name.
    server_.RoutePrefix("PUT", "/flickvane-assets/",
                        Reply{.dynamic = [state](const Request& r) { return state->Store(r); }});
}

LoopbackCms::~LoopbackCms() = default;

LoopbackServer& LoopbackCms::Server() { return server_; }

std::string LoopbackCms::Root() const { return server_.Url(""); }

void LoopbackCms::AddClient(std::string id, std::string secret) {
    std::lock_guard lock(state_->mutex);
    // Adding an id again replaces its secret.
    state_->clients.insert_or_assign(std::move(id), std::move(secret));
}

void LoopbackCms::SetTokenLifetime(std::optional<int> seconds) {
    std::lock_guard lock(state_->mutex);
    state_->tokenLifetime = seconds;
}

void LoopbackCms::SetTokenReply(std::optional<Reply> reply) {
    std::lock_guard lock(state_->mutex);
    // An empty value brings back the normal credential check.
    state_->tokenReply = std::move(reply);
}

std::vector<std::string> LoopbackCms::TokenRequestBodies() const {
    std::lock_guard lock(state_->mutex);
    // Like the other getters, returns a copy made under the lock, so a test can read it while
    // requests are still coming in.
    return state_->tokenBodies;
}

std::vector<std::string> LoopbackCms::IssuedTokens() const {
    std::lock_guard lock(state_->mutex);
    return state_->issued;
}

void LoopbackCms::SetItems(const std::string& schema, std::vector<Json> items) {
    std::lock_guard lock(state_->mutex);
    // Replaces the whole list of the schema. Pages follow the order given here, as nothing sorts
    // the items.
    state_->items[schema] = std::move(items);
}

// Without a value the reply goes back to the real count of matches.
void LoopbackCms::SetReportedTotal(const std::string& schema, std::optional<int> total) {
    std::lock_guard lock(state_->mutex);
    if (total)
        state_->reportedTotals[schema] = *total;
    else
        state_->reportedTotals.erase(schema);
}

// Applies to both the GET and the query by post, since both end in Content. Without a value the
// stored items are served again.
void LoopbackCms::SetContentReply(const std::string& schema, std::optional<Reply> reply) {
    std::lock_guard lock(state_->mutex);
    if (reply)
        state_->contentReplies.insert_or_assign(schema, std::move(*reply));
    else
        state_->contentReplies.erase(schema);
}

std::vector<LoopbackCms::ContentRequest> LoopbackCms::ContentRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->contentRequests;
}

void LoopbackCms::AddAsset(const std::string& id, const std::string& fileName, std::string bytes) {
    std::lock_guard lock(state_->mutex);
    // The key must equal what follows the asset prefix in a request path.
    state_->assets.insert_or_assign(id + "/" + fileName, std::move(bytes));
}

void LoopbackCms::SetStorageReply(std::optional<Reply> reply) {
    std::lock_guard lock(state_->mutex);
    state_->storageReply = std::move(reply);
}

void LoopbackCms::SetStorageAccessKey(std::string key) {
    std::lock_guard lock(state_->mutex);
    state_->storageKey = std::move(key);
}

std::vector<LoopbackCms::Upload> LoopbackCms::Uploads() const {
    std::lock_guard lock(state_->mutex);
    return state_->uploads;
}

// Builds an item in the shape the content routes serve. The status decides whether Content shows
// it without the X-Unpublished header, and filters reach the fields through paths that start at
// "data". Timestamps, authors and version are the same for every item.
LoopbackCms::Json LoopbackCms::Item(const std::string& schema, const std::string& id, const std::string& status,
                                    Json data) {
    return Json{{"id", id},
                {"created", "2023-01-05T10:00:00Z"},
                {"createdBy", "subject:editor"},
                {"lastModified", "2023-02-07T11:30:00Z"},
                {"lastModifiedBy", "subject:editor"},
                {"status", status},
                {"schemaId", schema + "-schema-id"},
                {"schemaName", schema},
                {"schemaDisplayName", schema},
                {"statusColor", status == "Published" ? "#4bb958" : "#8091a5"},
                {"data", std::move(data)},
                {"version", 3},
                {"editToken", "edit-" + id},
                {"_links", {{"self", {{"href", "/api/content/x/" + schema + "/" + id}, {"method", "GET"}}}}}};
}

// Wraps a field's value under "iv": a title stored this way is found by the filter path
// data/title/iv.
LoopbackCms::Json LoopbackCms::Iv(Json value) { return Json{{"iv", std::move(value)}}; }
