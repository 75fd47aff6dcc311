// Turns WebVTT caption files into SubRip, the form in which the video player loads side subtitles.
// Stateless: every member is static, so it is safe to call from any thread.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace VttSrtConverter::Core {

// The converter's messages. The conversion raises only the first two; the others are for its callers.
struct Strings {
    static constexpr std::string_view invalidFile = "Invalid file: Found timecode without caption";
    static constexpr std::string_view invalidTimeFormat = "Invalid file: Time format is not compatible";
    static constexpr std::string_view noOutputFolder = "Output folder doesn't exist.";
    static constexpr std::string_view convertingFinished = "Converting is Finished.";
    static constexpr std::string_view convertedSuccessfully = "Converted successfully.";
    static constexpr std::string_view unauthorizedAccess = "Folder not has a full authorized access";
};

// A caption file whose structure cannot be converted; what() is Strings::invalidFile or
// Strings::invalidTimeFormat.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A timecode that does not match the time format chosen for its line.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WebvttSubripConverter {
public:
    static constexpr std::string_view subripFileExtension = ".srt";
    static constexpr std::string_view simpleTimeFormat = "mm:ss,fff";
    static constexpr std::string_view extendedTimeFormat = "HH:mm:ss,fff";

    // Converts the file at inputFilePath (UTF-8, UTF-16 or UTF-32 by its byte-order mark, else UTF-8) and
    // writes outputFolderPath / (its name without extension + ".srt") as UTF-8 without a byte-order mark,
    // replacing any file of that name. The output goes to a temporary file in the same folder as it converts,
    // which replaces the target only once the whole text converted, so a failure never leaves a partial or
    // altered output behind.
    // Throws ConversionError or FormatError for the text, and std::filesystem::filesystem_error when the
    // input cannot be read or the output cannot be written (a missing output folder included).
    static void ConvertToSubrip(const std::filesystem::path& inputFilePath,
                                const std::filesystem::path& outputFolderPath);

    // Converts WebVTT text (lines end with CR, LF or CR LF) and returns SubRip text whose lines end with LF.
    // Throws ConversionError or FormatError.
    static std::string ConvertToSubrip(std::string_view webvttSubtitle);

    // True when the line contains "-->".
    static bool IsTimecode(std::string_view line);

    // The line up to, not including, its first ASCII letter; the whole line when it has none.
    // The result views `line`'s characters, so it lives no longer than they do.
    static std::string_view DeleteCueSettings(std::string_view line);
};

}  // namespace VttSrtConverter::Core
