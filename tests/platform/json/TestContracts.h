// A small family of contracts that uses every codec of the tables: shared by the contract tests and the fuzz
// targets of both readers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/Contract.h"

namespace JsonTest {

using Platform::DateTimeOffset;
using Platform::Contracts::AsNumber;
using Platform::Contracts::DateOnly;
using Platform::Contracts::Field;
using Platform::Contracts::Json;
using Platform::Contracts::OrderedMap;
using Platform::Contracts::Presence;

// The gap before Gamma keeps number and position apart: a codec that wrote the position would give
// 2 instead of 5.
enum class Channel { Alpha = 0, Beta = 1, Gamma = 5 };  // has a name table: travels by name
// The underlying type sets the range that is checked on reading, -128 to 127, so 300 is refused
// before it could wrap to 44.
enum class Level : std::int8_t { Low = 0, High = 1 };   // no name table: travels by number

// The virtual destructor makes the type polymorphic, so the dynamic type of a shape can be told
// through a base pointer. Subtypes put their own fields behind the ones listed here.
struct ShapeDto {
    virtual ~ShapeDto() = default;
    // Can be null in memory but not on the wire: with presence Always, a null label fails both
    // reading and writing.
    std::optional<std::string> Label;
    static constexpr auto Fields() { return std::tuple{Field{"label", &ShapeDto::Label, Presence::Always}}; }
};

// The base's fields come first in the joined tuple, so label is written before radius and the
// base's rules hold for a circle as well.
struct CircleShapeDto : ShapeDto {
    double Radius = 0;
    static constexpr auto Fields() {
        return std::tuple_cat(ShapeDto::Fields(),
                              std::tuple{Field{"radius", &CircleShapeDto::Radius, Presence::NotNullIfPresent}});
    }
};

struct GroupShapeDto : ShapeDto {
    // Elements may be null and keep their place in the list. Groups can hold groups, which makes
    // the type recursive.
    std::vector<std::shared_ptr<ShapeDto>> Children;
    // The underscore keeps the member's name apart from the enum type Channel, which would
    // otherwise change its meaning within the class.
    std::optional<Channel> Channel_;
    static constexpr auto Fields() {
        return std::tuple_cat(ShapeDto::Fields(),
                              std::tuple{Field{"children", &GroupShapeDto::Children, Presence::Always},
                                         Field{"channel", &GroupShapeDto::Channel_, Presence::Optional}});
    }
};

// A caller's own subtypes, outside the registry: one of the base, one of a registered subtype.
struct StrayShapeDto : ShapeDto {};
namespace Callers {
// Has no Fields() of its own; name lookup finds the one inherited from CircleShapeDto.
struct RingShape : CircleShapeDto {
    double Inner = 0;  // not in any table: never written
};
}  // namespace Callers

// The members cover plain values, optional ones, enums by name and by number, dates, untyped JSON,
// maps and shapes. The initial values are what a reader leaves in place when a member is absent.
struct RecordDto {
    std::optional<std::string> Name;
    std::int32_t Count = 0;
    std::optional<std::uint8_t> Small;
    std::int64_t Big = 0;
    std::optional<double> Ratio;
    bool Flag = false;
    Channel Kind = Channel::Alpha;
    std::optional<Channel> MaybeKind;
    Channel KindNumber = Channel::Alpha;
    Level Level_ = Level::Low;
    std::optional<std::vector<Channel>> Kinds;
    std::optional<DateTimeOffset> Day;
    std::optional<DateTimeOffset> When;
    Json Any;
    std::optional<OrderedMap<std::optional<std::int32_t>>> Map;
    std::shared_ptr<ShapeDto> Shape;
    std::optional<std::vector<std::shared_ptr<ShapeDto>>> Shapes;

    // The order of the entries is the order in which the members are written, and the expected
    // texts of the contract tests depend on it.
    static constexpr auto Fields() {
        using D = RecordDto;
        // A requires a value that is not null. O accepts absent or null and leaves a null out when
        // writing. N accepts absent, which keeps the initial value, but refuses null.
        constexpr auto A = Presence::Always;
        constexpr auto O = Presence::Optional;
        constexpr auto N = Presence::NotNullIfPresent;
        return std::tuple{Field{"name", &D::Name, A},
                          Field{"count", &D::Count, N},
                          Field{"small", &D::Small, O},
                          Field{"big", &D::Big, N},
                          Field{"ratio", &D::Ratio, O},
                          Field{"flag", &D::Flag, N},
                          Field{"kind", &D::Kind, N},
                          Field{"maybeKind", &D::MaybeKind, O},
                          Field{"kindNumber", &D::KindNumber, N, AsNumber{}},
                          Field{"level", &D::Level_, N},
                          Field{"kinds", &D::Kinds, O, AsNumber{}},
                          Field{"day", &D::Day, O, DateOnly{}},
                          Field{"when", &D::When, O},
                          Field{"any", &D::Any, O},
                          Field{"map", &D::Map, O},
                          Field{"shape", &D::Shape, O},
                          Field{"shapes", &D::Shapes, O}};
    }
};

}  // namespace JsonTest

// An explicit specialization has to be declared before the first use that would instantiate the
// template for Channel, so it stands in the header beside the enum.
template <>
struct Platform::Contracts::EnumNames<JsonTest::Channel> {
    // The size must match the list: a larger one would add pairs of value 0 with an empty name,
    // and a smaller one does not compile.
    static constexpr std::array<std::pair<JsonTest::Channel, std::string_view>, 3> values{
        {{JsonTest::Channel::Alpha, "Alpha"}, {JsonTest::Channel::Beta, "Beta"}, {JsonTest::Channel::Gamma, "Gamma"}}};
};

template <>
struct Platform::Contracts::Family<JsonTest::ShapeDto> {
    // The key may stand anywhere in the object on reading, but it is written first.
    static constexpr std::string_view discriminator = "shapeType";
    // Not listed among the subtypes, so on reading it is an unknown key, which gives the base: a
    // plain shape still comes back as one.
    static constexpr std::string_view baseName = "ShapeDto";
    // A subtype left out here can still be written, but it reads back as the bare base.
    static constexpr auto subtypes =
        std::tuple{Subtype<JsonTest::CircleShapeDto>{"Circle"}, Subtype<JsonTest::GroupShapeDto>{"Group"}};
};
