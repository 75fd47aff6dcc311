#include "cms/management/core/ValueFormatting.h"

#include <fmt/format.h>

namespace Zavuzod::Morlo::Detail {

std::string DateOnlyText(const Platform::DateTimeOffset& value) {
    // The ISO text is in the value's own offset and starts with its calendar date.
    const std::string text = value.ToString();
    return text.substr(0, text.find('T'));
}

}  // namespace Zavuzod::Morlo::Detail
