#include "core/registered_template_file_type.h"

#include <gtest/gtest.h>

#include "framework/viewable.h"

namespace vexor {
namespace {

class TestTemplateFileType : public RegisteredTemplateFileType {
 public:
  using RegisteredTemplateFileType::RegisteredTemplateFileType;
  std::unique_ptr<Viewable> Create(Viewable* owner, const Text& text) override {
    last_owner = owner;
    auto made = std::make_unique<Viewable>();
    made->SetName(text);
    return made;
  }
  Viewable* last_owner = nullptr;
};

TEST(RegisteredTemplateFileTypeTest, TemplateKeysCreateTheirSubFlowsheet) {
  TestTemplateFileType type(Text("XTPLTEST"), Text(".xtp"));
  ASSERT_TRUE(type.Registered());
  EXPECT_EQ(type.Category(), Text("Template"));
  Viewable owner;
  std::unique_ptr<Viewable> made = CreateTemplateFromFileType(Text("xtpltest"), &owner, Text("Sub"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), Text("Sub"));
  EXPECT_EQ(type.last_owner, &owner);
}

TEST(RegisteredTemplateFileTypeTest, OtherCategoriesAndUnknownKeysCreateNothing) {
  RegisteredFileType case_type(Text("XSIMTEST"), Text("Case"), Text(".xsm"));
  Viewable owner;
  EXPECT_EQ(CreateTemplateFromFileType(Text("XSIMTEST"), &owner, Text("x")), nullptr);
  EXPECT_EQ(CreateTemplateFromFileType(Text("NOSUCHKEY"), &owner, Text("x")), nullptr);
}

}  // namespace
}  // namespace vexor
