// The JSON reading and writing of the contracts the contents and assets operations return and send, compiled once
// in ContractCodecs.cpp rather than in every operation source that reads or sends them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cms/management/contracts/AssetContracts.h"
#include "cms/management/contracts/ContentContracts.h"
#include "cms/management/contracts/FieldContracts.h"
#include "cms/management/core/CodecInstances.h"
#include "platform/json/Contract.h"
#include "platform/json/FastReadFwd.h"

// Results, read by the fast reader.
#define ZAVUZOD_MANAGEMENT_READ_CONTRACTS(X)      \
    X(Zavuzod::Morlo::ContentsDto)                \
    X(Zavuzod::Morlo::ContentDto)                 \
    X(std::vector<Zavuzod::Morlo::BulkResultDto>) \
    X(Zavuzod::Morlo::FieldDto)                   \
    X(Zavuzod::Morlo::AssetsDto)                  \
    X(Zavuzod::Morlo::AssetDto)                   \
    X(Zavuzod::Morlo::AssetFoldersDto)            \
    X(Zavuzod::Morlo::AssetFolderDto)

// Request bodies, written as JSON text.
#define ZAVUZOD_MANAGEMENT_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::BulkUpdateContentsDto)  \
    X(Zavuzod::Morlo::ChangeStatusDto)        \
    X(Zavuzod::Morlo::ImportContentsDto)      \
    X(Zavuzod::Morlo::QueryDto)               \
    X(Zavuzod::Morlo::ContentData)            \
    X(Zavuzod::Morlo::AnnotateAssetDto)       \
    X(Zavuzod::Morlo::MoveAssetDto)           \
    X(Zavuzod::Morlo::BulkUpdateAssetsDto)    \
    X(Zavuzod::Morlo::RenameTagDto)           \
    X(Zavuzod::Morlo::CreateAssetFolderDto)   \
    X(Zavuzod::Morlo::RenameAssetFolderDto)   \
    X(Zavuzod::Morlo::MoveAssetFolderDto)

ZAVUZOD_MANAGEMENT_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_MANAGEMENT_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
