// The schemas and schema fields groups against the loopback management peer: URLs as sent, bodies, content types
// and Accept, the declared statuses with their messages, and the arguments refused before anything is sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {
namespace {

using SchemaGroupsTest = ManagementTest;

// A complete schema as the peer returns it. The type says Singleton while isSingleton says false,
// and there is no category; SchemasAsRead relies on both, and on version 3, the one field rule,
// the preview URL and the one String field. Change these values together with that test.
const std::string SchemaBody =
    R"({"_links":{},"id":"s1","createdBy":"me","lastModifiedBy":"me","name":"posts","type":"Singleton",)"
    R"("properties":{"validateOnPublish":false},"isSingleton":false,"isPublished":true,)"
    R"("created":"2024-01-02T03:04:05Z","lastModified":"2024-01-02T03:04:05Z","version":3,"scripts":{},)"
    R"("previewUrls":{"web":"u"},"fieldsInLists":[],"fieldsInReferences":[],)"
    R"("fieldRules":[{"action":"Require","field":"title"}],"fields":[{"_links":{},"fieldId":1,"name":"title",)"
    R"("isHidden":false,"isLocked":false,"isDisabled":false,"partitioning":"invariant",)"
    R"("properties":{"fieldType":"String"}}]})";
// Built from SchemaBody when the program starts, so it has to stay below it: within one source
// file such objects are initialised in the order they are written.
const std::string SchemasBody = R"({"_links":{},"items":[)" + SchemaBody + "]}";

// Every request of these groups accepts JSON; a row that names no body sends no Content-Type.
const Sent SchemaDefault{JsonType, std::nullopt, std::nullopt};

// The fixture's runner, reachable from the tables' calls.
struct Access : ManagementTest {
    using ManagementTest::Outcome;
};

// Waits for a task of whatever result type and gives back its error, or a null pointer on success.
// Being a free function, it needs no capture, so a table row whose arguments are all literals can
// use a lambda with an empty capture list.
template <class T>
std::exception_ptr Done(Task<T> task) {
    // Outcome is called on the type, without a fixture object. The task is moved because Done
    // received it by value and has no further use for it.
    return Access::Outcome(std::move(task));
}

// Each row makes one call against one scripted answer and expects an error message, or success
// when the message is empty. The set of declared statuses differs by operation: 409 has its own
// message for create but is unexpected for update, and 404 has one for list and read but is
// unexpected for create.
TEST_F(SchemaGroupsTest, SchemasUrlsBodiesStatusesAndMessages) {
    const std::string schemas = "/api/apps/blog/schemas";
    // Target of a single schema; the operations on its parts append to it, for example /sync or
    // /preview-urls.
    const std::string posts = schemas + "/posts";
    // Only the name is set. The expected body of the create row shows what goes along with it by
    // default: not published, type Default and not a singleton.
    CreateSchemaDto create;
    create.Name = "posts";
    // Inserted as web, then app, and expected in that order in the body, where sorting by key
    // would swap them. The braces of {id} must arrive unchanged, since they are body text and not
    // part of the target.
    OrderedMap<std::string> twoUrls;
    twoUrls["web"] = "https://w.example/{id}";
    twoUrls["app"] = "app://{id}";
    // A Sent at the end of a row gives the expected Accept, Content-Type and body, in that order.
    // std::nullopt depends on the place: a header must be absent, but a body is not compared, as
    // in the later create rows, whose text the first one already checks. An empty text asks for an
    // empty body. Publish sends a Content-Type even without a body, delete sends neither header,
    // and an empty ChangeCategoryDto goes out as {}. A declared status answered with null gives
    // NullResponse instead of its own message.
    const Case cases[] = {
        {"list", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas,
         Answer(200, SchemasBody), "", false, Sent{JsonType, std::nullopt, ""}},
        {"list 404", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas, Answer(404),
         "App not found."},
        {"list null", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas,
         Answer(200, "null"), NullResponse},
        {"list 400 is unexpected", [](auto& c) { return Done(c.Schemas_GetSchemasAsync("blog")); }, "GET", schemas,
         Answer(400, ErrorBody), Unexpected + "400)."},
        {"create", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST", schemas,
         Answer(201, SchemaBody), "", false,
         Sent{JsonType, JsonType, R"({"isPublished":false,"name":"posts","type":"Default","isSingleton":false})"}},
        {"create 200 is unexpected", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST",
         schemas, Answer(200, SchemaBody), Unexpected + "200).", false, Sent{JsonType, JsonType, std::nullopt}},
        {"create declares no 404", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST",
         schemas, Answer(404), Unexpected + "404).", false, Sent{JsonType, JsonType, std::nullopt}},
        {"create 400", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST", schemas,
         Answer(400, ErrorBody), "Schema request not valid.", true, Sent{JsonType, JsonType, std::nullopt}},
        {"create 409", [&](auto& c) { return Done(c.Schemas_PostSchemaAsync("blog", create)); }, "POST", schemas,
         Answer(409, ErrorBody), "Schema name already in use.", true, Sent{JsonType, JsonType, std::nullopt}},
        {"read", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET", posts,
         Answer(200, SchemaBody), "", false, Sent{JsonType, std::nullopt, ""}},
        {"read 400 is unexpected", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET",
         posts, Answer(400, ErrorBody), Unexpected + "400)."},
        {"read 404 without content", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET",
         posts, Answer(404), "Schema or app not found."},
        {"read 403 without content", [](auto& c) { return Done(c.Schemas_GetSchemaAsync("blog", "posts")); }, "GET",
         posts, Answer(403), Unexpected + "403)."},
        {"update 400", [](auto& c) { return Done(c.Schemas_PutSchemaAsync("blog", "posts", UpdateSchemaDto{})); },
         "PUT", posts, Answer(400, ErrorBody), "Schema request not valid.", true,
         Sent{JsonType, JsonType, R"({"validateOnPublish":false})"}},
        {"update 409 is unexpected",
         [](auto& c) { return Done(c.Schemas_PutSchemaAsync("blog", "posts", UpdateSchemaDto{})); }, "PUT", posts,
         Answer(409, ErrorBody), Unexpected + "409).", false, Sent{JsonType, JsonType, std::nullopt}},
        {"delete", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); }, "DELETE", posts,
         Answer(204), "", false, Sent{std::nullopt, std::nullopt, ""}},
        {"delete 200 is unexpected", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); },
         "DELETE", posts, Answer(200, SchemaBody), Unexpected + "200).", false, Sent{std::nullopt, std::nullopt, ""}},
        {"delete 400 with a null body", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); },
         "DELETE", posts, Answer(400, "null"), NullResponse, false, Sent{std::nullopt, std::nullopt, ""}},
        {"delete 400", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "posts")); }, "DELETE", posts,
         Answer(400, ErrorBody), "Validation error.", true, Sent{std::nullopt, std::nullopt, ""}},
        {"a schema name stays one segment", [](auto& c) { return Done(c.Schemas_DeleteSchemaAsync("blog", "a/b c")); },
         "DELETE", schemas + "/a%2Fb%20c", Answer(204), "", false, Sent{std::nullopt, std::nullopt, ""}},
        {"sync", [](auto& c) { return Done(c.Schemas_PutSchemaSyncAsync("blog", "posts", SynchronizeSchemaDto{})); },
         "PUT", posts + "/sync", Answer(200, SchemaBody), "", false,
         Sent{JsonType, JsonType, R"({"isPublished":false,"noFieldDeletion":false,"noFieldRecreation":false})"}},
        {"category without a name",
         [](auto& c) { return Done(c.Schemas_PutCategoryAsync("blog", "posts", ChangeCategoryDto{})); }, "PUT",
         posts + "/category", Answer(200, SchemaBody), "", false, Sent{JsonType, JsonType, "{}"}},
        {"category 404", [](auto& c) { return Done(c.Schemas_PutCategoryAsync("blog", "posts", ChangeCategoryDto{})); },
         "PUT", posts + "/category", Answer(404, "gone"), "Schema or app not found.", false,
         Sent{JsonType, JsonType, "{}"}},
        {"no preview urls",
         [](auto& c) { return Done(c.Schemas_PutPreviewUrlsAsync("blog", "posts", OrderedMap<std::string>{})); }, "PUT",
         posts + "/preview-urls", Answer(200, SchemaBody), "", false, Sent{JsonType, JsonType, "{}"}},
        {"two preview urls", [&](auto& c) { return Done(c.Schemas_PutPreviewUrlsAsync("blog", "posts", twoUrls)); },
         "PUT", posts + "/preview-urls", Answer(400, ErrorBody), "Schema request not valid.", true,
         Sent{JsonType, JsonType, R"({"web":"https://w.example/{id}","app":"app://{id}"})"}},
        {"scripts", [](auto& c) { return Done(c.Schemas_PutScriptsAsync("blog", "posts", SchemaScriptsDto{})); }, "PUT",
         posts + "/scripts", Answer(500, ErrorBody), "Operation failed.", true, Sent{JsonType, JsonType, "{}"}},
        {"field rules",
         [](auto& c) { return Done(c.Schemas_PutRulesAsync("blog", "posts", ConfigureFieldRulesDto{})); }, "PUT",
         posts + "/rules", Answer(200, SchemaBody), "", false, Sent{JsonType, JsonType, "{}"}},
        {"publish", [](auto& c) { return Done(c.Schemas_PublishSchemaAsync("blog", "posts")); }, "PUT",
         posts + "/publish", Answer(200, SchemaBody), "", false, Sent{JsonType, EmptyJsonType, ""}},
        {"publish 201 is unexpected", [](auto& c) { return Done(c.Schemas_PublishSchemaAsync("blog", "posts")); },
         "PUT", posts + "/publish", Answer(201, SchemaBody), Unexpected + "201).", false,
         Sent{JsonType, EmptyJsonType, ""}},
        {"unpublish 400", [](auto& c) { return Done(c.Schemas_UnpublishSchemaAsync("blog", "posts")); }, "PUT",
         posts + "/unpublish", Answer(400, ErrorBody), "Validation error.", true, Sent{JsonType, EmptyJsonType, ""}},
    };
    // SchemaDefault stands in for rows without their own Sent, such as "list 404". A new row that
    // sends a body or leaves out Accept must name its Sent, or it is held to the default.
    RunCases(peer, client, cases, SchemaDefault);
}

