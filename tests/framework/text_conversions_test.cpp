#include "framework/text_conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "framework/empty.h"
#include "framework/questions.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

// Runs the tests of this file under a comma-decimal locale when one is installed, set both ways a
// program may set it (setlocale and std::locale::global).
class CommaLocale {
 public:
  CommaLocale() : old_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      try {
        std::locale::global(std::locale(name));
        active_ = true;
        break;
      } catch (const std::runtime_error&) {
      }
    }
  }
  ~CommaLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, old_.c_str());
  }
  bool active() const { return active_; }

 private:
  std::string old_;
  bool active_ = false;
};

struct NumCase {
  const char* name;
  double value;
  const char* text;
};

class NumToTextTest : public ::testing::TestWithParam<NumCase> {};

TEST_P(NumToTextTest, WritesInTheCLocale) {
  CommaLocale locale;
  EXPECT_EQ(NumToText(GetParam().value), GetParam().text);
  if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed; checked in the C locale only";
}

INSTANTIATE_TEST_SUITE_P(Cases, NumToTextTest,
                         ::testing::Values(NumCase{"Empty", -32767.0, "FEMPTY"},
                                           NumCase{"NearlyEmpty", -32767.0 + 5e-11, "FEMPTY"},
                                           NumCase{"NotQuiteEmpty", -32767.0 + 1e-4, "-32766.9999"},
                                           NumCase{"OneTenth", 0.1, "0.1"},
                                           NumCase{"NineDigitsAtMost", 3.14159265358979, "3.14159265"},
                                           NumCase{"Large", 1.5e12, "1.5e+12"}, NumCase{"Zero", 0.0, "0"},
                                           NumCase{"Negative", -273.15, "-273.15"},
                                           NumCase{"Whole", 101.325, "101.325"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextNumCase {
  const char* name;
  const char* text;
  double value;
};

class TextToNumberTest : public ::testing::TestWithParam<TextNumCase> {};

TEST_P(TextToNumberTest, ReadsInTheCLocale) {
  CommaLocale locale;
  EXPECT_DOUBLE_EQ(TextToNumber(GetParam().text), GetParam().value);
  if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed; checked in the C locale only";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToNumberTest,
    ::testing::Values(TextNumCase{"EmptyText", "", kEmpty}, TextNumCase{"LowerCaseFempty", "fempty", kEmpty},
                      TextNumCase{"Fempty", "FEMPTY", kEmpty}, TextNumCase{"Point", "0.1", 0.1},
                      TextNumCase{"Exponent", "1.5e+12", 1.5e12}, TextNumCase{"Comma", "0,1", kEmpty},
                      TextNumCase{"Garbage", "abc", kEmpty}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextConversionsTest, NumberRoundTripsThroughText) {
  CommaLocale locale;
  for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, -1e-300, 12345.678901}) {
    double back = TextToNumber(NumToText(v));
    EXPECT_NEAR(back, v, std::abs(v) * 1e-8) << v;
  }
}

struct EscapeCase {
  const char* name;
  std::string input;
  std::string escaped;
};

class XMLEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XMLEscapeTest, Escapes) {
  Text t(GetParam().input);
  XMLEscape(t);
  EXPECT_EQ(t.str(), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLEscapeTest,
                         ::testing::Values(EscapeCase{"Entities", "a<b & 'c' \"d\" >",
                                                      "a&lt;b &amp; &apos;c&apos; &quot;d&quot; &gt;"},
                                           EscapeCase{"TwoApostrophes", "it''s", "it&apos;&apos;s"},
                                           EscapeCase{"TabBecomesUnderscore", "a\tb", "a_b"},
                                           EscapeCase{"AccentedLetterEachByte", "caf\xC3\xA9", "caf__"},
                                           EscapeCase{"LineFeedAndReturnSurvive", "a\r\nb", "a\r\nb"},
                                           EscapeCase{"Backquote", "a`b", "a_b"},
                                           EscapeCase{"Delete", "a\x7f", "a_"},
                                           EscapeCase{"NulByte", std::string("a\0b", 3), "a_b"},
                                           EscapeCase{"PlainAscii", "Feed-1 (kPa) ~!", "Feed-1 (kPa) ~!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextConversionsTest, EscapeCutsOverlongTextAfterTheError) {
  ClearShown();
  Text t(std::string(kMaxEscapeLength + 10, 'a'));
  XMLEscape(t);
  EXPECT_EQ(t.Length(), kMaxEscapeLength);
  auto errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].key, "XMLNameTooLong");
}

struct UnescapeCase {
  const char* name;
  const char* input;
  const char* output;
};

class XMLUnescapeEntityTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(XMLUnescapeEntityTest, Unescapes) {
  Text t(GetParam().input);
  XMLUnescapeEntity(t);
  EXPECT_EQ(t, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLUnescapeEntityTest,
                         ::testing::Values(UnescapeCase{"Lt", "&lt;", "<"},
                                           UnescapeCase{"UpperCase", "&AMP;", "&"},
                                           UnescapeCase{"Quot", "&quot;", "\""},
                                           UnescapeCase{"Apos", "&apos;", "'"},
                                           UnescapeCase{"InsideLongerText", "a&lt;", "a&lt;"},
                                           UnescapeCase{"Unknown", "&nbsp;", "&nbsp;"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ElementNameCase {
  const char* name;
  const char* input;
  const char* output;
  const char* restored;
};

class XMLElementNameTest : public ::testing::TestWithParam<ElementNameCase> {};

TEST_P(XMLElementNameTest, MakesLegalNames) {
  Text t(GetParam().input);
  XMLElementName(t);
  EXPECT_EQ(t, GetParam().output);
  XMLElementNameRestore(t);
  EXPECT_EQ(t, GetParam().restored);
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLElementNameTest,
                         ::testing::Values(ElementNameCase{"DigitHyphenSpace", "1st-stage feed",
                                                           "_1st-stage_feed", "1st-stage_feed"},
                                           ElementNameCase{"LeadingHyphen", "-x", "_x", "_x"},
                                           ElementNameCase{"LeadingDot", ".x.y", "_x.y", "_x.y"},
                                           ElementNameCase{"Plain", "Feed_1", "Feed_1", "Feed_1"},
                                           ElementNameCase{"Symbols", "a/b:c", "a_b_c", "a_b_c"},
                                           ElementNameCase{"NonAsciiEachByte", "\xC3\xA9t", "__t", "__t"},
                                           ElementNameCase{"Empty", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<EnumLabel> kEntries = {{0, "Off"}, {1, "On"}, {7, "<"}, {9, "A&B"}};

struct EnumCase {
  const char* name;
  const char* text;
  int value;
};

class ConvertTextToEnumTest : public ::testing::TestWithParam<EnumCase> {};

TEST_P(ConvertTextToEnumTest, FindsTheEntry) {
  EXPECT_EQ(ConvertTextToEnum(GetParam().text, kEntries), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertTextToEnumTest,
                         ::testing::Values(EnumCase{"OtherCase", "on", 1}, EnumCase{"Entity", "&lt;", 7},
                                           EnumCase{"NumberWithoutLabel", "3", 3},
                                           EnumCase{"RealTruncated", "3.9", 3},
                                           EnumCase{"FemptyWithoutLabel", "FEMPTY", -32767},
                                           EnumCase{"HugeNumber", "1e30", -32767}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextConversionsTest, EnumValueToTextEscapesTheLabel) {
  EXPECT_EQ(EnumValueToText(1, kEntries), "On");
  EXPECT_EQ(EnumValueToText(9, kEntries), "A&amp;B");
  EXPECT_EQ(EnumValueToText(4, kEntries), "4");
  EXPECT_EQ(EnumValueToText(-32767, kEntries), "FEMPTY");
  // Written and read back, a label gives its value again.
  EXPECT_EQ(ConvertTextToEnum(EnumValueToText(7, kEntries).c_str(), kEntries), 7);
}

}  // namespace
}  // namespace vexor

namespace vexor {
namespace {

// An object with one attachment, "MaterialStream.500", and enumerations known by moniker.
class Owner : public Viewable {
 public:
  Viewable* attached = nullptr;
  Viewable* AttachedObject(const VarDescription& desc) override {
    if (desc.HasObjectPart() && desc.ObjectPath().front().Name() == "MaterialStream") return attached;
    return Viewable::AttachedObject(desc);
  }
};

class EnumThroughObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.attached = &stream_;
    SetEnumerationLookup([this](Viewable* object, const VarDescription& desc) {
      asked_object_ = object;
      asked_moniker_ = desc.GetMoniker();
      if (desc.VariableIs("Boolean")) return std::vector<EnumEntry>{{0, "No"}, {1, "Yes"}, {2, "<Auto>"}};
      return std::vector<EnumEntry>{};
    });
  }
  void TearDown() override { SetEnumerationLookup(nullptr); }

  Owner owner_;
  Viewable stream_;
  Viewable* asked_object_ = nullptr;
  Text asked_moniker_;
};

TEST_F(EnumThroughObjectTest, OwnVariable) {
  EXPECT_EQ(ConvertTextToEnum("yes", &owner_, ":Boolean.510"), 1);
  EXPECT_EQ(asked_object_, &owner_);
  EXPECT_EQ(asked_moniker_, ":Boolean.510");
  EXPECT_EQ(EnumValueToText(2, &owner_, ":Boolean.510"), "&lt;Auto&gt;");
  EXPECT_EQ(ConvertTextToEnum("<auto>", &owner_, ":Boolean.510"), 2);
  // Only a text that is one whole entity is unescaped: an escaped label read back as it was written is
  // not found (an XML reader has already turned entities back into characters).
  EXPECT_EQ(ConvertTextToEnum("&lt;Auto&gt;", &owner_, ":Boolean.510"), -32767);
  EXPECT_EQ(ConvertTextToEnum("3", &owner_, ":Boolean.510"), 3);
}

TEST_F(EnumThroughObjectTest, AttachedObjectsVariable) {
  EXPECT_EQ(ConvertTextToEnum("No", &owner_, "MaterialStream.500:Boolean.7"), 0);
  EXPECT_EQ(asked_object_, &stream_);
  EXPECT_EQ(asked_moniker_, ":Boolean.7");
}

TEST_F(EnumThroughObjectTest, WithoutEnumerationTheTextIsANumber) {
  EXPECT_EQ(ConvertTextToEnum("4", &owner_, ":Index.1"), 4);
  EXPECT_EQ(EnumValueToText(4, &owner_, ":Index.1"), "4");
  EXPECT_EQ(ConvertTextToEnum("Yes", nullptr, ":Boolean.510"), -32767);
}

struct ResolveCase {
  const char* name;
  const char* moniker;
  bool attached_exists;
  const char* expected_moniker;
  bool expect_stream;
};

class ResolveMonikerTargetTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveMonikerTargetTest, Resolves) {
  const ResolveCase& c = GetParam();
  Owner owner;
  Viewable stream;
  if (c.attached_exists) owner.attached = &stream;
  Text moniker(c.moniker);
  Viewable* target = ResolveMonikerTarget(moniker, &owner);
  EXPECT_EQ(target, c.expect_stream ? &stream : static_cast<Viewable*>(&owner));
  EXPECT_EQ(moniker, c.expected_moniker);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveMonikerTargetTest,
    ::testing::Values(ResolveCase{"Self", ":Temperature.501.0", true, ":Temperature.501.0", false},
                      ResolveCase{"SelfWithoutColon", "ExtraData.501", true, "ExtraData.501", false},
                      ResolveCase{"Attached", "MaterialStream.500:Pressure.501.0", true, ":Pressure.501.0",
                                  true},
                      ResolveCase{"MissingTargetFallsBack", "MaterialStream.500:Pressure.501", false,
                                  ":Pressure.501", false},
                      ResolveCase{"Unparsable", "a b c", true, "a b c", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
