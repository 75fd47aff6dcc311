// The management contracts used by more than one operation group: the CMS error body, the hypermedia base of
// the response contracts, comments, workflow statuses and the comment request body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "platform/json/Contract.h"
#include "platform/json/DateTimeOffset.h"

namespace Zavuzod::Morlo {

using Platform::DateTimeOffset;
using Platform::Contracts::Field;
using Platform::Contracts::Json;
using Platform::Contracts::OrderedMap;
using Platform::Contracts::Presence;

// Fields() pairs the C++ members with their wire names, and the contracts below follow the same
// pattern. A member added without an entry in the tuple has no wire name here, so the struct and
// the tuple must change together. Strings are std::optional so that an absent text stays distinct
// from an empty one, even where the entry is marked Presence::Always.
struct ErrorDto {
    std::optional<std::string> Message;
    std::optional<std::string> ErrorCode;
    std::optional<std::string> TraceId;
    std::optional<std::string> Type;
    // std::nullopt means that no list was set, which differs from a list that holds no entries.
    std::optional<std::vector<std::string>> Details;
    int StatusCode = 0;

    static constexpr auto Fields() {
        return std::tuple{Field{"message", &ErrorDto::Message, Presence::Always},
                          Field{"errorCode", &ErrorDto::ErrorCode, Presence::Optional},
                          Field{"traceId", &ErrorDto::TraceId, Presence::Optional},
                          Field{"type", &ErrorDto::Type, Presence::Optional},
                          Field{"details", &ErrorDto::Details, Presence::Optional},
                          Field{"statusCode", &ErrorDto::StatusCode, Presence::Always}};
    }
};

// Href and Method are marked Always yet typed std::optional, so code that follows a link must test
// them before dereferencing.
struct ResourceLink {
    std::optional<std::string> Href;
    std::optional<std::string> Method;
    std::optional<std::string> Metadata;

    static constexpr auto Fields() {
        return std::tuple{Field{"href", &ResourceLink::Href, Presence::Always},
                          Field{"method", &ResourceLink::Method, Presence::Always},
                          Field{"metadata", &ResourceLink::Metadata, Presence::Optional}};
    }
};

// The base of every response contract that carries links; only derived contracts are made (the constructor is
// protected, and the virtual destructor keeps derived contracts from being aggregates that would need it).
struct Resource {
    virtual ~Resource() = default;
    // The string key names the link, and the ResourceLink under it holds the target and the
    // method.
    OrderedMap<ResourceLink> _links;

    // A derived contract that declares its own Fields() hides this one, so the links entry is then
    // reached as Resource::Fields().
    static constexpr auto Fields() { return std::tuple{Field{"_links", &Resource::_links, Presence::Always}}; }

protected:
    Resource() = default;
    // Declaring the destructor suppresses the implicit move operations, so they are spelled out
    // here; without them, moving a derived contract would copy _links. Being protected, these
    // operations also stop outside code from slicing a derived contract into a bare Resource.
    Resource(const Resource&) = default;
    Resource(Resource&&) noexcept = default;
    Resource& operator=(const Resource&) = default;
    Resource& operator=(Resource&&) noexcept = default;
};

struct CommentDto {
    std::optional<std::string> Id;
    DateTimeOffset Time;
    std::optional<std::string> User;
    std::optional<std::string> Text;
    std::optional<std::string> Url;

    static constexpr auto Fields() {
        return std::tuple{
            Field{"id", &CommentDto::Id, Presence::Always}, Field{"time", &CommentDto::Time, Presence::Always},
            Field{"user", &CommentDto::User, Presence::Always}, Field{"text", &CommentDto::Text, Presence::Always},
            Field{"url", &CommentDto::Url, Presence::Optional}};
    }
};

// The three lists are separately optional, so a change set can leave out a kind of change. Created
// and updated entries carry whole CommentDto values, while a deletion is just a string.
struct CommentsDto {
    std::optional<std::vector<CommentDto>> CreatedComments;
    std::optional<std::vector<CommentDto>> UpdatedComments;
    std::optional<std::vector<std::string>> DeletedComments;
    std::int64_t Version = 0;

    static constexpr auto Fields() {
        return std::tuple{Field{"createdComments", &CommentsDto::CreatedComments, Presence::Optional},
                          Field{"updatedComments", &CommentsDto::UpdatedComments, Presence::Optional},
                          Field{"deletedComments", &CommentsDto::DeletedComments, Presence::Optional},
                          Field{"version", &CommentsDto::Version, Presence::Always}};
    }
};

struct StatusInfoDto {
    std::optional<std::string> Status;
    std::optional<std::string> Color;

    static constexpr auto Fields() {
        return std::tuple{Field{"status", &StatusInfoDto::Status, Presence::Always},
                          Field{"color", &StatusInfoDto::Color, Presence::Always}};
    }
};

// The request counterpart of CommentDto: it has no id, time or user, so a sender cannot supply
// them through this contract.
struct UpsertCommentDto {
    std::optional<std::string> Text;
    std::optional<std::string> Url;

    static constexpr auto Fields() {
        return std::tuple{Field{"text", &UpsertCommentDto::Text, Presence::Always},
                          Field{"url", &UpsertCommentDto::Url, Presence::Optional}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the error body, the comment contracts and the plain JSON results several groups return,
// instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_SHARED_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::ErrorDto)          \
    X(Zavuzod::Morlo::CommentsDto)       \
    X(Zavuzod::Morlo::CommentDto)        \
    X(Zavuzod::Morlo::Json)              \
    X(std::vector<std::string>)          \
    X(Zavuzod::Morlo::OrderedMap<int>)   \
    X(Zavuzod::Morlo::OrderedMap<std::string>)
// A type with a comma between its template arguments cannot be listed as it stands, because the
// preprocessor would split it into two macro arguments. OrderedMap<int> works because it has no
// such comma.
#define ZAVUZOD_SHARED_WRITE_CONTRACTS(X) X(Zavuzod::Morlo::UpsertCommentDto)
// The expansion sits outside the namespace, so the lists need full type names. The first entry,
// for example, becomes ZAVUZOD_EXTERN_READ(Zavuzod::Morlo::ErrorDto).
ZAVUZOD_SHARED_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_SHARED_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
