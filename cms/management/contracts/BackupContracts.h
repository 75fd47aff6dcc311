// The contracts of the backup and restore groups: an app's backup jobs, the restore job and its request, and the
// state they share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// Models backup jobs, a restore job and the restore request as plain value structs, each tying its
// members to JSON names through a static Fields() table. Results come in through the read list at
// the end, and the restore request goes out through the write list. Backup and restore jobs share
// JobStatus, whose texts sit in the EnumNames table further down, so a new state has to be added
// in both places.
enum class JobStatus : int { Created = 0, Started = 1, Completed = 2, Failed = 3 };

struct BackupJobDto : Resource {
    std::optional<std::string> Id;
    DateTimeOffset Started{};
    // The optional keeps "no stop time" apart from a default timestamp, which is what Started
    // begins with.
    std::optional<DateTimeOffset> Stopped;
    int HandledEvents = 0;
    int HandledAssets = 0;
    JobStatus Status = JobStatus::Created;

    // Resource's rows come first, then the six of this type. Without the tuple_cat the code would
    // still compile, but the inherited properties would be missing from the table.
    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"id", &BackupJobDto::Id, Presence::Always},
                                         Field{"started", &BackupJobDto::Started, Presence::Always},
                                         Field{"stopped", &BackupJobDto::Stopped, Presence::Optional},
                                         Field{"handledEvents", &BackupJobDto::HandledEvents, Presence::Always},
                                         Field{"handledAssets", &BackupJobDto::HandledAssets, Presence::Always},
                                         Field{"status", &BackupJobDto::Status, Presence::Always}});
    }
};

struct BackupJobsDto : Resource {
    std::vector<BackupJobDto> Items;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"items", &BackupJobsDto::Items, Presence::Always}});
    }
};

struct RestoreJobDto {
    std::optional<std::string> Url;  // a URI's text
    std::vector<std::string> Log;
    DateTimeOffset Started{};
    std::optional<DateTimeOffset> Stopped;
    JobStatus Status = JobStatus::Created;

    static constexpr auto Fields() {
        return std::tuple{Field{"url", &RestoreJobDto::Url, Presence::Always},
                          Field{"log", &RestoreJobDto::Log, Presence::Always},
                          Field{"started", &RestoreJobDto::Started, Presence::Always},
                          Field{"stopped", &RestoreJobDto::Stopped, Presence::Optional},
                          Field{"status", &RestoreJobDto::Status, Presence::Always}};
    }
};

struct RestoreRequestDto {
    std::optional<std::string> Name;  // pattern ^[a-z0-9]+(\-[a-z0-9]+)*$, declared only
    std::optional<std::string> Url;   // a URI's text; may be a signed address, so it never reaches a log

    static constexpr auto Fields() {
        return std::tuple{Field{"name", &RestoreRequestDto::Name, Presence::Optional},
                          Field{"url", &RestoreRequestDto::Url, Presence::Always}};
    }
};

}  // namespace Zavuzod::Morlo

template <>
struct Platform::Contracts::EnumNames<Zavuzod::Morlo::JobStatus> {
    using E = Zavuzod::Morlo::JobStatus;
    // The length is fixed at 4: a fifth row fails to compile until it is raised, but a fifth
    // enumerator without a row compiles and has no text here.
    static constexpr std::array<std::pair<E, std::string_view>, 4> values{
        {{E::Created, "Created"}, {E::Started, "Started"}, {E::Completed, "Completed"}, {E::Failed, "Failed"}}};
};

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_BACKUP_READ_CONTRACTS(X) \
    X(Zavuzod::Morlo::BackupJobsDto)     \
    X(Zavuzod::Morlo::RestoreJobDto)
#define ZAVUZOD_BACKUP_WRITE_CONTRACTS(X) X(Zavuzod::Morlo::RestoreRequestDto)
// Stays below the EnumNames specialisation, which must be declared before anything that would
// instantiate the general template. BackupJobDto is not listed itself; it travels inside
// BackupJobsDto::Items.
ZAVUZOD_BACKUP_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_BACKUP_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
