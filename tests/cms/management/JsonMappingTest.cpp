// The contract JSON mapping as the management contracts use it: the three presence levels, string enums, the
// polymorphic families' discriminators and registries, date-only values and the shared contracts.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "cms/management/GeneralAPIClient.h"
#include "tests/cms/management/ProbeGroup.h"

namespace Zavuzod::Morlo {
namespace {

using Platform::Contracts::FromJsonText;
using Platform::Contracts::JsonError;
using Platform::Contracts::ToJsonText;

// A small family with members of its own, to see the discriminator at work on every level.
struct ShapeDto {
    // The virtual destructor makes the family polymorphic, which the dynamic_cast checks in the
    // Discriminators test need, and lets a subtype be deleted through a base pointer.
    virtual ~ShapeDto() = default;
    std::optional<std::string> Label;
    // The children are pointers to the base, so each element is resolved to its own subtype in
    // turn, at any depth.
    std::optional<std::vector<std::shared_ptr<ShapeDto>>> Children;
    static constexpr auto Fields() {
        return std::tuple{Field{"label", &ShapeDto::Label, Presence::Optional},
                          Field{"children", &ShapeDto::Children, Presence::Optional}};
    }
};
struct CircleShapeDto : ShapeDto {
    double Radius = 0;
    // The base's fields are joined in front of the subtype's own, and that is also the order of
    // writing: a square gives "children" before "side".
    static constexpr auto Fields() {
        return std::tuple_cat(ShapeDto::Fields(),
                              std::tuple{Field{"radius", &CircleShapeDto::Radius, Presence::Always}});
    }
};
struct SquareShapeDto : ShapeDto {
    double Side = 0;
    static constexpr auto Fields() {
        return std::tuple_cat(ShapeDto::Fields(), std::tuple{Field{"side", &SquareShapeDto::Side, Presence::Always}});
    }
};
struct DrawingDto {
    std::shared_ptr<ShapeDto> Shape;
    DateTimeOffset Day;
    static constexpr auto Fields() {
        // The shape may be missing, but the day may not, so every text read as a drawing needs
        // one. The converter on that field keeps the value to its date, as in "0001-01-01".
        return std::tuple{Field{"shape", &DrawingDto::Shape, Presence::Optional},
                          Field{"day", &DrawingDto::Day, Presence::Always, DateFormatConverter{}}};
    }
};

}  // namespace
}  // namespace Zavuzod::Morlo

// The specialization has to stand in a namespace that encloses the template, so Zavuzod::Morlo is
// closed and reopened around it. It must also come before the first use that would instantiate the
// template for ShapeDto.
template <>
struct Platform::Contracts::Family<Zavuzod::Morlo::ShapeDto> {
    static constexpr std::string_view discriminator = "kind";
    // This is the discriminator value written for an object that is the base type itself.
    static constexpr std::string_view baseName = "ShapeDto";
    static constexpr auto subtypes =
        std::tuple{Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::CircleShapeDto>{"Circle"},
                   Zavuzod::Morlo::JsonInheritanceAttribute<Zavuzod::Morlo::SquareShapeDto>{"Square"}};
};

