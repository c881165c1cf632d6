#include "case/case_parameter_exchange.h"

#include <gtest/gtest.h>

#include <string>

#include "case/xml_case_reader.h"
#include "xml_test_objects.h"

namespace vexor::testing {
namespace {

TEST(CaseParameterExchangeTest, CaseNameTravelsThroughCaseProperties) {
  CaseWithMain source;
  source.Case().SetName("Plant & Co");
  CSpecInfo tree;
  CaseParameterExchange exchange(&source.Case());
  ASSERT_TRUE(exchange.ConstructParams(tree));
  ASSERT_EQ(tree.GetSpecList().size(), 1u);  // no notes: only the name
  EXPECT_EQ(tree.GetSpecList()[0]->name_, "CaseFlowShtName");

  CaseReaderOptions options;
  CXMLCaseReader writer(&source.Case());
  writer.SetOptions(&options);
  std::string text;
  ASSERT_TRUE(writer.WriteCase(text, nullptr, false));
  EXPECT_NE(text.find("<Value>Plant &amp; Co</Value>"), std::string::npos);
  CaseWithMain target;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  ASSERT_TRUE(reader.ReadCaseString(text)) << reader.LastError().str();
  EXPECT_EQ(target.Case().GetName(), "Plant & Co");
}

TEST(CaseParameterExchangeTest, TheCaseAnswersItsExchangeAsItsInfoCallback) {
  CaseWithMain source;
  CInfoCallback* callback = source.Case().GetInfoCallback();
  ASSERT_NE(callback, nullptr);
  EXPECT_NE(dynamic_cast<CaseParameterExchange*>(callback), nullptr);
  EXPECT_EQ(callback->GetOwner(), &source.Case());
  EXPECT_EQ(source.Case().GetInfoCallback(), callback);  // one exchange for the case's life
  EXPECT_TRUE(callback->PostImportCleanUp());
  EXPECT_TRUE(callback->PublishVariablesInGlobal(false));
  EXPECT_FALSE(callback->NotifyVariableChanging(nullptr));
}

TEST(CaseParameterExchangeTest, CalculatedEntriesAreNotApplied) {
  CaseWithMain target;
  target.Case().SetName("Kept");
  CSpecInfo tree;
  tree.AddText("CaseFlowShtName", "Other", ":Name", kModifyCalculated);
  CaseParameterExchange exchange(&target.Case());
  EXPECT_TRUE(exchange.InitFrom(tree));
  EXPECT_EQ(target.Case().GetName(), "Kept");
}

}  // namespace
}  // namespace vexor::testing
