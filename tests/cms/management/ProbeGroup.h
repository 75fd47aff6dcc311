// A test-only operation group that attaches to the management client the way every real group does. Its
// operations cover the shapes the engine tests need: typed, bodiless and file successes; plain and error-body
// errors (400, 403, 404, 409, 500); path values of text, 32- and 64-bit integers and dates; query values of every
// kind; optional headers; JSON, empty JSON and multipart bodies; collection, map and any-JSON results.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cms/management/GeneralAPIClient.h"

namespace Zavuzod::Morlo {

// The texts for these values stand in the EnumNames specialization at the end of the file; a new
// value needs an entry there too.
enum class ProbeMode { Fast, SlowAndSteady };

// The JSON body of Probe_PostItemAsync. Version and Mode always hold a value, 0 and Fast at the
// start, while the optional members can be empty.
struct ProbeDto {
    std::optional<std::string> Name;
    std::int64_t Version = 0;
    ProbeMode Mode = ProbeMode::Fast;
    std::optional<std::vector<std::string>> Tags;
    [[deprecated("Use 'mode' field now.")]] std::optional<bool> IsFast;

    // The copying members and Fields() below touch the deprecated IsFast. Keeping them between the
    // two macros allows these uses, while code elsewhere that names the field is still warned.
    ZAVUZOD_ALLOW_DEPRECATED_BEGIN
    ProbeDto() = default;
    // Declaring a move suppresses the implicit copies, and declaring a constructor the implicit
    // default one, so the full set is spelled out. In C++20 the declared constructors also mean
    // the type is no aggregate: create it empty and set its members.
    ProbeDto(const ProbeDto&) = default;
    ProbeDto(ProbeDto&&) = default;
    ProbeDto& operator=(const ProbeDto&) = default;
    ProbeDto& operator=(ProbeDto&&) = default;
    ~ProbeDto() = default;

    // The one table that ties JSON names to members, in the order they are written, with the
    // presence rule of each. A member left out of it never reaches the wire.
    static constexpr auto Fields() {
        return std::tuple{Field{"name", &ProbeDto::Name, Presence::Always},
                          Field{"version", &ProbeDto::Version, Presence::NotNullIfPresent},
                          Field{"mode", &ProbeDto::Mode, Presence::NotNullIfPresent},
                          Field{"tags", &ProbeDto::Tags, Presence::Optional},
                          Field{"isFast", &ProbeDto::IsFast, Presence::Optional}};
    }
    ZAVUZOD_ALLOW_DEPRECATED_END
};

// The result of most probes. Total is 64 bits wide, so counts above the 32-bit range fit.
struct ProbeResultDto : Resource {
    std::optional<std::string> Id;
    std::int64_t Total = 0;

    // The base's fields are joined in front of the two added here; a table without them would
    // leave Resource's members unread.
    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"id", &ProbeResultDto::Id, Presence::Always},
                                                             Field{"total", &ProbeResultDto::Total, Presence::Always}});
    }
};

