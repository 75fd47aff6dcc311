// Case mapping: ASCII and non-ASCII text, mappings that change the byte length, and invalid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/CaseMapping.h"

namespace {

using namespace std::string_literals;

TEST(CaseMappingTest, LowerAndUpper) {
    struct Case {
        const char* name;
        // Both directions are checked for every row, so a text already in one case also shows that
        // mapping it again changes nothing.
        std::string text, lower, upper;
    };
    // The octal escapes are raw bytes that form no valid UTF-8. They must come out unchanged while
    // ASCII beside them is still mapped: "\303A" lowers to "\303a", so the lead byte may not
    // swallow the A. An octal escape ends after three digits; a hex one would also take the "b"
    // that follows in "A\377B" lowered. The NUL row needs the s suffix, since a plain literal
    // would end at the NUL.
    const Case cases[] = {
        {"empty", "", "", ""},
        {"ascii", "The Lantern AT Gull Point, 1934!", "the lantern at gull point, 1934!",
         "THE LANTERN AT GULL POINT, 1934!"},
        // Non-ASCII between ASCII blocks longer than eight bytes: the fast path must hand over and resume.
        {"ascii_runs_around_non_ascii", "ABCDEFGHIJ Ärger KLMNOPQRST", "abcdefghij ärger klmnopqrst",
         "ABCDEFGHIJ ÄRGER KLMNOPQRST"},
        {"latin_simple_mapping_keeps_sharp_s", "Straße", "straße", "STRAßE"},
        {"greek_without_final_sigma", "ΣΊΣΥΦΟΣ", "σίσυφοσ", "ΣΊΣΥΦΟΣ"},
        {"cyrillic", "Москва", "москва", "МОСКВА"},
        {"dotted_capital_i_lowers_to_plain_i", "İstanbul", "istanbul", "İSTANBUL"},
        {"dotless_i_shrinks_when_upper_cased", "ıi", "ıi", "II"},
        {"three_byte_letter_with_two_byte_capital", "ⱥ", "ⱥ", "Ⱥ"},
        {"stray_byte_kept", "A\377B", "a\377b", "A\377B"},
        {"truncated_sequence_at_end_kept", "Caf\303", "caf\303", "CAF\303"},
        {"truncated_sequence_before_ascii_kept", "\303A", "\303a", "\303A"},
        {"overlong_slash_kept", "\300\257x", "\300\257x", "\300\257X"},
        {"encoded_surrogate_kept", "\355\240\200q", "\355\240\200q", "\355\240\200Q"},
        {"nul_kept", "A\0B"s, "a\0b"s, "A\0B"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Platform::ToLower(c.text), c.lower);
        EXPECT_EQ(Platform::ToUpper(c.text), c.upper);
    }
}

TEST(CaseMappingTest, AppendLowerKeepsWhatTheBufferHolds) {
    std::string buffer = "Kept|";
    // The second call starts from a buffer that already holds the first result, so both a prefix
    // and earlier output have to survive.
    Platform::AppendLower("ÉCOLE", buffer);
    Platform::AppendLower("ABC", buffer);
    EXPECT_EQ(buffer, "Kept|écoleabc");
}

TEST(CaseMappingTest, TitleCase) {
    struct Case {
        const char* name;
        std::string text, title;
    };
    // A digit starts a word, so "2ND" becomes "2nd". An apostrophe inside a word does not end it,
    // and one before a word does not start it, so the t of "'twas" still gets the capital. The
    // digraph is a single character whose title form differs from its upper-case form.
    const Case cases[] = {
        {"empty", "", ""},
        {"rest_of_word_lowered", "the lantern AT gull POINT", "The Lantern At Gull Point"},
        {"spacing_kept", "  two  spaces ", "  Two  Spaces "},
        {"hyphen_separates_apostrophe_does_not", "jean-luc o'neil’s", "Jean-Luc O'neil’s"},
        {"leading_apostrophe_is_no_word", "'twas", "'Twas"},
        {"non_ascii_letters", "élan VITAL", "Élan Vital"},
        {"digraph_gets_its_title_form", "ǆemal", "ǅemal"},
        {"sharp_s_has_no_title_form", "ßa", "ßa"},
        {"word_starting_with_digit", "2ND act", "2nd Act"},
        {"invalid_byte_separates_words", "ab\377cd", "Ab\377Cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Platform::ToTitleCase(c.text), c.title);
    }
}

TEST(CaseMappingTest, UpperFirst) {
    struct Case {
        const char* name;
        std::string text, result;
    };
    // In "ıi" the first letter takes two bytes and its capital one, so the rest has to move up:
    // three bytes become two. With an invalid first byte nothing is raised, not even the letter
    // after it.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii_rest_unchanged", "search rESULTS", "Search rESULTS"},
        {"two_byte_letter", "élan", "Élan"},
        {"length_changing_first_letter", "ıi", "Ii"},
        {"no_case", "42 films", "42 films"},
        {"invalid_first_byte", "\377abc", "\377abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Platform::UpperFirst(c.text), c.result);
    }
}

}  // namespace
