// A loopback stand-in for the hosted CMS and the CDN storage API, on one LoopbackServer: the token endpoint,
// the content API (paging and the OData filters the tools send), the asset endpoint and storage uploads.
// Later peers (the content client's query by post, the management API) add their routes to Server().
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

class LoopbackCms {
public:
    using Json = nlohmann::ordered_json;
    using Reply = LoopbackServer::Reply;

    static constexpr const char* TokenPath = "/identity-server/connect/token";

    explicit LoopbackCms(std::string app = "flickvane");
    ~LoopbackCms();
    LoopbackCms(const LoopbackCms&) = delete;
    LoopbackCms& operator=(const LoopbackCms&) = delete;

    LoopbackServer& Server();
    // "http://127.0.0.1:<port>": the value of the CMS host and storage host settings.
    std::string Root() const;

    // --- Token endpoint: POST of a form with grant_type "client_credentials", a registered client id and
    // secret and scope "zavuzod-api" gets {"access_token","token_type","expires_in","scope"}; anything else 400.
    void AddClient(std::string id, std::string secret);
    // The replies' "expires_in" (3600 at first); null leaves the member out.
    void SetTokenLifetime(std::optional<int> seconds);
    // Answers every token request with `reply` instead (error statuses, unusable bodies); null: as above.
    void SetTokenReply(std::optional<Reply> reply);
    std::vector<std::string> TokenRequestBodies() const;
    // The tokens issued so far, "token-1", "token-2", ... in order. Each stays valid.
    std::vector<std::string> IssuedTokens() const;

    // --- Content API: GET "/api/content/<app>/<schema>" with "$skip", "$top" and "$filter" (id, field paths
    // "data/<field>/iv"; eq, lt, gt, ge, le; contains and startswith, with or without "eq true"; and, or,
    // parentheses). contains and startswith on text ignore ASCII case; on a list, contains and eq match an element
    // exactly. Needs "Authorization: Bearer <an issued token>" (else 401 with a JSON error body); without
    // "X-Unpublished: true" only items whose status is "Published" are seen. A filter it cannot read gets 400.
    // POST "/api/content/<app>/<schema>/query" (the content client's query by post) reads the body's "oData"
    // text as such a query string and answers alike; ContentRequests() records it with that text as rawQuery.
    void SetItems(const std::string& schema, std::vector<Json> items);
    // Reports `total` instead of the number of matching items, as a CMS that changed while it was paged would.
    void SetReportedTotal(const std::string& schema, std::optional<int> total);
    // Answers the schema's requests with `reply` instead; null: as above.
    void SetContentReply(const std::string& schema, std::optional<Reply> reply);

    struct ContentRequest {
        std::string schema;
        std::string rawQuery;                          // as sent
        std::optional<std::string> skip, top, filter;  // the decoded query options
        std::optional<std::string> authorization;
        std::optional<std::string> unpublished;  // the "X-Unpublished" header
    };
    std::vector<ContentRequest> ContentRequests() const;

    // --- Asset endpoint: GET "/api/assets/<app>/<id>/<file name>" answers the stored bytes, else 404.
    void AddAsset(const std::string& id, const std::string& fileName, std::string bytes);

    // --- CDN storage API: PUT "/flickvane-assets/<name>" with header "AccessKey" equal to the key set here
    // stores the body (201 and a JSON message); a missing or other key gets 401.
    void SetStorageAccessKey(std::string key);
    // Answers every upload with `reply` instead (recorded as not accepted); null: as above.
    void SetStorageReply(std::optional<Reply> reply);

    struct Upload {
        std::string target;  // exactly as sent
        std::string path;    // percent-decoded
        std::optional<std::string> contentType;
        std::optional<std::string> accessKey;
        std::string body;
        bool accepted = false;
    };
    std::vector<Upload> Uploads() const;

    // An item in the CMS's reply shape: the ten metadata members, "data", and members no record names.
    static Json Item(const std::string& schema, const std::string& id, const std::string& status, Json data);
    static Json Iv(Json value);

private:
    struct State;
    std::shared_ptr<State> state_;
    LoopbackServer server_;
};