// Same scheme as the schemas table, for fields and fields nested under a parent. The operations
// that add, change, move or remove a field answer with the whole schema, which is why SchemaBody
// is the body of the successful rows.
TEST_F(SchemaGroupsTest, SchemaFieldsUrlsBodiesStatusesAndMessages) {
    // Operations on one field append its id, and those on a nested field append the parent's id
    // first: parent 3 and field 7 give /3/nested/7.
    const std::string fields = "/api/apps/blog/schemas/posts/fields";
    // Needs its values before it can be sent: an AddFieldDto left empty fails to write, as the
    // test on refused arguments shows.
    AddFieldDto add;
    add.Name = "title";
    // The properties are held by a pointer to a base type, so the class chosen here decides the
    // kind of field.
    add.Properties = std::make_shared<StringFieldPropertiesDto>();
    ReorderFieldsDto order;
    // Out of numeric order, so the expected [3,1,2] shows that the ids are neither sorted nor
    // renumbered.
    order.FieldIds = {3, 1, 2};
    ConfigureUIFieldsDto ui;
    // Creates a list that is present but empty. It is sent as "fieldsInLists":[], which differs
    // from leaving the member out.
    ui.FieldsInLists.emplace();
    // The largest id the parameter can hold, 9223372036854775807. The row spells the digits out,
    // so a detour through a narrower type or a double would show in the target.
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Used where the operation can also fail on a locked field: delete, lock and the update of a
    // nested field. Updating a top-level field has a shorter message for 400 that doesn't speak of
    // locking.
    const std::string invalidOrLocked = "Schema field request not valid or field locked.";
    // Means the same as the next text but is worded differently. Messages are compared word for
    // word, so the two can't be merged.
    const std::string fieldMissing = "Schema, field or app not found.";
    // Expected when locking or hiding a nested field. Showing a nested field uses the other
    // wording, although the three calls look alike.
    const std::string fieldMissingLocking = "Field, schema, or app not found.";
    // Ids go into the path as plain numbers without a range check, so -1, 0 and the largest value
    // are sent and left to the peer to judge. Adding takes 201 and treats 200 as unexpected, while
    // enabling a nested field does the reverse. Deleting a field returns the schema and so expects
    // 200 and sends Accept, whereas deleting a schema expects 204 and sends none. Lock, hide,
    // show, enable and disable are PUTs with an empty body that still carry a Content-Type.
    const Case cases[] = {
        {"add", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); }, "POST", fields,
         Answer(201, SchemaBody), "", false, Sent{JsonType, JsonType, std::nullopt}},
        {"add 200 is unexpected", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); },
         "POST", fields, Answer(200, SchemaBody), Unexpected + "200).", false, Sent{JsonType, JsonType, std::nullopt}},
        {"add 404", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); }, "POST", fields,
         Answer(404), "Schema or app not found.", false, Sent{JsonType, JsonType, std::nullopt}},
        {"add 409", [&](auto& c) { return Done(c.SchemaFields_PostFieldAsync("blog", "posts", add)); }, "POST", fields,
         Answer(409, ErrorBody), "Schema field name already in use.", true, Sent{JsonType, JsonType, std::nullopt}},
        {"add nested", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Answer(201, SchemaBody), "", false, Sent{JsonType, JsonType, std::nullopt}},
        {"add nested 200 is unexpected",
         [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); }, "POST",
         fields + "/3/nested", Answer(200, SchemaBody), Unexpected + "200).", false,
         Sent{JsonType, JsonType, std::nullopt}},
        {"add nested 400", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Answer(400, ErrorBody), "Schema request not valid.", true,
         Sent{JsonType, JsonType, std::nullopt}},
        {"add nested 404", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Answer(404), fieldMissing, false, Sent{JsonType, JsonType, std::nullopt}},
        {"add nested 409", [&](auto& c) { return Done(c.SchemaFields_PostNestedFieldAsync("blog", "posts", 3, add)); },
         "POST", fields + "/3/nested", Answer(409, ErrorBody), "Schema field name already in use.", true,
         Sent{JsonType, JsonType, std::nullopt}},
        {"ui fields with an empty list",
         [&](auto& c) { return Done(c.SchemaFields_PutSchemaUIFieldsAsync("blog", "posts", ui)); }, "PUT",
         fields + "/ui", Answer(400, ErrorBody), "Schema request not valid.", true,
         Sent{JsonType, JsonType, R"({"fieldsInLists":[]})"}},
        {"ordering", [&](auto& c) { return Done(c.SchemaFields_PutSchemaFieldOrderingAsync("blog", "posts", order)); },
         "PUT", fields + "/ordering", Answer(200, SchemaBody), "", false,
         Sent{JsonType, JsonType, R"({"fieldIds":[3,1,2]})"}},
        {"ordering 404",
         [&](auto& c) { return Done(c.SchemaFields_PutSchemaFieldOrderingAsync("blog", "posts", order)); }, "PUT",
         fields + "/ordering", Answer(404), "Schema or app not found.", false, Sent{JsonType, JsonType, std::nullopt}},
        {"nested ordering under parent -1",
         [&](auto& c) { return Done(c.SchemaFields_PutNestedFieldOrderingAsync("blog", "posts", -1, order)); }, "PUT",
         fields + "/-1/nested/ordering", Answer(400, ErrorBody), "Schema field request not valid.", true,
         Sent{JsonType, JsonType, R"({"fieldIds":[3,1,2]})"}},
        {"nested ordering 404",
         [&](auto& c) { return Done(c.SchemaFields_PutNestedFieldOrderingAsync("blog", "posts", 3, order)); }, "PUT",
         fields + "/3/nested/ordering", Answer(404), fieldMissing, false, Sent{JsonType, JsonType, std::nullopt}},
        {"update field 0",
         [](auto& c) { return Done(c.SchemaFields_PutFieldAsync("blog", "posts", 0, UpdateFieldDto{})); }, "PUT",
         fields + "/0", Answer(400, ErrorBody), "Schema field request not valid.", true,
         Sent{JsonType, JsonType, std::nullopt}},
        {"update field 404",
         [](auto& c) { return Done(c.SchemaFields_PutFieldAsync("blog", "posts", 7, UpdateFieldDto{})); }, "PUT",
         fields + "/7", Answer(404), fieldMissing, false, Sent{JsonType, JsonType, std::nullopt}},
        {"delete field", [](auto& c) { return Done(c.SchemaFields_DeleteFieldAsync("blog", "posts", 7)); }, "DELETE",
         fields + "/7", Answer(200, SchemaBody), "", false, Sent{JsonType, std::nullopt, ""}},
        {"delete field 400", [](auto& c) { return Done(c.SchemaFields_DeleteFieldAsync("blog", "posts", 7)); },
         "DELETE", fields + "/7", Answer(400, ErrorBody), invalidOrLocked, true, Sent{JsonType, std::nullopt, ""}},
        {"update nested 409 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_PutNestedFieldAsync("blog", "posts", 3, 7, UpdateFieldDto{})); },
         "PUT", fields + "/3/nested/7", Answer(409, ErrorBody), Unexpected + "409).", false,
         Sent{JsonType, JsonType, std::nullopt}},
        {"update nested 400",
         [](auto& c) { return Done(c.SchemaFields_PutNestedFieldAsync("blog", "posts", 3, 7, UpdateFieldDto{})); },
         "PUT", fields + "/3/nested/7", Answer(400, ErrorBody), invalidOrLocked, true,
         Sent{JsonType, JsonType, std::nullopt}},
        {"delete nested", [](auto& c) { return Done(c.SchemaFields_DeleteNestedFieldAsync("blog", "posts", 3, 7)); },
         "DELETE", fields + "/3/nested/7", Answer(200, SchemaBody), "", false, Sent{JsonType, std::nullopt, ""}},
        {"delete nested 201 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_DeleteNestedFieldAsync("blog", "posts", 3, 7)); }, "DELETE",
         fields + "/3/nested/7", Answer(201, SchemaBody), Unexpected + "201).", false,
         Sent{JsonType, std::nullopt, ""}},
        {"lock field 400", [](auto& c) { return Done(c.SchemaFields_LockFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/lock", Answer(400, ErrorBody), invalidOrLocked, true, Sent{JsonType, EmptyJsonType, ""}},
        {"hide field 404", [](auto& c) { return Done(c.SchemaFields_HideFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/hide", Answer(404), fieldMissing, false, Sent{JsonType, EmptyJsonType, ""}},
        {"show field 500", [](auto& c) { return Done(c.SchemaFields_ShowFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/show", Answer(500, ErrorBody), "Operation failed.", true, Sent{JsonType, EmptyJsonType, ""}},
        {"enable the largest id",
         [&](auto& c) { return Done(c.SchemaFields_EnableFieldAsync("blog", "posts", largest)); }, "PUT",
         fields + "/9223372036854775807/enable", Answer(200, SchemaBody), "", false, Sent{JsonType, EmptyJsonType, ""}},
        {"disable field 403 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_DisableFieldAsync("blog", "posts", 7)); }, "PUT",
         fields + "/7/disable", Answer(403), Unexpected + "403).", false, Sent{JsonType, EmptyJsonType, ""}},
        {"lock nested 404", [](auto& c) { return Done(c.SchemaFields_LockNestedFieldAsync("blog", "posts", 3, 7)); },
         "PUT", fields + "/3/nested/7/lock", Answer(404), fieldMissingLocking, false,
         Sent{JsonType, EmptyJsonType, ""}},
        {"hide nested 404", [](auto& c) { return Done(c.SchemaFields_HideNestedFieldAsync("blog", "posts", 3, 7)); },
         "PUT", fields + "/3/nested/7/hide", Answer(404), fieldMissingLocking, false,
         Sent{JsonType, EmptyJsonType, ""}},
        {"show nested 404", [](auto& c) { return Done(c.SchemaFields_ShowNestedFieldAsync("blog", "posts", 3, 7)); },
         "PUT", fields + "/3/nested/7/show", Answer(404), fieldMissing, false, Sent{JsonType, EmptyJsonType, ""}},
        {"enable nested", [](auto& c) { return Done(c.SchemaFields_EnableNestedFieldAsync("blog", "posts", -1, 0)); },
         "PUT", fields + "/-1/nested/0/enable", Answer(200, SchemaBody), "", false, Sent{JsonType, EmptyJsonType, ""}},
        {"enable nested 201 is unexpected",
         [](auto& c) { return Done(c.SchemaFields_EnableNestedFieldAsync("blog", "posts", 3, 7)); }, "PUT",
         fields + "/3/nested/7/enable", Answer(201, SchemaBody), Unexpected + "201).", false,
         Sent{JsonType, EmptyJsonType, ""}},
        {"disable nested 400 with a null body",
         [](auto& c) { return Done(c.SchemaFields_DisableNestedFieldAsync("blog", "posts", 3, 7)); }, "PUT",
         fields + "/3/nested/7/disable", Answer(400, "null"), NullResponse, false, Sent{JsonType, EmptyJsonType, ""}},
    };
    // The default applies to rows that name no Sent, just as for the schemas.
    RunCases(peer, client, cases, SchemaDefault);
}

// gcc 12 with the thread sanitizer reports the emptied optional id list below as maybe uninitialised when it
// inlines its destructor (a false positive: `reset()` leaves it disengaged and nothing reads it).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Two kinds of refusal are covered: a required argument that is null, reported by its name, and a
// request that fails while it is being written. Both must happen before the peer sees anything.
TEST_F(SchemaGroupsTest, ArgumentsRefusedBeforeAnythingIsSent) {
    // The calls run while this array is built. If several arguments are missing, the earliest is
    // reported: PutSchema with neither schema nor request gives schema, and PostNestedField with
    // neither app nor request gives app. A null preview URL map is refused here, while an empty
    // one is accepted in the table above and sent as {}.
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
        // Adds the expected parameter name to a failure; names such as app occur in more than one
        // row, so it narrows the row down without always settling it.
        SCOPED_TRACE(parameter);
        // Null when the error has another type, so ParamName is read only from the right
        // exception.
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    // The call is made directly, without Done, so an exception thrown by the call itself would end
    // the test here. Its ids are plain numbers and can't be missing; app and schema can.
    Task<SchemaDto> deleting = client.SchemaFields_DeleteNestedFieldAsync(std::nullopt, std::nullopt, 1, 2);
    EXPECT_TRUE(deleting.IsFaulted());  // faults, never throws

    // A request whose always members are null fails to write, so nothing goes out.
    CreateSchemaDto unnamed;
    // A field that is valid itself but holds an invalid one, to show that the check reaches below
    // the first level.
    UpsertSchemaFieldDto parent;
    parent.Name = "items";
    // The 1 is a count, not a value: it makes a list with one default element.
    parent.Nested.emplace(1);  // a nested field without a name
    CreateSchemaDto nestedUnnamed;
    // The schema and its field both have names, so the nested field is left as the cause of the
    // failure.
    nestedUnnamed.Name = "posts";
    // The list takes a copy of parent, so parent has to be complete before this line.
    nestedUnnamed.Fields.emplace({parent});
    ConfigureFieldRulesDto ruleWithoutField;
    // Again one default element, here a rule whose field is null. The list itself is optional:
    // without it the request is valid and goes out as {}, as the field rules row shows.
    ruleWithoutField.FieldRules.emplace(1);
    ReorderFieldsDto noIds;
    // Takes the list away altogether. That is different from an empty list, and the ids are a
    // member that must be there, so writing fails.
    noIds.FieldIds.reset();
    (void)As<Platform::Contracts::JsonError>(Done(client.Schemas_PostSchemaAsync("blog", unnamed)));
    (void)As<Platform::Contracts::JsonError>(Done(client.Schemas_PostSchemaAsync("blog", nestedUnnamed)));
    (void)As<Platform::Contracts::JsonError>(Done(client.Schemas_PutRulesAsync("blog", "posts", ruleWithoutField)));
    (void)As<Platform::Contracts::JsonError>(Done(client.SchemaFields_PostFieldAsync("blog", "posts", AddFieldDto{})));
    (void)As<Platform::Contracts::JsonError>(
        Done(client.SchemaFields_PutSchemaFieldOrderingAsync("blog", "posts", noIds)));
    // Checked once at the end for the calls of the whole test. A request that went out despite its
    // error would be counted here.
    EXPECT_TRUE(peer.Requests().empty());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Follows the values of SchemaBody into the typed result, which the tables don't look at because
// they compare just the error and the request.
TEST_F(SchemaGroupsTest, SchemasAsRead) {
    peer.Script("GET", "/api/apps/blog/schemas", Answer(200, SchemasBody));
    const SchemasDto list = Platform::SyncWait(client.Schemas_GetSchemasAsync("blog"));
    // Stops the test when the list is empty, because front() below needs an element.
    ASSERT_EQ(list.Items->size(), 1u);
    // Refers into list, which stays alive to the end of the test.
    const SchemaDto& schema = list.Items->front();
    EXPECT_EQ(schema.Type, SchemaType::Singleton);
    // IsSingleton is marked as deprecated, so the warning is switched off around its use and back
    // on right after.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    EXPECT_FALSE(schema.IsSingleton);  // neither is adjusted to the other
    ZAVUZOD_ALLOW_DEPRECATED_END
    EXPECT_FALSE(schema.Category);
    // Like the category above, this is read from the answer as it stands: the category is missing
    // there and stays empty, and the version is 3.
    EXPECT_EQ(schema.Version, 3);
    // The text Require is read as an enumerator; at throws if the rule list is empty, so the test
    // fails instead of reading past the end.
    EXPECT_EQ(schema.FieldRules->at(0).Action, FieldRuleAction::Require);
    EXPECT_EQ(schema.PreviewUrls->at("web"), "u");
    ASSERT_EQ(schema.Fields->size(), 1u);
    // The cast gives a null pointer for another class, so this passes only if "fieldType":"String"
    // led to the string properties or a type derived from them.
    EXPECT_TRUE(std::dynamic_pointer_cast<StringFieldPropertiesDto>(schema.Fields->front().Properties));
}

}  // namespace
}  // namespace Zavuzod::Morlo::Testing
