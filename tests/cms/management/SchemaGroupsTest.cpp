// The schemas and schema fields groups against the loopback management peer: URLs as sent, bodies, content types
// and Accept, the declared statuses with their messages, and the arguments refused before anything is sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "tests/cms/management/ManagementFixture.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using SchemaGroupsTest = ManagementTest;

const std::string SchemaBody =
    R"({"_links":{},"id":"s1","createdBy":"me","lastModifiedBy":"me","name":"posts","type":"Singleton",)"
    R"("properties":{"validateOnPublish":false},"isSingleton":false,"isPublished":true,)"
    R"("created":"2024-01-02T03:04:05Z","lastModified":"2024-01-02T03:04:05Z","version":3,"scripts":{},)"
    R"("previewUrls":{"web":"u"},"fieldsInLists":[],"fieldsInReferences":[],)"
    R"("fieldRules":[{"action":"Require","field":"title"}],"fields":[{"_links":{},"fieldId":1,"name":"title",)"
    R"("isHidden":false,"isLocked":false,"isDisabled":false,"partitioning":"invariant",)"
    R"("properties":{"fieldType":"String"}}]})";
const std::string SchemasBody = R"({"_links":{},"items":[)" + SchemaBody + "]}";
const std::string Unexpected = "The HTTP status code of the response was not expected (";
const std::string NullResponse = "Response was null which was not expected.";
const std::string JsonType = "application/json";
const std::string EmptyJsonType = "application/json; charset=utf-8";

Reply Status(int status, std::string body = {}) {
    Reply reply;
    reply.status = status;
    if (body.empty()) {
        reply.noBody = status == 204;  // other statuses say Content-Length: 0
    } else {
        reply.headers = {{"Content-Type", "application/json"}};
        reply.body = std::move(body);
    }
    return reply;
}

struct Case {
    const char* name;
    std::function<std::exception_ptr(GeneralAPIClient&)> call;
    const char* method;
    std::string target;
    Reply reply;
    std::string message;  // "" for success; else the head of the error's message
    bool errorBody = false;
    std::optional<std::string> body = std::nullopt;  // the JSON sent (compared as JSON), "" for none; null: not checked
    std::optional<std::string> contentType = std::nullopt;  // of the request
    std::optional<std::string> accept = JsonType;
};

void RunCases(ManagementPeer& peer, GeneralAPIClient& client, std::span<const Case> cases) {
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.Script(c.method, c.target, c.reply);
        const std::exception_ptr error = c.call(client);
        const auto requests = peer.Requests();
        ASSERT_EQ(requests.size(), ++sent);
        const auto& request = requests.back();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.Header("Content-Type"), c.contentType);
        EXPECT_EQ(request.Header("Accept"), c.accept);
        if (c.body && c.body->empty()) {
            EXPECT_EQ(request.body, "");
        } else if (c.body) {
            EXPECT_EQ(nlohmann::json::parse(request.body), nlohmann::json::parse(*c.body));
        }
        if (c.message.empty()) {
            EXPECT_FALSE(error);
            continue;
        }
        const auto* failure = As<ApiException>(error);
        if (!failure) continue;
        const std::string what = failure->what();
        EXPECT_EQ(what.substr(0, what.find("\n\nStatus: ")), c.message);
        EXPECT_EQ(failure->StatusCode(), c.reply.status);
        EXPECT_EQ(dynamic_cast<const ApiExceptionOf<ErrorDto>*>(failure) != nullptr, c.errorBody);
        if (c.reply.body.empty() && c.message.starts_with(Unexpected)) {
            EXPECT_EQ(failure->Response(), std::nullopt);  // an undeclared status without content has no text
        } else if (c.reply.body.empty() && c.message != NullResponse) {
            EXPECT_EQ(failure->Response(), std::string());  // a plain error without content has the empty text
        }
    }
}

// The fixture's runner, reachable from the tables' calls.
struct Access : ManagementTest {
    using ManagementTest::Outcome;
};

template <class T>
std::exception_ptr Done(Task<T> task) {
    return Access::Outcome(std::move(task));
}

