// The caption converter: its text form against the cases the caption files present, its three failures, and
// the file form's encodings, output naming and all-or-nothing writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/playback/WebvttSubripConverter.h"

namespace {

using VttSrtConverter::Core::ConversionError;
using VttSrtConverter::Core::FormatError;
using VttSrtConverter::Core::Strings;
using VttSrtConverter::Core::WebvttSubripConverter;
namespace fs = std::filesystem;

struct TextCase {
    const char* name;
    std::string webvtt;
    std::string subrip;
};

// Outside a cue, a line with an arrow starts one and other lines are dropped, which disposes of
// the header, identifiers, NOTE and STYLE blocks alike. Inside a cue, lines are copied up to the
// next blank line, even one that looks like a timecode.
TEST(VttConverterText, ConvertsCaptionFiles) {
    // A short time gains the hours, so 01:02.500 becomes 00:01:02,500, and the dot turns into a
    // comma. The closing empty line is written only when a blank line ended the cue; text that
    // runs to the end of the input gets none. Cues are numbered from 1 in the order they are
    // written, so an identifier such as 7 has no effect.
    const std::vector<TextCase> cases = {
        {"header, blank line, cue with settings, closing blank line",
         "WEBVTT\n\n00:00:01.000 --> 00:00:04.000 align:start\nHello\n\n",
         "1\n00:00:01,000 --> 00:00:04,000\nHello\n\n"},
        {"short timecodes are written with hours",
         "WEBVTT\n\n00:01.000 --> 00:04.250\nA\n\n01:02.500 --> 01:03.000\nB\n\n",
         "1\n00:00:01,000 --> 00:00:04,250\nA\n\n2\n00:01:02,500 --> 00:01:03,000\nB\n\n"},
        {"cue identifiers are dropped and cues numbered by the counter",
         "WEBVTT\n\nintro\n00:00:01.000 --> 00:00:02.000\nA\n\n7\n00:00:03.000 --> 00:00:04.000\nB\n\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"},
        {"text to the end of the file gets no closing empty line", "00:00:01.000 --> 00:00:02.000\nA\nB",
         "1\n00:00:01,000 --> 00:00:02,000\nA\nB\n"},
        {"a final line end is not another line", "00:00:01.000 --> 00:00:02.000\nA\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n"},
        {"an arrow inside caption text is copied as text",
         "00:00:01.000 --> 00:00:02.000\nA --> B\n00:00:05.000 --> 00:00:06.000\n\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA --> B\n00:00:05.000 --> 00:00:06.000\n\n"},
        {"CR line ends", "WEBVTT\r\r00:00:01.000 --> 00:00:02.000\rA\rB\r\r00:00:03.000 --> 00:00:04.000\rC\r",
         "1\n00:00:01,000 --> 00:00:02,000\nA\nB\n\n2\n00:00:03,000 --> 00:00:04,000\nC\n"},
        {"CR LF line ends", "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000\r\nA\r\n\r\nB\r\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n"},
        {"header text, NOTE and STYLE blocks are skipped",
         "WEBVTT - Feature\nKind: captions\n\nNOTE a comment\nover two lines\n\nSTYLE\n::cue { color: red }\n\n"
         "00:00:01.000 --> 00:00:02.000\nA\n\nNOTE between cues\n\n00:00:03.000 --> 00:00:04.000\nB\n\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"},
        {"a blank line right after the timecode ends an empty cue", "00:00:01.000 --> 00:00:02.000\n\nlater text\n",
         "1\n00:00:01,000 --> 00:00:02,000\n\n"},
        {"several blank lines between cues give one empty line",
         "00:00:01.000 --> 00:00:02.000\nA\n\n\n \n00:00:03.000 --> 00:00:04.000\nB\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n"},
        {"white-space-only lines end a cue, Unicode spaces included",
         "00:00:01.000 --> 00:00:02.000\nA\n \t\n00:00:03.000 --> 00:00:04.000\nB\n\xC2\xA0\xE2\x80\x83\nC\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"},
        {"caption lines are copied unchanged", "00:00:01.000 --> 00:00:02.000\n  <i>Caf\xC3\xA9</i> \t\n",
         "1\n00:00:01,000 --> 00:00:02,000\n  <i>Caf\xC3\xA9</i> \t\n"},
        {"every cue setting after the end time goes",
         "00:00:01.000 --> 00:00:02.000 position:10%,line-left align:start size:35% line:0\nA\n",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n"},
        {"spacing around the arrow and the times is free",
         "\t00:00:01.000-->00:00:02.000\n A\n\n00:03.000 \xC2\xA0 -->   00:04.000   \nB\n",
         "1\n00:00:01,000 --> 00:00:02,000\n A\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n"},
        {"commas are taken as written", "00:00:01,000 --> 00:00:02,500\nA\n", "1\n00:00:01,000 --> 00:00:02,500\nA\n"},
        {"largest times", "23:59:59.999 --> 23:59:59.999\nA\n", "1\n23:59:59,999 --> 23:59:59,999\nA\n"},
        {"no cues", "WEBVTT\n\nNOTE nothing yet\n", ""},
        {"empty text", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CR, LF and CR LF all count as one line end on input, while the output uses LF
        // throughout. The expected strings therefore also pin the line ends.
        EXPECT_EQ(WebvttSubripConverter::ConvertToSubrip(c.webvtt), c.subrip);
    }
}

// The first two values share the type ConversionError and differ only in its message; Format
// stands for the separate type FormatError.
enum class Failure { InvalidFile, InvalidTimeFormat, Format };

struct FailureCase {
    const char* name;
    std::string webvtt;
    Failure failure;
};

TEST(VttConverterText, RaisesTheThreeFailures) {
    // A timecode needs at least one line after it, and a final line end does not make one. Start
    // and end must both have hours or both lack them. Within a time the digit counts are fixed and
    // the ranges end at 23, 59, 59 and 999. In the case with "to-->", settings are cut from the
    // first letter on, so the arrow goes with them and what remains is no timecode.
    const std::vector<FailureCase> cases = {
        {"timecode as the last line", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000", Failure::InvalidFile},
        {"timecode as the last line before a final line end", "00:00:01.000 --> 00:00:02.000\r\n",
         Failure::InvalidFile},
        {"timecode last after a converted cue", "00:00:01.000 --> 00:00:02.000\nA\n\n00:00:03.000 --> 00:00:04.000\n",
         Failure::InvalidFile},
        {"long start, short end", "00:00:01.000 --> 00:02.000\nA\n", Failure::InvalidTimeFormat},
        {"short start, long end", "00:01.000 --> 00:00:02.000\nA\n", Failure::InvalidTimeFormat},
        {"one digit of hours", "0:00:01.000 --> 0:00:02.000\nA\n", Failure::Format},
        {"one digit of minutes", "0:01.000 --> 0:02.000\nA\n", Failure::Format},
        {"two digits of milliseconds", "00:00:01.00 --> 00:00:02.00\nA\n", Failure::Format},
        {"four digits of milliseconds", "00:00:01.0000 --> 00:00:02.0000\nA\n", Failure::Format},
        {"no milliseconds", "00:00:01 --> 00:00:02\nA\n", Failure::Format},
        {"no colon", "1.000 --> 2.000\nA\n", Failure::Format},
        {"three colons", "00:00:00:01.000 --> 00:00:00:02.000\nA\n", Failure::Format},
        {"hours 24", "24:00:00.000 --> 24:00:01.000\nA\n", Failure::Format},
        {"minutes 60", "00:60:00.000 --> 00:60:01.000\nA\n", Failure::Format},
        {"seconds 60", "00:60.000 --> 00:59.000\nA\n", Failure::Format},
        {"bad end only", "00:00:01.000 --> 00:00:0x.000\nA\n", Failure::Format},
        {"a letter before the arrow cuts the arrow away", "00:01.000 to--> 00:02.000\nA\n", Failure::Format},
        {"a fault after good cues fails the whole text",
         "00:00:01.000 --> 00:00:02.000\nA\n\n00:00:03.000 --> 00:00:04.00\nB\n", Failure::Format},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped on purpose: only the exception matters, and the next line is
            // reached just when none was thrown.
            WebvttSubripConverter::ConvertToSubrip(c.webvtt);
            ADD_FAILURE() << "converted";
        } catch (const ConversionError& e) {
            // This handler comes first, so a Format case reaches the second one only as long as
            // FormatError does not derive from ConversionError. The assertion leaves the test on a
            // wrong type, before the messages are compared.
            ASSERT_NE(c.failure, Failure::Format) << e.what();
            EXPECT_EQ(e.what(), c.failure == Failure::InvalidFile ? Strings::invalidFile : Strings::invalidTimeFormat);
        } catch (const FormatError& e) {
            EXPECT_EQ(c.failure, Failure::Format) << e.what();
        }
    }
}

TEST(VttConverterText, DeleteCueSettingsCutsAtTheFirstAsciiLetterOnly) {
    struct Case {
        std::string line, kept;
    };
    // The cut does not trim, so the space before Align stays. The bytes of the accented letter are
    // not ASCII letters and are kept, and the cut falls at the z after them. A letter at the very
    // start leaves an empty line.
    const std::vector<Case> cases = {
        {"00:01.000 --> 00:02.000", "00:01.000 --> 00:02.000"},
        {"00:01.000 --> 00:02.000 Align:start", "00:01.000 --> 00:02.000 "},
        {"x00:01.000", ""},
        {"00:01 \xC3\xA9 z", "00:01 \xC3\xA9 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(WebvttSubripConverter::DeleteCueSettings(c.line), c.kept);
    }
    // The arrow must be written in one piece; a space inside it makes the line ordinary text.
    EXPECT_FALSE(WebvttSubripConverter::IsTimecode("00:01.000 - -> 00:02.000"));
}

// ---- the file form ----

std::string Utf16(std::u32string_view text, bool bigEndian) {
    // Encodes the text with its byte order mark in front, as the converter picks the decoding by
    // that mark.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto unit = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    };
    for (char32_t c : text) {
        // Code points from 0x10000 on need a surrogate pair. For U+1F600 the rest is 0xF600: its
        // upper bits give 0xD800 + 0x3D = 0xD83D, and its lower ten bits give 0xDC00 + 0x200 =
        // 0xDE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

std::string Utf32(std::u32string_view text, bool bigEndian) {
    // The explicit length of 4 is needed because the marks contain zero bytes, at which a plain C
    // string would end. The little-endian mark begins with the two bytes of the UTF-16 LE mark, so
    // a decoder has to test for the longer one first.
    std::string bytes = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
    for (char32_t c : text) {
        // Big endian shifts by 24, 16, 8 and 0, little endian by 0, 8, 16 and 24; the cast keeps
        // the lowest byte each time.
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>(c >> (8 * (bigEndian ? 3 - k : k)));
    }
    return bytes;
}

// The text holds an accented letter and a code point beyond 0xFFFF, so the UTF-16 form must
// contain a surrogate pair. It also has CR LF line ends and a cue setting, both of which are gone
// from the expected SubRip text.
const std::u32string kCaptionText =
    U"WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000 align:start\r\nCaf\u00E9 \U0001F600\r\n\r\n";
const std::string kCaptionSubrip = "1\n00:00:01,000 --> 00:00:02,000\nCaf\xC3\xA9 \xF0\x9F\x98\x80\n\n";

// Gives each test a folder of its own, so that a listing of it shows exactly what a conversion
// left behind.
class VttConverterFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates folders made within one process, and the random number separates
        // processes that run at the same time.
        static std::atomic<int> serial{0};
        _folder = fs::temp_directory_path() /
                  ("vtt-converter-" + std::to_string(std::random_device{}()) + "-" + std::to_string(serial++));
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = _folder / name;
        // Binary mode keeps CR LF, marks and ill-formed bytes as given. The stream is a temporary
        // that closes at the end of this statement, so the bytes are in the file before the path
        // is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const fs::path& path) {
        // A file that cannot be opened reads as an empty string, so comparing with non-empty text
        // also shows that the output exists.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Names() const { return Names(_folder); }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared. Subfolders appear among them, but their contents do not.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _folder;
};

TEST_F(VttConverterFile, DecodesByByteOrderMarkAndWritesUtf8) {
    const std::string utf8 =
        "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000 align:start\r\nCaf\xC3\xA9 \xF0\x9F\x98\x80\r\n\r\n";
    const std::string cue = "00:00:01.000 --> 00:00:02.000\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string subrip;
    };
    // Ill-formed input is replaced piece by piece: FF gives one U+FFFD, the cut-off sequence E2 82
    // gives one for both bytes, and the encoded surrogate ED A0 80 gives three. The literals are
    // split because b and c are hex digits and would otherwise join the escape before them. In the
    // last case 00 D8 is the lone unit 0xD800, followed by a line feed and a single byte x that is
    // half a unit.
    const std::vector<Case> cases = {
        {"no mark", utf8, kCaptionSubrip},
        {"UTF-8 mark", "\xEF\xBB\xBF" + utf8, kCaptionSubrip},
        {"UTF-16 LE", Utf16(kCaptionText, false), kCaptionSubrip},
        {"UTF-16 BE", Utf16(kCaptionText, true), kCaptionSubrip},
        {"UTF-32 LE", Utf32(kCaptionText, false), kCaptionSubrip},
        {"UTF-32 BE", Utf32(kCaptionText, true), kCaptionSubrip},
        {"ill-formed UTF-8 becomes U+FFFD",
         cue + "a\xFF"
               "b\xE2\x82"
               "c\xED\xA0\x80\n",
         "1\n00:00:01,000 --> 00:00:02,000\na\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n"},
        {"lone UTF-16 surrogate and odd last byte become U+FFFD",
         Utf16(U"00:01.000 --> 00:02.000\nA", false) + std::string("\x00\xD8\n\x00", 4) + "x",
         "1\n00:00:01,000 --> 00:00:02,000\nA\xEF\xBF\xBD\n\xEF\xBF\xBD\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, so each conversion replaces the output of the case
        // before.
        WebvttSubripConverter::ConvertToSubrip(Write("in.vtt", c.bytes), _folder);
        EXPECT_EQ(Read(_folder / "in.srt"), c.subrip);
    }
}

TEST_F(VttConverterFile, NamesTheOutputAfterTheInputWithoutItsLastExtension) {
    const fs::path out = _folder / "out";
    fs::create_directory(out);
    // Only the last extension is replaced, which keeps the b in a.b.vtt. A name without an
    // extension just gains one, and a slash at the end of the folder makes no difference.
    WebvttSubripConverter::ConvertToSubrip(Write("a.b.vtt", "00:01.000 --> 00:02.000\nA\n"), out);
    WebvttSubripConverter::ConvertToSubrip(Write("noext", "00:01.000 --> 00:02.000\nB\n"), out.string() + "/");
    EXPECT_EQ(Read(out / "a.b.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    EXPECT_EQ(Read(out / "noext.srt"), "1\n00:00:01,000 --> 00:00:02,000\nB\n");
    EXPECT_EQ(Names(out), std::vector<std::string>({"a.b.srt", "noext.srt"}));
}

TEST_F(VttConverterFile, OverwritesAnExistingOutput) {
    // The old content is much longer than the new, so a write that did not replace the whole file
    // would leave a tail of x behind.
    Write("in.srt", std::string(5000, 'x'));
    WebvttSubripConverter::ConvertToSubrip(Write("in.vtt", "00:01.000 --> 00:02.000\nA\n"), _folder);
    EXPECT_EQ(Read(_folder / "in.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    EXPECT_EQ(Names(), std::vector<std::string>({"in.srt", "in.vtt"}));
}

TEST_F(VttConverterFile, WritesNothingWhenTheTextFails) {
    // The first cue is good and the second timecode has no line after it, so the failure comes
    // when there is already converted text that could have been written.
    const fs::path input = Write("in.vtt", "00:01.000 --> 00:02.000\nA\n\n00:03.000 --> 00:04.000\n");
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(input, _folder), ConversionError);
    EXPECT_EQ(Names(), std::vector<std::string>({"in.vtt"}));

    // A failed conversion must also leave an output from an earlier run as it was, so the target
    // may be replaced only after the whole text has converted.
    Write("in.srt", "kept");
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(input, _folder), ConversionError);
    EXPECT_EQ(Read(_folder / "in.srt"), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>({"in.srt", "in.vtt"}));
}

TEST_F(VttConverterFile, RaisesFileErrors) {
    const fs::path input = Write("in.vtt", "00:01.000 --> 00:02.000\nA\n");
    // The output folder is not created on demand. A missing input and a folder given as the input
    // raise the same type of error.
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(input, _folder / "missing"), fs::filesystem_error);
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(_folder / "absent.vtt", _folder), fs::filesystem_error);
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(_folder, _folder), fs::filesystem_error);
    // An output name taken by a folder cannot be replaced, and no temporary file stays behind.
    fs::create_directory(_folder / "in.srt");
    // The child keeps the folder from being empty, so simply removing it cannot free the name
    // either.
    fs::create_directory(_folder / "in.srt" / "child");
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(input, _folder), fs::filesystem_error);
    EXPECT_EQ(Names(), std::vector<std::string>({"in.srt", "in.vtt"}));
}

}  // namespace

namespace {

// Cues enough to fill the file writer's buffer several times over.
std::string ManyCues(int count) {
    std::string text = "WEBVTT\n\n";
    // The remainder keeps the seconds to one digit after the fixed zero, so each time stays well
    // formed: cue 27 runs from 00:07.000 to 00:07.500. Line ends are mixed, LF after the timecode
    // and CR LF after the text.
    for (int i = 0; i < count; ++i)
        text += "00:0" + std::to_string(i % 10) + ".000 --> 00:0" + std::to_string(i % 10) + ".500\nCue " +
                std::to_string(i) + " with some words\r\n\r\n";
    return text;
}

}  // namespace

// A large file is written as the text converts: the result equals the text conversion, and a failure at its
// end, after much has been written, leaves neither output nor temporary file; a failing text is reported
// before a missing output folder.
TEST_F(VttConverterFile, ALargeFileConvertsWholeOrLeavesNothing) {
    // At a little over 50 bytes a cue this makes about 2 MB of input.
    const std::string text = ManyCues(40000);
    WebvttSubripConverter::ConvertToSubrip(Write("big.vtt", text), _folder);
    // The expected text comes from the converter itself, so this shows that the two forms agree;
    // what the text form should yield is pinned by the cases further up.
    EXPECT_EQ(Read(_folder / "big.srt"), WebvttSubripConverter::ConvertToSubrip(text));

    // The text ends with a blank line, so the added timecode opens a new cue with nothing after it
    // and fails only once the 40000 cues before it have converted.
    const fs::path failing = Write("late.vtt", text + "00:01.000 --> 00:02.000\n");
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(failing, _folder), ConversionError);
    EXPECT_THROW(WebvttSubripConverter::ConvertToSubrip(failing, _folder / "missing"), ConversionError);
    EXPECT_EQ(Names(), std::vector<std::string>({"big.srt", "big.vtt", "late.vtt"}));
}
