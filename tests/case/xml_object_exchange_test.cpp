#include "case/xml_object_exchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "xml_test_objects.h"

namespace vexor::testing {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---------------------------------------------------------------- one object

TEST(XmlObjectExchangeTest, ExportedObjectIsImportedIntoAnObjectOfTheSameTypeWhateverItsName) {
  CaseWithMain source;
  auto* op = static_cast<XmlTestOp*>(source.Main()->CreateNewFlowObject(&XmlOpType(), "Mix"));
  source.Main()->CreateNewFlowObject(&XmlStreamType(), "Feed");
  op->duty_ = 99.25;
  op->label_ = "exported";
  auto path =
      (std::filesystem::temp_directory_path() / ("vexor_unitop_" + std::to_string(::getpid()) + ".xml"))
          .string();
  CaseReaderOptions options = ObjectExchangeOptions();
  ASSERT_TRUE(ExportObjectXml(source.Case(), op, path, options));
  std::string text = ReadFile(path);
  EXPECT_EQ(text.find("<FlowSheets>"), std::string::npos);
  EXPECT_EQ(text.find("<CaseProperties>"), std::string::npos);
  EXPECT_EQ(text.find("<PFDs>"), std::string::npos);
  EXPECT_EQ(text.find("<XmlTestStreamObject>"), std::string::npos);
  // Exporting again overwrites the same file.
  ASSERT_TRUE(ExportObjectXml(source.Case(), op, path, options));
  EXPECT_EQ(ReadFile(path), text);

  CaseWithMain target;
  auto* same = static_cast<XmlTestOp*>(target.Main()->CreateNewFlowObject(&XmlOpType(), "Elsewhere"));
  auto* other = static_cast<XmlTestOp*>(target.Main()->CreateNewFlowObject(&XmlOtherOpType(), "Other"));
  Text error;
  ASSERT_TRUE(ImportObjectXml(target.Case(), same, path, options, error)) << error.str();
  EXPECT_EQ(same->duty_, 99.25);
  EXPECT_EQ(same->label_, "exported");
  EXPECT_EQ(same->GetName(), "Elsewhere");
  ASSERT_TRUE(ImportObjectXml(target.Case(), other, path, options, error)) << error.str();
  EXPECT_EQ(other->duty_, 1250.5);  // another type receives nothing
  EXPECT_EQ(target.Main()->GetFlowObjectColn().size(), 2u);
}

TEST(XmlObjectExchangeTest, TheCallersActiveObjectsAreNotExported) {
  CaseWithMain source;
  auto* op = static_cast<XmlTestOp*>(source.Main()->CreateNewFlowObject(&XmlOpType(), "Mix"));
  auto* feed = source.Main()->CreateNewFlowObject(&XmlStreamType(), "Feed");
  auto path = (std::filesystem::temp_directory_path() /
               ("vexor_unitop_active_" + std::to_string(::getpid()) + ".xml"))
                  .string();
  CaseReaderOptions options = ObjectExchangeOptions();
  options.AppendActiveObject(feed);
  ASSERT_TRUE(ExportObjectXml(source.Case(), op, path, options));
  std::string text = ReadFile(path);
  std::filesystem::remove(path);
  EXPECT_NE(text.find("<XmlTestOpObject>"), std::string::npos);
  EXPECT_EQ(text.find("<XmlTestStreamObject>"), std::string::npos);
  EXPECT_EQ(options.GetActiveObjects().size(), 1u);  // the caller's options are left as they were
}

}  // namespace
}  // namespace vexor::testing
