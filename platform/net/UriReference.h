// Resolving a relative request URI against a base address (RFC 3986, section 5.2), as the injected HTTP client
// does for the CMS clients: "api/x" against "https://host/cms/" is "https://host/cms/api/x", "/api/x" against it
// is "https://host/api/x".
#pragma once

#include <string>
#include <string_view>

namespace Platform {

namespace UriDetail {

// The has... flags tell an absent part from an empty one: "a?" has an empty query and "a" has
// none, so the "?" survives resolution. The views point into the string given to Split, which must
// outlive them.
struct UriParts {
    std::string_view scheme;  // without ":"
    bool hasAuthority = false;
    std::string_view authority;
    std::string_view path;
    bool hasQuery = false;
    std::string_view query;
    bool hasFragment = false;
    std::string_view fragment;
};

inline UriParts Split(std::string_view uri) {
    UriParts parts;
    // Whichever of these characters comes first decides. In "a/b:c" the slash does, so the colon
    // stays in the path and there is no scheme; a leading ":" gives none either.
    const std::size_t schemeEnd = uri.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 && uri[schemeEnd] == ':') {
        parts.scheme = uri.substr(0, schemeEnd);
        uri.remove_prefix(schemeEnd + 1);
    }
    // The fragment is cut off before the query is looked for, because a "?" behind the "#" belongs
    // to the fragment: "a#b?c" has no query.
    if (const std::size_t hash = uri.find('#'); hash != std::string_view::npos) {
        parts.hasFragment = true;
        parts.fragment = uri.substr(hash + 1);
        uri = uri.substr(0, hash);
    }
    if (const std::size_t question = uri.find('?'); question != std::string_view::npos) {
        parts.hasQuery = true;
        parts.query = uri.substr(question + 1);
        uri = uri.substr(0, question);
    }
    if (uri.starts_with("//")) {
        parts.hasAuthority = true;
        // Query and fragment are already gone, so just a slash can end the authority: "//host?x"
        // gives "host" and an empty path.
        const std::size_t slash = uri.find('/', 2);
        parts.authority = uri.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
        uri = slash == std::string_view::npos ? std::string_view() : uri.substr(slash);
    }
    parts.path = uri;
    return parts;
}

// RFC 3986, section 5.2.4.
inline std::string RemoveDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // Drops "/.." but keeps a slash in front of what follows, then takes the last segment
            // off the output. For "/a/b/../c" the output "/a/b" shrinks to "/a" and ends as
            // "/a/c". With nothing left to take off, the ".." just vanishes: "/../x" gives "/x".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Moves one segment together with its leading slash. The search skips that slash, or
            // it would find it at 0 and the loop would never advance.
            const std::size_t next = input.find('/', input.front() == '/' ? 1 : 0);
            output += input.substr(0, next);
            input = next == std::string_view::npos ? std::string_view() : input.substr(next);
        }
    }
    return output;
}

}  // namespace UriDetail

// The target URI of `reference` against the absolute URI `base` (section 5.2.2).
inline std::string ResolveReference(std::string_view base, std::string_view reference) {
    using namespace UriDetail;
    const UriParts b = Split(base);
    const UriParts r = Split(reference);
    std::string scheme, authority, path;
    bool hasAuthority = false, hasQuery = false;
    std::string_view query;
    if (!r.scheme.empty()) {
        scheme = r.scheme, hasAuthority = r.hasAuthority, authority = r.authority;
        path = RemoveDotSegments(r.path), hasQuery = r.hasQuery, query = r.query;
    } else {
        scheme = b.scheme;
        if (r.hasAuthority) {
            hasAuthority = true, authority = r.authority;
            path = RemoveDotSegments(r.path), hasQuery = r.hasQuery, query = r.query;
        } else {
            hasAuthority = b.hasAuthority, authority = b.authority;
            if (r.path.empty()) {
                path = b.path;
                hasQuery = r.hasQuery || b.hasQuery;
                query = r.hasQuery ? r.query : b.query;
            } else {
                if (r.path.front() == '/') {
                    path = RemoveDotSegments(r.path);
                } else if (b.hasAuthority && b.path.empty()) {
                    path = RemoveDotSegments("/" + std::string(r.path));
                } else {
                    // What follows the base's last slash is replaced: "api" against "/cms/v1"
                    // gives "/cms/api", against "/cms/v1/" it gives "/cms/v1/api".
                    const std::size_t slash = b.path.rfind('/');
                    const std::string merged =
                        std::string(slash == std::string_view::npos ? std::string_view()
                                                                    : b.path.substr(0, slash + 1)) +
                        std::string(r.path);
                    path = RemoveDotSegments(merged);
                }
                hasQuery = r.hasQuery, query = r.query;
            }
        }
    }
    std::string target = scheme + ":";
    if (hasAuthority) target += "//" + authority;
    target += path;
    if (hasQuery) target += "?" + std::string(query);
    // The base's own fragment is never carried over.
    if (r.hasFragment) target += "#" + std::string(r.fragment);
    return target;
}

}  // namespace Platform
