#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "case/case_summary.h"
#include "xml_test_objects.h"

namespace vexor::testing {
namespace {

std::string Summary(SimulationCase& sim_case) {
  auto path =
      std::filesystem::temp_directory_path() / ("vexor_summary_" + std::to_string(::getpid()) + ".xml");
  EXPECT_TRUE(DumpXMLDoc(sim_case, path.string()));
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::filesystem::remove(path);
  return ss.str();
}

TEST(CaseSummaryTest, ListsOperationsAndStreamsInByteOrderOfTheirNames) {
  CaseWithMain holder;
  FlowSheet* main = holder.Main();
  main->CreateNewFlowObject(&XmlOpType(), "b");
  main->CreateNewFlowObject(&XmlStreamType(), "s2");
  main->CreateNewFlowObject(&XmlOpType(), "a");
  main->CreateNewFlowObject(&XmlOpType(), "B & C");
  main->CreateNewFlowObject(&XmlStreamType(), "S1");
  std::string text = Summary(holder.Case());
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<Document Name=", 0), 0u) << text;
  auto upper = text.find(" B &amp; C\"");
  auto lower_a = text.find(" a\"");
  auto lower_b = text.find(" b\"");
  ASSERT_NE(upper, std::string::npos) << text;
  EXPECT_LT(upper, lower_a);
  EXPECT_LT(lower_a, lower_b);
  EXPECT_LT(text.find(" S1\""), text.find(" s2\""));
  EXPECT_LT(text.find("</Operations>"), text.find(" S1\""));
  // Operations without connected streams have no port elements.
  EXPECT_EQ(text.find("<Feed"), std::string::npos);
  EXPECT_NE(text.find("  <Flowsheet Name=\"Main\">\n    <PropertyPackage>      <Package Name=\"\">\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), "</Document>\n");
}

}  // namespace
}  // namespace vexor::testing