TEST_F(SchemaGroupsTest, SchemasUrlsBodiesStatusesAndMessages) {
    const std::string schemas = "/api/apps/blog/schemas";
    const std::string posts = schemas + "/posts";
    CreateSchemaDto create;
    create.Name = "posts";
    OrderedMap<std::string> twoUrls;
    twoUrls["web"] = "https://w.example/{id}";
    twoUrls["app"] = "app://{id}";
    const Case cases[] = {
        {"list", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas,
         Status(200, SchemasBody), "", false, "", std::nullopt},
        {"list 404", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas, Status(404),
         "App not found."},
        {"list null", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas,
         Status(200, "null"), NullResponse},
        {"list 400 is unexpected", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas,
         Status(400, ErrorBody), Unexpected + "400)."},
        {"create", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST", schemas,
         Status(201, SchemaBody), "", false,
         R"({"name":"posts","type":"Default","isSingleton":false,"isPublished":false})", JsonType},
        {"create 200 is unexpected", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST",
         schemas, Status(200, SchemaBody), Unexpected + "200).", false, std::nullopt, JsonType},
        {"create declares no 404", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST",
         schemas, Status(404), Unexpected + "404).", false, std::nullopt, JsonType},
        {"create 400", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST", schemas,
         Status(400, ErrorBody), "Schema request not valid.", true, std::nullopt, JsonType},
        {"create 409", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST", schemas,
         Status(409, ErrorBody), "Schema name already in use.", true, std::nullopt, JsonType},
        {"read", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET", posts,
         Status(200, SchemaBody), "", false, "", std::nullopt},
        {"read 400 is unexpected", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET",
         posts, Status(400, ErrorBody), Unexpected + "400)."},
        {"read 404 without content", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET",
         posts, Status(404), "Schema or app not found."},
        {"read 403 without content", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET",
         posts, Status(403), Unexpected + "403)."},
        {"update 400", [](auto& c) { return Done(c.Schemas_PutSchemaAsync("blog", "posts", UpdateSchemaDto{})); },
         "PUT", posts, Status(400, ErrorBody), "Schema request not valid.", true, R"({"validateOnPublish":false})",
         JsonType},
        {"update 409 is unexpected",
         [](auto& c) { return Done(c.Schemas_PutSchemaAsync("blog", "posts", UpdateSchemaDto{})); }, "PUT", posts,
         Status(409, ErrorBody), Unexpected + "409).", false, std::nullopt, JsonType},
        {"delete", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); }, "DELETE", posts,
         Status(204), "", false, "", std::nullopt, std::nullopt},
        {"delete 200 is unexpected", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); },
         "DELETE", posts, Status(200, SchemaBody), Unexpected + "200).", false, "", std::nullopt, std::nullopt},
        {"delete 400 with a null body", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); },
         "DELETE", posts, Status(400, "null"), NullResponse, false, "", std::nullopt, std::nullopt},
        {"delete 400", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); }, "DELETE", posts,
         Status(400, ErrorBody), "Validation error.", true, "", std::nullopt, std::nullopt},
        {"a schema name stays one segment", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "a/b c")); },
         "DELETE", schemas + "/a%2Fb%20c", Status(204), "", false, "", std::nullopt, std::nullopt},
        {"sync", [](auto& c) { return Done(c.Schemas_PutSchemaSyncAsync("blog", "posts", SynchronizeSchemaDto{})); },
         "PUT", posts + "/sync", Status(200, SchemaBody), "", false,
         R"({"noFieldDeletion":false,"noFieldRecreation":false,"isPublished":false})", JsonType},
        {"category without a name",
         [](auto& c) { return Done(c.Schemas_PutCategoryAsync("blog", "posts", ChangeCategoryDto{})); }, "PUT",
         posts + "/category", Status(200, SchemaBody), "", false, "{}", JsonType},
        {"category 404", [](auto& c) { return Done(c.Schemas_PutCategoryAsync("blog", "posts", ChangeCategoryDto{})); },
         "PUT", posts + "/category", Status(404, "gone"), "Schema or app not found.", false, "{}", JsonType},
        {"no preview urls",
         [](auto& c) { return Done(c.Schemas_PutPreviewUrlsAsync("blog", "posts", OrderedMap<std::string>{})); }, "PUT",
         posts + "/preview-urls", Status(200, SchemaBody), "", false, "{}", JsonType},
        {"two preview urls", [&](auto& c) { return Done(c.Schemas_PutPreviewUrlsAsync("blog", "posts", twoUrls)); },
         "PUT", posts + "/preview-urls", Status(400, ErrorBody), "Schema request not valid.", true,
         R"({"web":"https://w.example/{id}","app":"app://{id}"})", JsonType},
        {"scripts", [](auto& c) { return Done(c.Schemas_PutScriptsAsync("blog", "posts", SchemaScriptsDto{})); }, "PUT",
         posts + "/scripts", Status(500, ErrorBody), "Operation failed.", true, "{}", JsonType},
        {"field rules",
         [](auto& c) { return Done(c.Schemas_PutRulesAsync("blog", "posts", ConfigureFieldRulesDto{})); }, "PUT",
         posts + "/rules", Status(200, SchemaBody), "", false, "{}", JsonType},
        {"publish", [](auto& c) { return Done(c.Schemas_PublishSchemaAsync("blog", "posts")); }, "PUT",
         posts + "/publish", Status(200, SchemaBody), "", false, "", EmptyJsonType},
        {"publish 201 is unexpected", [](auto& c) { return Done(c.Schemas_PublishSchemaAsync("blog", "posts")); },
         "PUT", posts + "/publish", Status(201, SchemaBody), Unexpected + "201).", false, "", EmptyJsonType},
        {"unpublish 400", [](auto& c) { return Done(c.Schemas_UnpublishSchemaAsync("blog", "posts")); }, "PUT",
         posts + "/unpublish", Status(400, ErrorBody), "Validation error.", true, "", EmptyJsonType},
    };
    RunCases(peer, client, cases);
}