// The core is a virtual base, so a client that joins several groups, each deriving from it this
// way, holds one shared core. That is what lets ProbeClient put this group beside
// GeneralAPIClient.
class ProbeOperations : public virtual ManagementClientCore {
public:
    // Forwards to the virtual overload with an empty stop token, which can never ask for a stop.
    // It stands in for a default argument. A derived class that overrides the other overload hides
    // this one unless it adds a using-declaration.
    Task<ProbeResultDto> Probe_GetItemAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                            std::optional<std::string> id, std::optional<std::int64_t> version,
                                            std::optional<std::string> x_Fields, std::optional<bool> x_Flatten,
                                            std::optional<std::string> x_Languages, std::optional<bool> x_Unpublished) {
        return Probe_GetItemAsync(std::move(app), std::move(schema), std::move(id), version, std::move(x_Fields),
                                  x_Flatten, std::move(x_Languages), x_Unpublished, {});
    }
    virtual Task<ProbeResultDto> Probe_GetItemAsync(std::optional<std::string> app, std::optional<std::string> schema,
                                                    std::optional<std::string> id, std::optional<std::int64_t> version,
                                                    std::optional<std::string> x_Fields, std::optional<bool> x_Flatten,
                                                    std::optional<std::string> x_Languages,
                                                    std::optional<bool> x_Unpublished,
                                                    std::stop_token cancellationToken);

    // Every query kind, in this order: "$search", "$top", "$skip", "q", "archived", "count", "ratio", "mode".
    virtual Task<std::vector<ProbeResultDto>> Probe_QueryAsync(
        std::optional<std::string> app, std::optional<std::string> search, std::optional<double> top,
        std::optional<double> skip, std::optional<std::string> q, std::optional<bool> archived,
        std::optional<int> count, std::optional<float> ratio, std::optional<ProbeMode> mode,
        std::stop_token cancellationToken = {});

    // The default token is chosen by the static type of the caller's object, so an override must
    // repeat the `= {}` to be callable without a token through its own type.
    virtual Task<ProbeResultDto> Probe_PostItemAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                     std::optional<ProbeDto> request,
                                                     std::stop_token cancellationToken = {});
    // POST without a body parameter: the empty JSON body.
    virtual Task<ProbeResultDto> Probe_PostActionAsync(std::optional<std::string> app,
                                                       std::stop_token cancellationToken = {});
    // PUT without a body parameter and success 204.
    virtual Task<> Probe_PutMarkAsync(std::optional<std::string> app, std::int64_t fieldId,
                                      std::stop_token cancellationToken = {});
    virtual Task<> Probe_DeleteItemAsync(std::optional<std::string> app, std::optional<std::string> id,
                                         std::optional<bool> permanent, std::stop_token cancellationToken = {});
    virtual Task<FileResponse> Probe_GetFileAsync(std::optional<std::string> app, std::optional<std::string> id,
                                                  int version, std::stop_token cancellationToken = {});
    virtual Task<ProbeResultDto> Probe_UploadAsync(std::optional<std::string> app, std::optional<std::string> parentId,
                                                   std::optional<FileParameter> file,
                                                   std::stop_token cancellationToken = {});
    virtual Task<OrderedMap<std::int64_t>> Probe_GetUsageAsync(std::optional<std::string> team, DateTimeOffset fromDate,
                                                               DateTimeOffset toDate,
                                                               std::stop_token cancellationToken = {});
    virtual Task<Json> Probe_GetSchemaAsync(std::stop_token cancellationToken = {});
    // A faulty operation: its template's {id} is never bound.
    virtual Task<> Probe_MisboundAsync(std::optional<std::string> app, std::stop_token cancellationToken = {});

protected:
    // Protected, so the group exists only as a base of a client.
    ProbeOperations() = default;
};

// The client as a host would build it with this group attached.
class ProbeClient : public GeneralAPIClient, public ProbeOperations {
public:
    // The client goes to GeneralAPIClient alone. The virtual core is constructed by this most
    // derived class, and as no initializer names it, by its default constructor.
    explicit ProbeClient(std::shared_ptr<Platform::ApiHttpClient> httpClient)
        : GeneralAPIClient(std::move(httpClient)) {}
};

}  // namespace Zavuzod::Morlo

// Must be declared before any code makes the compiler instantiate EnumNames for ProbeMode, hence
// its place in the header beside the enum.
template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::ProbeMode> {
    // The size has to grow with the pairs. A third pair with size 2 does not compile; size 3 with
    // two pairs does, and adds a third entry of Fast with an empty name.
    static constexpr std::array<std::pair<Zavuzod::Morlo::ProbeMode, std::string_view>, 2> values{
        {{Zavuzod::Morlo::ProbeMode::Fast, "Fast"}, {Zavuzod::Morlo::ProbeMode::SlowAndSteady, "SlowAndSteady"}}};
};
