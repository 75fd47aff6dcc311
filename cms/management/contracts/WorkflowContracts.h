// The contracts of the app workflows group: the workflow list, a workflow with its steps and their transitions,
// and the requests that add and replace a workflow. Step and transition maps are keyed by step name, exactly.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cms/management/core/CodecInstances.h"
#include "cms/management/core/SharedContracts.h"

namespace Zavuzod::Morlo {

// The target step is not stored here: it is the key under which this value sits in
// WorkflowStepDto::Transitions, so a transition taken out of its map no longer says where it
// leads.
struct WorkflowTransitionDto {
    std::optional<std::string> Expression;
    // Null and an empty list are different values here; keep the distinction when copying a
    // transition from a result into a request.
    std::optional<std::vector<std::string>> Roles;

    static constexpr auto Fields() {
        return std::tuple{Field{"expression", &WorkflowTransitionDto::Expression, Presence::Optional},
                          Field{"roles", &WorkflowTransitionDto::Roles, Presence::Optional}};
    }
};

// Used in both directions, inside WorkflowDto when reading and inside UpdateWorkflowDto when
// writing, so a change to its fields alters the answers accepted and the bodies sent.
struct WorkflowStepDto {
    // Keyed by the name of the step the transition leads to.
    std::optional<OrderedMap<WorkflowTransitionDto>> Transitions;
    std::optional<std::string> Color;
    bool Validate = false;
    bool NoUpdate = false;
    std::optional<std::string> NoUpdateExpression;
    std::optional<std::vector<std::string>> NoUpdateRoles;

    static constexpr auto Fields() {
        // The plain bools cannot hold null, hence NotNullIfPresent. A step that gives only "color"
        // keeps Validate and NoUpdate at false and Transitions without a value.
        return std::tuple{Field{"transitions", &WorkflowStepDto::Transitions, Presence::NotNullIfPresent},
                          Field{"color", &WorkflowStepDto::Color, Presence::Optional},
                          Field{"validate", &WorkflowStepDto::Validate, Presence::NotNullIfPresent},
                          Field{"noUpdate", &WorkflowStepDto::NoUpdate, Presence::NotNullIfPresent},
                          Field{"noUpdateExpression", &WorkflowStepDto::NoUpdateExpression, Presence::Optional},
                          Field{"noUpdateRoles", &WorkflowStepDto::NoUpdateRoles, Presence::Optional}};
    }
};

struct WorkflowDto : Resource {
    std::optional<std::string> Id;
    std::optional<std::string> Name;
    OrderedMap<WorkflowStepDto> Steps;
    std::optional<std::vector<std::string>> SchemaIds;
    std::optional<std::string> Initial;

    static constexpr auto Fields() {
        // The inherited fields have to be joined in explicitly; a table listing only the members
        // below would leave the Resource part of the answer unmapped.
        return std::tuple_cat(Resource::Fields(),
                              std::tuple{Field{"id", &WorkflowDto::Id, Presence::Always},
                                         Field{"name", &WorkflowDto::Name, Presence::Optional},
                                         Field{"steps", &WorkflowDto::Steps, Presence::Always},
                                         Field{"schemaIds", &WorkflowDto::SchemaIds, Presence::Optional},
                                         Field{"initial", &WorkflowDto::Initial, Presence::Always}});
    }
};

// Errors is plain data delivered beside Items. A filled list raises nothing here, so a caller has
// to look at it even after a successful read.
struct WorkflowsDto : Resource {
    std::vector<WorkflowDto> Items;
    std::vector<std::string> Errors;

    static constexpr auto Fields() {
        return std::tuple_cat(Resource::Fields(), std::tuple{Field{"items", &WorkflowsDto::Items, Presence::Always},
                                                             Field{"errors", &WorkflowsDto::Errors, Presence::Always}});
    }
};

struct AddWorkflowDto {
    std::optional<std::string> Name;

    static constexpr auto Fields() { return std::tuple{Field{"name", &AddWorkflowDto::Name, Presence::Always}}; }
};

// Carries the editable part of WorkflowDto, without Id and the Resource fields. Since the request
// replaces the workflow, changing one step of three means sending all three.
struct UpdateWorkflowDto {
    std::optional<std::string> Name;
    OrderedMap<WorkflowStepDto> Steps;
    std::optional<std::vector<std::string>> SchemaIds;
    std::optional<std::string> Initial;

    static constexpr auto Fields() {
        // Steps and Initial are Always, so an empty map or a null Initial still belongs to the
        // body, while a null Name or SchemaIds is left out.
        return std::tuple{Field{"name", &UpdateWorkflowDto::Name, Presence::Optional},
                          Field{"steps", &UpdateWorkflowDto::Steps, Presence::Always},
                          Field{"schemaIds", &UpdateWorkflowDto::SchemaIds, Presence::Optional},
                          Field{"initial", &UpdateWorkflowDto::Initial, Presence::Always}};
    }
};

}  // namespace Zavuzod::Morlo

// The codecs of the results and request bodies above, instantiated once in AppCodecs.cpp.
#define ZAVUZOD_WORKFLOW_READ_CONTRACTS(X) X(Zavuzod::Morlo::WorkflowsDto)
// Only the top-level bodies are listed; steps and transitions are reached through
// UpdateWorkflowDto.
#define ZAVUZOD_WORKFLOW_WRITE_CONTRACTS(X) \
    X(Zavuzod::Morlo::AddWorkflowDto)       \
    X(Zavuzod::Morlo::UpdateWorkflowDto)
ZAVUZOD_WORKFLOW_READ_CONTRACTS(ZAVUZOD_EXTERN_READ)
ZAVUZOD_WORKFLOW_WRITE_CONTRACTS(ZAVUZOD_EXTERN_WRITE)