TEST_F(SchemaGroupsTest, SchemaFieldsUrlsBodiesStatusesAndMessages) {
    const std::string fields = "/api/apps/blog/schemas/posts/fields";
    AddFieldDto add;
    add.Name = "title";
    add.Properties = std::make_shared<StringFieldPropertiesDto>();
    ReorderFieldsDto order;
    order.FieldIds = {3, 1, 2};
    ConfigureUIFieldsDto ui;
    ui.FieldsInLists.emplace();
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const std::string invalidOrLocked = "Schema field request not valid or field locked.";
    const std::string fieldMissing = "Schema, field or app not found.";
    const std::string fieldMissingLocking = "Field, schema, or app not found.";
    const Case cases[] = {
        {"add", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); }, "POST", fields,
         Status(201, SchemaBody), "", false, std::nullopt, JsonType},
        {"add 200 is unexpected", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); },
         "POST", fields, Status(200, SchemaBody), Unexpected + "200).", false, std::nullopt, JsonType},
        {"add 404", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); }, "POST", fields,
         Status(404), "Schema or app not found.", false, std::nullopt, JsonType},
        {"add 409", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); }, "POST", fields,
         Status(409, ErrorBody), "Schema field name already in use.", true, std::nullopt, JsonType},
        {"add nested", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Status(201, SchemaBody), "", false, std::nullopt, JsonType},
        {"add nested 200 is unexpected",
         [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); }, "POST",
         fields + "/3/nested", Status(200, SchemaBody), Unexpected + "200).", false, std::nullopt, JsonType},
        {"add nested 400", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Status(400, ErrorBody), "Schema request not valid.", true, std::nullopt,
         JsonType},
        {"add nested 404", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Status(404), fieldMissing, false, std::nullopt, JsonType},
        {"add nested 409", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Status(409, ErrorBody), "Schema field name already in use.", true, std::nullopt,
         JsonType},
        {"ui fields with an empty list",
         [&](auto& c) { return Done(c.SchemaFields_PutSchemaUIFieldsAsync("blog", "posts", ui)); }, "PUT",
         fields + "/ui", Status(400, ErrorBody), "Schema request not valid.", true, R"({"fieldsInLists":[]})",
         JsonType},
        {"ordering", [&](auto& c) { return Done(c.SchemaFields_PutSchemaFieldOrderingAsync("blog", "posts", order)); },
         "PUT", fields + "/ordering", Status(200, SchemaBody), "", false, R"({"fieldIds":[3,1,2]})", JsonType},
        {"ordering 404",
         [&](auto& c) { return Done(c.SchemaFields_PutSchemaFieldOrderingAsync("blog", "posts", order)); }, "PUT",
         fields + "/ordering", Status(404), "Schema or app not found.", false, std::nullopt, JsonType},
        {"nested ordering under parent -1",
         [&](auto& c) { return Done(c.SchemaFields_PutNestedFieldOrderingAsync("blog", "posts", -1, order)); }, "PUT",
         fields + "/-1/nested/ordering", Status(400, ErrorBody), "Schema field request not valid.", true,
         R"({"fieldIds":[3,1,2]})", JsonType},
        {"nested ordering 404",
         [&](auto& c) { return Done(c.SchemaFields_PutNestedFieldOrderingAsync("blog", "posts", 3, order)); }, "PUT",
         fields + "/3/nested/ordering", Status(404), fieldMissing, false, std::nullopt, JsonType},
        {"update field 0",
         [](auto& c) { return Done(c.SchemaFields_PutFieldAsync("blog", "posts", 0, UpdateFieldDto{})); }, "PUT",
         fields + "/0", Status(400, ErrorBody), "Schema field request not valid.", true, std::nullopt, JsonType},
        {"update field 404",
         [](auto& c) { return Done(c.SchemaFields_PutFieldAsync("blog", "posts", 7, UpdateFieldDto{})); }, "PUT",
         fields + "/7", Status(404), fieldMissing, false, std::nullopt, JsonType},
        {"delete field", [](auto& c) { return Done(c.SchemaFields_DeleteFieldAsync("blog", "posts", 7)); }, "DELETE",
         fields + "/7", Status(200, SchemaBody), "", false, "", std::nullopt},
        {"delete field 400", [](auto& c) { return Done(c.SchemaFields_DeleteFieldAsync("blog", "posts", 7)); },
         "DELETE", fields + "/7", Status(400, ErrorBody), invalidOrLocked, true, "", std::nullopt},
        {"update nested 409 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_PutNestedFieldAsync("blog", "posts", 3, 7, UpdateFieldDto{})); },
         "PUT", fields + "/3/nested/7", Status(409, ErrorBody), Unexpected + "409).", false, std::nullopt, JsonType},
        {"update nested 400",
         [](auto& c) { return Done(c.SchemaFields_PutNestedFieldAsync("blog", "posts", 3, 7, UpdateFieldDto{})); },
         "PUT", fields + "/3/nested/7", Status(400, ErrorBody), invalidOrLocked, true, std::nullopt, JsonType},
        {"delete nested", [](auto& c) { return Done(c.SchemaFields_DeleteNestedFieldAsync("blog", "posts", 3, 7)); },
         "DELETE", fields + "/3/nested/7", Status(200, SchemaBody), "", false, "", std::nullopt},
        {"delete nested 201 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_DeleteNestedFieldAsync("blog", "posts", 3, 7)); }, "DELETE",
         fields + "/3/nested/7", Status(201, SchemaBody), Unexpected + "201).", false, "", std::nullopt},
        {"lock field 400", [](auto& c) { return Done(c.SchemaFields_LockFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/lock", Status(400, ErrorBody), invalidOrLocked, true, "", EmptyJsonType},
        {"hide field 404", [](auto& c) { return Done(c.SchemaFields_HideFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/hide", Status(404), fieldMissing, false, "", EmptyJsonType},
        {"show field 500", [](auto& c) { return Done(c.SchemaFields_ShowFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/show", Status(500, ErrorBody), "Operation failed.", true, "", EmptyJsonType},
        {"enable the largest id",
         [&](auto& c) { return Done(c.SchemaFields_EnableFieldAsync("blog", "posts", largest)); }, "PUT",
         fields + "/9223372036854775807/enable", Status(200, SchemaBody), "", false, "", EmptyJsonType},
        {"disable field 403 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_DisableFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/disable", Status(403), Unexpected + "403).", false, "", EmptyJsonType},
        {"lock nested 404", [](auto& c) { return Done(c.SchemaFields_LockNestedFieldAsync("blog", "posts", 3, 7)); },
         "PUT", fields + "/3/nested/7/lock", Status(404), fieldMissingLocking, false, "", EmptyJsonType},
        {"hide nested 404", [](auto& c) { return Done(c.SchemaFields_HideNestedFieldAsync("blog", "posts", 3, 7)); },
         "PUT", fields + "/3/nested/7/hide", Status(404), fieldMissingLocking, false, "", EmptyJsonType},
        {"show nested 404", [](auto& c) { return Done(c.SchemaFields_ShowNestedFieldAsync("blog", "posts", 3, 7)); },
         "PUT", fields + "/3/nested/7/show", Status(404), fieldMissing, false, "", EmptyJsonType},
        {"enable nested", [](auto& c) { return Done(c.SchemaFields_EnableNestedFieldAsync("blog", "posts", -1, 0)); },
         "PUT", fields + "/-1/nested/0/enable", Status(200, SchemaBody), "", false, "", EmptyJsonType},
        {"enable nested 201 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_EnableNestedFieldAsync("blog", "posts", 3, 7)); }, "PUT",
         fields + "/3/nested/7/enable", Status(201, SchemaBody), Unexpected + "201).", false, "", EmptyJsonType},
        {"disable nested 400 with a null body",
         [](auto& c) { return Done(c.SchemaFields_DisableNestedFieldAsync("blog", "posts", 3, 7)); }, "PUT",
         fields + "/3/nested/7/disable", Status(400, "null"), NullResponse, false, "", EmptyJsonType},
    };
    RunCases(peer, client, cases);
}

TEST_F(SchemaGroupsTest, ArgumentsRefusedBeforeAnythingIsSent) {
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {Done(client.Schemas_PostSchemaAsync(std::nullopt, std::nullopt)), "app"},
        {Done(client.Schemas_PutSchemaAsync("blog", std::nullopt, std::nullopt)), "schema"},
        {Done(client.Schemas_PutPreviewUrlsAsync("blog", "posts", std::nullopt)), "request"},
        {Done(client.Schemas_PublishSchemaAsync("blog", std::nullopt)), "schema"},
        {Done(client.SchemaFields_PostNestedFieldAsync(std::nullopt, "posts", 1, std::nullopt)), "app"},
        {Done(client.SchemaFields_PostNestedFieldAsync("blog", "posts", 1, std::nullopt)), "request"},
        {Done(client.SchemaFields_LockNestedFieldAsync("blog", std::nullopt, 1, 2)), "schema"},
    };
    for (const auto& [error, parameter] : cases) {
        SCOPED_TRACE(parameter);
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    Task<SchemaDto> deleting = client.SchemaFields_DeleteNestedFieldAsync(std::nullopt, std::nullopt, 1, 2);
    EXPECT_TRUE(deleting.IsFaulted());  // faults, never throws

    // A request whose always members are null fails to write, so nothing goes out.
    CreateSchemaDto unnamed;
    UpsertSchemaFieldDto parent;
    parent.Name = "items";
    parent.Nested.emplace(1);  // a nested field without a name
    CreateSchemaDto nestedUnnamed;
    nestedUnnamed.Name = "posts";
    nestedUnnamed.Fields.emplace({parent});
    ConfigureFieldRulesDto ruleWithoutField;
    ruleWithoutField.FieldRules.emplace(1);
    ReorderFieldsDto noIds;
    noIds.FieldIds.reset();
    (void)As<Platform::Contracts::JsonError>(Done(client.Schemas_PostSchemaAsync("blog", unnamed)));
    (void)As<Platform::Contracts::JsonError>(Done(client.Schemas_PostSchemaAsync("blog", nestedUnnamed)));
    (void)As<Platform::Contracts::JsonError>(Done(client.Schemas_PutRulesAsync("blog", "posts", ruleWithoutField)));
    (void)As<Platform::Contracts::JsonError>(Done(client.SchemaFields_PostFieldAsync("blog", "posts", AddFieldDto{})));
    (void)As<Platform::Contracts::JsonError>(
        Done(client.SchemaFields_PutSchemaFieldOrderingAsync("blog", "posts", noIds)));
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(SchemaGroupsTest, SchemasAsRead) {
    peer.Script("GET", "/api/apps/blog/schemas", Status(200, SchemasBody));
    const SchemasDto list = Platform::SyncWait(client.Schemas_GetSchemasAsync("blog"));
    ASSERT_EQ(list.Items->size(), 1u);
    const SchemaDto& schema = list.Items->front();
    EXPECT_EQ(schema.Type, SchemaType::Singleton);
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    EXPECT_FALSE(schema.IsSingleton);  // neither is adjusted to the other
    ZAVUZOD_ALLOW_DEPRECATED_END
    EXPECT_FALSE(schema.Category);
    EXPECT_EQ(schema.Version, 3);
    EXPECT_EQ(schema.FieldRules->at(0).Action, FieldRuleAction::Require);
    EXPECT_EQ(schema.PreviewUrls->at("web"), "u");
    ASSERT_EQ(schema.Fields->size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<StringFieldPropertiesDto>(schema.Fields->front().Properties));
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
