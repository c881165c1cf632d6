#include "framework/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "framework/empty.h"

namespace vexor {
namespace {

struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  int sign;  // expected sign of CompareNoCase
};

class TextCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(TextCompareTest, CompareNoCase) {
  const CompareCase& c = GetParam();
  int r = Text(c.a).CompareNoCase(c.b);
  EXPECT_EQ((r > 0) - (r < 0), c.sign);
  EXPECT_EQ(Text(c.a).EqualsNoCase(c.b), c.sign == 0);
  int back = Text(c.b).CompareNoCase(c.a);
  EXPECT_EQ((back > 0) - (back < 0), -c.sign);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCompareTest,
    ::testing::Values(CompareCase{"SameCase", "Stream", "Stream", 0},
                      CompareCase{"OtherCase", "FEMPTY", "fEmPtY", 0},
                      CompareCase{"Prefix", "Feed", "Feed1", -1},
                      CompareCase{"Letters", "apple", "Banana", -1}, CompareCase{"EmptyFirst", "", "a", -1},
                      CompareCase{"BothEmpty", "", "", 0}, CompareCase{"DigitBeforeLetter", "1", "A", -1},
                      // Bytes above 0x7F compare as unsigned, after every ASCII character.
                      CompareCase{"HighByteAfterAscii", "\xC3\xA9", "z", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TokenCase {
  const char* name;
  const char* input;
  int count;
  const char* token;
  const char* rest;
};

class TextTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TextTokenTest, TakesTokensOffTheFront) {
  const TokenCase& c = GetParam();
  Text t(c.input);
  EXPECT_EQ(t.Token(c.count), c.token);
  EXPECT_EQ(t, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextTokenTest,
    ::testing::Values(TokenCase{"Command", "Select 3", 1, "Select", "3"},
                      TokenCase{"LeadingBlanks", "  \tDelete   Feed 1 ", 1, "Delete", "Feed 1 "},
                      TokenCase{"OnlyToken", "Solve", 1, "Solve", ""}, TokenCase{"Empty", "", 1, "", ""},
                      TokenCase{"OnlyBlanks", " \t ", 1, "", ""},
                      TokenCase{"TwoTokensKeepInnerBlanks", "a  b c", 2, "a  b", "c"},
                      TokenCase{"MoreThanThere", "a b", 5, "a b", ""}),
    [](const auto& info) { return std::string(info.param.name); });

enum OldStyleCode { kCodeSeven = 7 };
enum class ScopedCode { kTwelve = 12 };

struct FormatCase {
  const char* name;
  std::string expected;
  std::string actual;
};

class TextFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextFormatTest, Formats) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFormatTest,
    ::testing::Values(
        FormatCase{"Text", "Tank T-100 now", Text::Format("Tank %s now", "T-100").str()},
        FormatCase{"Int", "[3]", Text::Format("[%d]", 3).str()},
        FormatCase{"LeftAlignedText", "Feed          |", Text::Format("%-14s|", "Feed").str()},
        FormatCase{"RightAlignedText", "    ab", Text::Format("%6s", Text("ab")).str()},
        FormatCase{"NineDigits", "0.333333333", Text::Format("%.9g", 1.0 / 3.0).str()},
        FormatCase{"NineDigitsLarge", "123456789", Text::Format("%.9g", 123456789.4).str()},
        FormatCase{"Exponent", "1e-20", Text::Format("%.9g", 1e-20).str()},
        FormatCase{"Fixed", "  3.14", Text::Format("%6.2f", 3.14159).str()},
        FormatCase{"WidthInt", " eqn[  7]", Text::Format(" eqn[%3d]", 7).str()},
        FormatCase{"Percent", "100%", Text::Format("%d%%", 100).str()},
        FormatCase{"StarWidth", "   42", Text::Format("%*d", 5, 42).str()},
        FormatCase{"LengthModifierIgnored", "7 8", Text::Format("%ld %lld", 7L, 8LL).str()},
        FormatCase{"Hex", "ff", Text::Format("%x", 255).str()},
        FormatCase{"Char", "x", Text::Format("%c", 'x').str()},
        FormatCase{"Enumerations", "7 12", Text::Format("%d %d", kCodeSeven, ScopedCode::kTwelve).str()},
        FormatCase{"Bool", "1", Text::Format("%d", true).str()},
        FormatCase{"PrecisionCutsText", "abc", Text::Format("%.3s", "abcdef").str()},
        // A number for %s is written as text; a real for %d is truncated; text for %g is read as a number.
        FormatCase{"IntForText", "n=5", Text::Format("n=%s", 5).str()},
        FormatCase{"RealForInt", "2", Text::Format("%d", 2.9).str()},
        FormatCase{"TextForReal", "1.5", Text::Format("%g", "1.5").str()},
        // Missing arguments leave the directive as written; nothing is read from elsewhere.
        FormatCase{"MissingArgument", "a=1 b=%s c=%d", Text::Format("a=%d b=%s c=%d", 1).str()},
        FormatCase{"ExtraArgumentIgnored", "x", Text::Format("x", 1, 2).str()},
        FormatCase{"UnknownConversion", "%y", Text::Format("%y", 1).str()},
        FormatCase{"TrailingPercent", "50%", Text::Format("50%").str()},
        FormatCase{"HugeWidthRefused", "%99999999d", Text::Format("%99999999d", 1).str()}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* name;
  const char* text;
  bool is_number;
  double real;
  long whole;
};

class TextNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextNumberTest, Reads) {
  const NumberCase& c = GetParam();
  Text t(c.text);
  EXPECT_EQ(t.IsNumber(), c.is_number);
  EXPECT_DOUBLE_EQ(t.MakeReal(), c.real);
  EXPECT_EQ(t.MakeLong(), c.whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextNumberTest,
                         ::testing::Values(NumberCase{"Integer", "42", true, 42.0, 42},
                                           NumberCase{"Negative", "-1.5", true, -1.5, -1},
                                           NumberCase{"Blanks", "  2.5e3 ", true, 2500.0, 2500},
                                           NumberCase{"PointOnly", "0.1", true, 0.1, 0},
                                           NumberCase{"CommaIsNotADecimalSign", "0,1", false, kEmpty, -32767},
                                           NumberCase{"TrailingText", "12abc", false, kEmpty, -32767},
                                           NumberCase{"Empty", "", false, kEmpty, -32767},
                                           NumberCase{"Infinity", "inf", false, kEmpty, -32767},
                                           NumberCase{"NotANumber", "nan", false, kEmpty, -32767},
                                           NumberCase{"Hexadecimal", "0x10", false, kEmpty, -32767}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, SearchAndSubText) {
  Text t("Feed_Clone-1 Stream");
  EXPECT_TRUE(t.Contains("_Clone-"));
  EXPECT_FALSE(t.Contains("stream"));
  EXPECT_TRUE(t.ContainsNoCase("stream"));
  EXPECT_EQ(t.Find("Stream"), 13u);
  EXPECT_EQ(t.FindNoCase("STREAM"), 13u);
  EXPECT_EQ(t.Find("absent"), Text::npos);
  EXPECT_EQ(t.SubText(5, 5), "Clone");
  EXPECT_EQ(t.SubText(13), "Stream");
  EXPECT_EQ(t.SubText(100), "");
  EXPECT_EQ(Text("aBc").Upper(), "ABC");
  EXPECT_EQ(Text("aBc").Lower(), "abc");
  Text padded(" \t x y \n");
  EXPECT_EQ(padded.TrimEndsOfWhitespace(), "x y");
}

// Numbers are written and read with a point whatever the process locale is.
TEST(TextTest, FormatsInTheCLocaleUnderACommaLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
  std::string old = std::setlocale(LC_ALL, nullptr);
  bool comma_locale = false;
  for (const char* n : names) {
    if (std::setlocale(LC_ALL, n) != nullptr) {
      comma_locale = true;
      break;
    }
  }
  if (comma_locale) {
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5") << "the comma locale is not in effect";
  }
  EXPECT_EQ(Text::Format("%.9g|%6.2f", 0.1, 2.5).str(), "0.1|  2.50");
  EXPECT_DOUBLE_EQ(Text("2.5").MakeReal(), 2.5);
  EXPECT_FALSE(Text("2,5").IsNumber());
  std::setlocale(LC_ALL, old.c_str());
  if (!comma_locale) {
    GTEST_SKIP() << "no comma-decimal locale installed (scripts/install-deps installs locales-all); "
                    "only the C-locale path was checked";
  }
}

}  // namespace
}  // namespace vexor
