#include "case/print_spec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/questions.h"
#include "xml_test_objects.h"

namespace vexor::testing {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PrintSpecTest, FileHoldsTheCaseDefinitionAndTheKeptTextIsLinked) {
  CaseWithMain holder;
  holder.Main()->CreateNewFlowObject(&XmlOpType(), "Op \"1\"");
  auto path = std::filesystem::temp_directory_path() / ("vexor_ps_" + std::to_string(::getpid()) + ".xml");
  ASSERT_TRUE(CreatePrintSpecFlowsheet(holder.Case(), false, path.string(), nullptr, nullptr));
  std::string file = ReadAll(path);
  std::filesystem::remove(path);
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\"?>\n<CaseDefinition>", 0), 0u);
  EXPECT_NE(file.find("OwnerName=\"Op &quot;1&quot;\""), std::string::npos);
  Text kept;
  ASSERT_TRUE(CreatePrintSpecFlowsheet(holder.Case(), true, "", nullptr, &kept));
  EXPECT_TRUE(kept.StartsWith("\\BVKT<?xml"));
}

TEST(PrintSpecTest, DifferingOptionsAskWhichToUse) {
  CaseWithMain holder;
  holder.Main()->CreateNewFlowObject(&XmlOpType(), "Op");
  CaseReaderOptions own = StandardXmlOptions();
  own.SetSelectedUnitOpData(false);
  auto path = std::filesystem::temp_directory_path() / ("vexor_ps2_" + std::to_string(::getpid()) + ".xml");
  SetDefaultAnswer("XmlOptionsQuery", 1);
  ASSERT_TRUE(CreatePrintSpecFlowsheet(holder.Case(), false, path.string(), &own, nullptr));
  EXPECT_NE(ReadAll(path).find("<XmlTestOpObject>"), std::string::npos);  // the standard options
  SetDefaultAnswer("XmlOptionsQuery", 0);
  ASSERT_TRUE(CreatePrintSpecFlowsheet(holder.Case(), false, path.string(), &own, nullptr));
  EXPECT_EQ(ReadAll(path).find("<XmlTestOpObject>"), std::string::npos);  // the case's own
  RemoveDefaultAnswer("XmlOptionsQuery");
  std::filesystem::remove(path);
}

// A new case keeps its print-spec flowsheet current from the start: the first change of a print setting
// rebuilds it without the refresh flag being set first.
TEST(PrintSpecTest, NewCaseRebuildsOnTheFirstChangeOfAPrintSetting) {
  std::unique_ptr<SimulationCase> the_case = SimulationCase::CreateNew();
  EXPECT_TRUE(the_case->KeepPrintSpecCurrent());
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.316")), 1.0);
  the_case->Specify(VarDescription(":Boolean.369"), 0.0);
  EXPECT_EQ(the_case->PrintSpecRebuildCount(), 1);

  // Cleared, the flag stops the rebuilds.
  the_case->Specify(VarDescription(":Boolean.316"), 0.0);
  the_case->Specify(VarDescription(":Boolean.369"), 1.0);
  EXPECT_EQ(the_case->PrintSpecRebuildCount(), 1);
}

}  // namespace
}  // namespace vexor::testing