namespace Zavuzod::Morlo {
namespace {

TEST(JsonMappingTest, PresenceLevels) {
    // The optional members may be missing or null, while "message" and "statusCode" must be there;
    // for the number, a missing member is an error and does not become 0. Members the contract
    // does not declare are skipped, whatever their shape.
    const struct {
        const char* name;
        std::string text;
        bool reads;
    } errorBodies[] = {
        {"complete", R"({"message":"m","statusCode":400})", true},
        {"optional null", R"({"message":"m","statusCode":400,"details":null,"traceId":null})", true},
        {"always missing", R"({"statusCode":400})", false},
        {"always null", R"({"message":null,"statusCode":400})", false},
        {"always value type missing", R"({"message":"m"})", false},
        {"undeclared members ignored", R"({"message":"m","statusCode":1,"extra":{"a":[1]}})", true},
    };
    for (const auto& c : errorBodies) {
        SCOPED_TRACE(c.name);
        if (c.reads)
            EXPECT_NO_THROW(FromJsonText<ErrorDto>(c.text));
        else
            EXPECT_THROW(FromJsonText<ErrorDto>(c.text), JsonError);
    }
    // Not-null-if-present: missing keeps the initial value, null fails.
    EXPECT_EQ(FromJsonText<ProbeDto>(R"({"name":"n"})")->Version, 0);
    // The default of 0 stands in only for a missing member; an explicit null is refused.
    EXPECT_THROW(FromJsonText<ProbeDto>(R"({"name":"n","version":null})"), JsonError);
    EXPECT_THROW(FromJsonText<ResourceLink>(R"({"href":"h"})"), JsonError);

    const auto comments = FromJsonText<CommentsDto>(R"({"version":3})");
    EXPECT_EQ(comments->Version, 3);
    // Missing lists read as no value, which stays distinct from empty lists.
    EXPECT_FALSE(comments->CreatedComments || comments->UpdatedComments || comments->DeletedComments);

    ErrorDto error;
    error.Message = "m";
    // Unset optional members are left out of the text, while a required number is written even at
    // 0.
    EXPECT_EQ(ToJsonText(error), R"({"message":"m","statusCode":0})");
    // The required level holds for writing too: a default ErrorDto has no message, so it throws
    // and gives no incomplete text.
    EXPECT_THROW(ToJsonText(ErrorDto{}), JsonError);
    ProbeResultDto result;
    result.Id = "x";
    // An empty link map is still written as "{}", since the contract always carries it.
    EXPECT_EQ(ToJsonText(result), R"({"_links":{},"id":"x","total":0})");
    UpsertCommentDto comment;
    comment.Text = "t";
    EXPECT_EQ(ToJsonText(comment), R"({"text":"t"})");
}

TEST(JsonMappingTest, StringEnums) {
    const auto read = FromJsonText<ProbeDto>(R"({"name":"n","mode":"SlowAndSteady"})");
    EXPECT_EQ(read->Mode, ProbeMode::SlowAndSteady);
    // Enum names must match exactly; a difference in case alone is an error and does not fall back
    // to a default.
    EXPECT_THROW(FromJsonText<ProbeDto>(R"({"name":"n","mode":"slowandsteady"})"), JsonError);
    ProbeDto dto;
    dto.Name = "n";
    dto.Mode = ProbeMode::SlowAndSteady;
    EXPECT_EQ(ToJsonText(dto), R"({"name":"n","version":0,"mode":"SlowAndSteady"})");
}

TEST(JsonMappingTest, DeprecatedMembersStillTravel) {
    // No "mode" is given here, so the text written back shows the default "Fast" beside the
    // deprecated member that was read.
    const auto read = FromJsonText<ProbeDto>(R"({"name":"n","isFast":true})");
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    EXPECT_EQ(read->IsFast, true);
    ZAVUZOD_ALLOW_DEPRECATED_END
    EXPECT_EQ(ToJsonText(*read), R"({"name":"n","version":0,"mode":"Fast","isFast":true})");
}

TEST(JsonMappingTest, Discriminators) {
    // Each text is read, checked for its type and written again. An unknown key is no error:
    // "circle" matches neither subtype, so the shape becomes the base, its radius is dropped as
    // undeclared, and it is written with the kind "ShapeDto". Whole numbers come back as doubles,
    // 5 as 5.0.
    const struct {
        const char* name;
        std::string text;
        std::string expectedType;
        std::string rewritten;
    } cases[] = {
        {"subtype by key", R"({"shape":{"kind":"Circle","radius":5}})", "Circle",
         R"({"shape":{"kind":"Circle","radius":5.0},"day":"0001-01-01"})"},
        {"key matches case-sensitively", R"({"shape":{"kind":"circle","label":"l","radius":5}})", "Base",
         R"({"shape":{"kind":"ShapeDto","label":"l"},"day":"0001-01-01"})"},
        {"missing key reads the base", R"({"shape":{"label":"l"}})", "Base",
         R"({"shape":{"kind":"ShapeDto","label":"l"},"day":"0001-01-01"})"},
        {"every level to its own subtype",
         R"({"shape":{"kind":"Square","side":1,"children":[{"kind":"Circle","radius":2},{"kind":"Square","side":3}]}})",
         "Square",
         R"({"shape":{"kind":"Square","children":[{"kind":"Circle","radius":2.0},{"kind":"Square","side":3.0}],"side":1.0},"day":"0001-01-01"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The closing brace is cut off and the required day appended: {"shape":{"label":"l"}}
        // becomes {"shape":{"label":"l"},"day":"0001-01-01"}.
        const auto drawing = FromJsonText<DrawingDto>(c.text.substr(0, c.text.size() - 1) + R"(,"day":"0001-01-01"})");
        ASSERT_TRUE(drawing && drawing->Shape);
        const bool circle = dynamic_cast<CircleShapeDto*>(drawing->Shape.get()) != nullptr;
        const bool square = dynamic_cast<SquareShapeDto*>(drawing->Shape.get()) != nullptr;
        EXPECT_EQ(circle ? "Circle" : square ? "Square" : "Base", c.expectedType);
        EXPECT_EQ(ToJsonText(*drawing), c.rewritten);
    }
}

TEST(JsonMappingTest, ManagementFamiliesInTheirDeclaredOrder) {
    // Every family's tuple has a type of its own, hence the generic lambda. The fold over the
    // comma operator runs from left to right, so the keys come out in declared order.
    const auto keys = [](const auto& subtypes) {
        std::vector<std::string_view> list;
        std::apply([&](const auto&... entry) { (list.push_back(entry.key), ...); }, subtypes);
        return list;
    };
    using Platform::Contracts::Family;
    EXPECT_EQ(Family<FieldPropertiesDto>::discriminator, "fieldType");
    EXPECT_EQ(keys(Family<FieldPropertiesDto>::subtypes),
              (std::vector<std::string_view>{"Array", "Assets", "Boolean", "Component", "Components", "DateTime",
                                             "Geolocation", "Json", "Number", "References", "String", "Tags", "UI"}));
    EXPECT_EQ(Family<RuleTriggerDto>::discriminator, "triggerType");
    EXPECT_EQ(keys(Family<RuleTriggerDto>::subtypes).size(), 6u);
    EXPECT_EQ(Family<RuleActionDto>::discriminator, "actionType");
    EXPECT_EQ(keys(Family<RuleActionDto>::subtypes).size(), 19u);
    // The index counts from zero, so this is the sixteenth of the 19 actions.
    EXPECT_EQ(keys(Family<RuleActionDto>::subtypes)[15], "ZavuzodEmail");

    // The discriminator comes first, whatever members the contract groups give the family.
    using Platform::Contracts::Write;
    // The value is passed as a pointer to the base, so the writer has to find the key from the
    // object's actual type: the base writes its own name, the array type below its key "Array".
    const auto base = Write(std::shared_ptr<FieldPropertiesDto>(std::make_shared<FieldPropertiesDto>()));
    EXPECT_EQ(base.begin().key(), "fieldType");
    EXPECT_EQ(base.begin().value(), "FieldPropertiesDto");
    const auto array = Write(std::shared_ptr<FieldPropertiesDto>(std::make_shared<ArrayFieldPropertiesDto>()));
    EXPECT_EQ(array.begin().key(), "fieldType");
    EXPECT_EQ(array.begin().value(), "Array");
    EXPECT_EQ(JsonInheritanceConverter::DefaultDiscriminatorName, "discriminator");
}

}  // namespace
}  // namespace Zavuzod::Morlo

namespace Zavuzod::Morlo {
namespace {

// Contracts holding a map copy-assign and move-assign like any other value.
TEST(JsonMappingTest, ContractsWithMapsAreAssignable) {
    SchemaDto schema;
    schema.PreviewUrls = OrderedMap<std::string>{{"web", "https://w"}};
    schema._links["self"] = ResourceLink{};
    SchemaDto copy;
    // The target is declared first and assigned afterwards, because an initialization would use
    // the copy constructor and leave the assignment operator untested.
    copy = schema;
    EXPECT_EQ(copy.PreviewUrls, schema.PreviewUrls);
    EXPECT_EQ(copy._links.size(), 1u);
    RuleDto rule;
    rule._links["self"] = ResourceLink{};
    RuleDto other;
    other = rule;
    // The target already holds the copied link, so the move has to replace a map that is not
    // empty. The rule is not read again after this.
    other = std::move(rule);
    EXPECT_EQ(other._links.size(), 1u);
    ConfigurePreviewUrlsDto urls{{"a", "b"}};
    ConfigurePreviewUrlsDto assigned;
    assigned = urls;
    EXPECT_EQ(assigned.at("a"), "b");
}

}  // namespace
}  // namespace Zavuzod::Morlo
