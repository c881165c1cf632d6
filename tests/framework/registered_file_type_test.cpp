#include "framework/registered_file_type.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/viewable.h"

namespace vexor {
namespace {

class TestDocumentType : public RegisteredFileType {
 public:
  using RegisteredFileType::RegisteredFileType;
  std::unique_ptr<Viewable> Create(Viewable* owner, const Text& text) override {
    auto doc = std::make_unique<Viewable>(owner);
    doc->SetName(text);
    return doc;
  }
};

const TestDocumentType kTestTemplateType("TSTTPL", "Template", ".ttp");
const RegisteredFileType kTestCaseType("TSTSIM", "Case", ".tsc");

struct LookupCase {
  const char* test_name;
  const char* key;
  const char* category;  // null: not found
};

class RegisteredFileTypeTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(RegisteredFileTypeTest, FindsByKeyWithoutRegardToCase) {
  const LookupCase& c = GetParam();
  RegisteredFileType* type = GetRegisteredFileType(c.key);
  if (c.category == nullptr) {
    EXPECT_EQ(type, nullptr);
  } else {
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Category(), c.category);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RegisteredFileTypeTest,
                         ::testing::Values(LookupCase{"Exact", "TSTTPL", "Template"},
                                           LookupCase{"LowerCase", "tstsim", "Case"},
                                           LookupCase{"Unknown", "NOPE", nullptr},
                                           LookupCase{"Empty", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.test_name); });

TEST(RegisteredFileTypeTest, CreateIsVirtualAndTheBaseCreatesNothing) {
  Viewable owner;
  auto doc = GetRegisteredFileType("TSTTPL")->Create(&owner, "Template1");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetName(), "Template1");
  EXPECT_EQ(doc->OwnerViewable(), &owner);
  EXPECT_EQ(GetRegisteredFileType("TSTSIM")->Create(&owner, "x"), nullptr);
}

TEST(RegisteredFileTypeTest, DuplicateKeyAndCopiesDoNotReplaceTheFirst) {
  {
    RegisteredFileType duplicate("tsttpl", "Other", ".x");
    EXPECT_FALSE(duplicate.Registered());
    EXPECT_EQ(GetRegisteredFileType("TSTTPL"), &kTestTemplateType);
    RegisteredFileType copy(kTestCaseType);
    EXPECT_EQ(copy.Extension(), ".tsc");
    EXPECT_FALSE(copy.Registered());
  }
  EXPECT_EQ(GetRegisteredFileType("TSTTPL"), &kTestTemplateType);
  EXPECT_EQ(GetRegisteredFileType("TSTSIM"), &kTestCaseType);
}

}  // namespace
}  // namespace vexor
