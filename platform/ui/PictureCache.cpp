/*
 * Names a texture compression through a switch without a default, so a value cast from outside the
 * enumeration, such as 7, drops past it and becomes "7".
 */
#include "platform/ui/PictureCache.h"

namespace Platform {

std::string ToString(TextureCompression compression) {
    switch (compression) {
        case TextureCompression::None:
            return "None";
        case TextureCompression::HighQuality:
            return "HighQuality";
        case TextureCompression::LowQuality:
            return "LowQuality";
    }
    return std::to_string(static_cast<int>(compression));
}

}  // namespace Platform
