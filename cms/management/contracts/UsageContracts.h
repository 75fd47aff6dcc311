// The contracts of the usages group: API calls over a date range, storage today and per date, and the address of
// an app's usage log. The client only reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/JsonConversion.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// The address may be signed: it is handed to the caller and never printed.
struct LogDownloadDto {
    // The one usages field declared Optional, so a caller has to test for a value before using the
    // address.
    std::optional<std::string> DownloadUrl;

    static constexpr auto Fields() {
        return std::tuple{Field{"downloadUrl", &LogDownloadDto::DownloadUrl, Presence::Optional}};
    }
};

// One entry of the lists in CallsUsageDtoDto::Details. It is read only as part of that result, so
// it has no codec entry of its own in the list at the end.
struct CallsUsagePerDateDto {
    DateTimeOffset Date{};
    std::int64_t TotalCalls = 0;
    std::int64_t TotalBytes = 0;
    double AverageElapsedMs = 0;

    static constexpr auto Fields() {
        // The converter applies to this field alone; without it the date would go through the
        // ordinary DateTimeOffset conversion.
        return std::tuple{Field{"date", &CallsUsagePerDateDto::Date, Presence::Always, DateFormatConverter{}},
                          Field{"totalCalls", &CallsUsagePerDateDto::TotalCalls, Presence::Always},
                          Field{"totalBytes", &CallsUsagePerDateDto::TotalBytes, Presence::Always},
                          Field{"averageElapsedMs", &CallsUsagePerDateDto::AverageElapsedMs, Presence::Always}};
    }
};

struct CallsUsageDtoDto {
    // Totals are 64-bit because byte counts outgrow 32 bits quickly: 3,000,000,000 bytes is
    // already above the 32-bit signed limit of 2,147,483,647.
    std::int64_t TotalCalls = 0;
    std::int64_t TotalBytes = 0;
    std::int64_t MonthCalls = 0;
    std::int64_t MonthBytes = 0;
    std::int64_t BlockingApiCalls = 0;
    std::int64_t AllowedBytes = 0;
    std::int64_t AllowedCalls = 0;
    double AverageElapsedMs = 0;
    // Per-date entries under a key the CMS chooses.
    OrderedMap<std::vector<CallsUsagePerDateDto>> Details;

    static constexpr auto Fields() {
        // Each JSON name is tied to its member by hand. The seven counters share one type, so
        // pairing "totalCalls" with TotalBytes would still compile and silently exchange the two
        // figures.
        return std::tuple{Field{"totalCalls", &CallsUsageDtoDto::TotalCalls, Presence::Always},
                          Field{"totalBytes", &CallsUsageDtoDto::TotalBytes, Presence::Always},
                          Field{"monthCalls", &CallsUsageDtoDto::MonthCalls, Presence::Always},
                          Field{"monthBytes", &CallsUsageDtoDto::MonthBytes, Presence::Always},
                          Field{"blockingApiCalls", &CallsUsageDtoDto::BlockingApiCalls, Presence::Always},
                          Field{"allowedBytes", &CallsUsageDtoDto::AllowedBytes, Presence::Always},
                          Field{"allowedCalls", &CallsUsageDtoDto::AllowedCalls, Presence::Always},
                          Field{"averageElapsedMs", &CallsUsageDtoDto::AverageElapsedMs, Presence::Always},
                          Field{"details", &CallsUsageDtoDto::Details, Presence::Always}};
    }
};

// Both numbers start at 0, so a default-constructed object cannot be told apart from an answer
// that reports zero for both.
struct CurrentStorageDto {
    std::int64_t Size = 0;
    std::int64_t MaxAllowed = 0;

    static constexpr auto Fields() {
        return std::tuple{Field{"size", &CurrentStorageDto::Size, Presence::Always},
                          Field{"maxAllowed", &CurrentStorageDto::MaxAllowed, Presence::Always}};
    }
};

// The result that uses this type is a bare JSON array of entries, with no wrapping object. That is
// why the codec list names the vector and not this struct.
struct StorageUsagePerDateDto {
    DateTimeOffset Date{};
    std::int64_t TotalCount = 0;
    std::int64_t TotalSize = 0;

    static constexpr auto Fields() {
        return std::tuple{Field{"date", &StorageUsagePerDateDto::Date, Presence::Always, DateFormatConverter{}},
                          Field{"totalCount", &StorageUsagePerDateDto::TotalCount, Presence::Always},
                          Field{"totalSize", &StorageUsagePerDateDto::TotalSize, Presence::Always}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in ServiceCodecs.cpp.
#define ZAVUZOD_USAGE_READ_CONTRACTS(X)  \
    X(Zavuzod::Morlo::LogDownloadDto)    \
    X(Zavuzod::Morlo::CallsUsageDtoDto)  \
    X(Zavuzod::Morlo::CurrentStorageDto) \
    X(std::vector<Zavuzod::Morlo::StorageUsagePerDateDto>)
// Only read codecs are declared, as no usages contract is sent as a body. A result type added to
// the list also needs its instantiation in the source file named above, or the link fails.
ZAVUZOD_USAGE_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
