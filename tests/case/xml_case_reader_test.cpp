#include "case/xml_case_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "case/case_file.h"
#include "case/session.h"
#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "case/xml_case.h"
#include "flowsheet/flowsheet.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "framework/trace.h"
#include "xml_test_objects.h"

namespace vexor::testing {
namespace {

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("vexor_xmlcase_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string Write(SimulationCase& sim_case, CaseReaderOptions* options) {
  CXMLCaseReader reader(&sim_case);
  reader.SetOptions(options);
  std::string out;
  EXPECT_TRUE(reader.WriteCase(out, nullptr, false));
  return out;
}

// Main flowsheet: a feed stream, an operation, a template whose sub-flowsheet holds a stream and a nested
// template (so three flowsheets); the operation is attached to the stream inside the sub-flowsheet.
struct BuiltCase {
  CaseWithMain holder;
  XmlTestOp* op = nullptr;
  XmlTestStream* inner = nullptr;
};

void Build(BuiltCase& built) {
  FlowSheet* main = built.holder.Main();
  auto* feed = static_cast<XmlTestStream*>(main->CreateNewFlowObject(&XmlStreamType(), "Feed"));
  ASSERT_NE(feed, nullptr);
  feed->temperature_ = 1.0 / 3.0;
  auto* tpl = main->CreateNewFlowObject(&XmlTemplateType(), "TPL1");
  ASSERT_NE(tpl, nullptr);
  FlowSheet* sub = tpl->GetSubFlowSheet();
  sub->SetName("Sub1");
  built.inner = static_cast<XmlTestStream*>(sub->CreateNewFlowObject(&XmlStreamType(), "Inner"));
  ASSERT_NE(built.inner, nullptr);
  auto* nested = sub->CreateNewFlowObject(&XmlTemplateType(), "TPL2");
  ASSERT_NE(nested, nullptr);
  nested->GetSubFlowSheet()->SetName("Deep");
  built.op = static_cast<XmlTestOp*>(main->CreateNewFlowObject(&XmlOpType(), "Mix & <Heat>"));
  ASSERT_NE(built.op, nullptr);
  built.op->label_ = "He said \"5 < 6\" & 'left'";
  built.op->feed_ = built.inner;
  built.op->stage_names_.Add("Top");
  built.op->stage_names_.Add("Bottom & sump");
  built.op->heights_ = {1.5, 123456789.123};
  built.op->draws_ = {feed, built.inner};
  built.op->gain_ = -2.5e-7;
}

TEST(CXMLCaseReaderTest, WriteReadWriteGivesIdenticalText) {
  BuiltCase first;
  Build(first);
  CaseReaderOptions options;
  std::string text = Write(first.holder.Case(), &options);
  ASSERT_NE(text.find("<DocumentType>VEXOR XML</DocumentType>"), std::string::npos);
  ASSERT_NE(text.find("<TaggedName>Inner @Sub1</TaggedName>"), std::string::npos) << text;
  ASSERT_NE(text.find("<TaggedName>Deep @Sub1</TaggedName>"), std::string::npos) << text;

  CaseWithMain second;
  CaseReaderOptions read_options;
  CXMLCaseReader reader(&second.Case());
  reader.SetOptions(&read_options);
  ASSERT_TRUE(reader.ReadCaseString(text)) << reader.LastError().str();
  EXPECT_EQ(FlowSheetsOf(&second.Case()).size(), 3u);
  auto* op = dynamic_cast<XmlTestOp*>(second.Main()->FindFlowObj(&XmlOpType(), "Mix & <Heat>", false));
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->label_, "He said \"5 < 6\" & 'left'");
  ASSERT_NE(op->feed_, nullptr);
  EXPECT_EQ(op->feed_->GetName(), "Inner");
  EXPECT_EQ(TaggedNameOf(op->feed_), "Inner @Sub1");
  ASSERT_EQ(op->draws_.size(), 2u);
  EXPECT_EQ(op->draws_[1], op->feed_);
  EXPECT_EQ(Write(second.Case(), &options), text);
}

TEST(CXMLCaseReaderTest, FileRoundTripThroughThePublicEntryPoints) {
  BuiltCase first;
  Build(first);
  auto dir = TempDir();
  Text error;
  ASSERT_TRUE(WriteXmlCase(first.holder.Case(), (dir / "a").string() + ".xml", error)) << error.str();
  EXPECT_TRUE(IsXmlCaseFile((dir / "a.xml").string()));
  std::string written = ReadFile(dir / "a.xml");
  CaseWithMain second;
  CaseReaderOptions options;
  CXMLCaseReader reader(&second.Case());
  reader.SetOptions(&options);
  ASSERT_TRUE(reader.ReadCaseFile((dir / "a.xml").string(), false, true, "")) << reader.LastError().str();
  reader.SetDocumentFile((dir / "a.xml").string());
  ASSERT_TRUE(reader.WriteCaseFile((dir / "b.xml").string()));
  EXPECT_EQ(ReadFile(dir / "b.xml"), written);
}

TEST(CXMLCaseReaderTest, EscapesNamesInEveryTextAndAttribute) {
  BuiltCase built;
  Build(built);
  CaseReaderOptions options;
  std::string text = Write(built.holder.Case(), &options);
  EXPECT_NE(text.find("OwnerName=\"Mix &amp; &lt;Heat&gt;\""), std::string::npos);
  EXPECT_NE(text.find("<Set OwnerName=\"Stages\"><Stage>Top</Stage>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Stage>Bottom &amp; sump</Stage>"), std::string::npos);
  EXPECT_EQ(text.find("Mix & <"), std::string::npos);
}

TEST(CXMLCaseReaderTest, WriterRules) {
  BuiltCase built;
  Build(built);
  CaseReaderOptions options;
  std::string text = Write(built.holder.Case(), &options);
  // Streams first, then the other objects; "True"/"False" texts are typed Boolean; empty sets write nothing.
  EXPECT_LT(text.find("<XmlTestStreamObject>"), text.find("<XmlTestOpObject>"));
  EXPECT_NE(text.find("<Value>True</Value>\n\t\t\t\t\t<ValueType>Boolean</ValueType>"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("<Unused"), std::string::npos);
  EXPECT_NE(text.find("<Value>0.333333333</Value>"), std::string::npos);
  EXPECT_NE(text.find("<Height>123456789</Height>"), std::string::npos);

  options.SetCondenseDataOnly(true);
  std::string condensed = Write(built.holder.Case(), &options);
  EXPECT_EQ(condensed.find("<CaseDescription>"), std::string::npos);
  EXPECT_EQ(condensed.find("OwnerType="), std::string::npos);
  EXPECT_NE(condensed.find("<Duty Type=\"Param\">"), std::string::npos);

  CXMLCaseReader reader(&built.holder.Case());
  std::string linked;
  reader.SetOptions(&options);
  reader.WriteCase(linked, nullptr, true);
  EXPECT_EQ(linked.rfind("\\BVKT<?xml version=\"1.0\"?>", 0), 0u);
}

TEST(CXMLCaseReaderTest, UnbalancedCloseIsMarked) {
  CXMLCaseReader reader(nullptr);
  std::string out;
  reader.SetOutput(&out);
  reader.CloseElement();
  EXPECT_EQ(out, "</CODING ERROR - XML IS NOT WELL FORMED>\n");
  EXPECT_EQ(reader.Depth(), 0);
}

TEST(CXMLCaseReaderTest, NumbersRoundTripUnderACommaDecimalLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  BuiltCase first;
  Build(first);
  first.holder.Case();
  CaseReaderOptions options;
  std::string text = Write(first.holder.Case(), &options);
  CaseWithMain second;
  CXMLCaseReader reader(&second.Case());
  reader.SetOptions(&options);
  bool read = reader.ReadCaseString(text);
  std::string again = Write(second.Case(), &options);
  auto* op = dynamic_cast<XmlTestOp*>(second.Main()->FindFlowObj(&XmlOpType(), "Mix & <Heat>", false));
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(read) << reader.LastError().str();
  EXPECT_NE(text.find("<Value>1250.5</Value>"), std::string::npos);
  EXPECT_NE(text.find("<Value>-2.5e-07</Value>"), std::string::npos);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->duty_, 1250.5);
  EXPECT_EQ(op->gain_, -2.5e-7);
  EXPECT_EQ(again, text);
}

// ---------------------------------------------------------------- detection

struct DetectionCase {
  const char* name;
  int line;  // line on which "VEXOR XML" stands (1-based)
  const char* extension;
  bool recognised;
};

class XmlCaseDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(XmlCaseDetectionTest, DocumentTypeWithinTheFirstFifteenLines) {
  const DetectionCase& c = GetParam();
  std::string text = "<?xml version=\"1.0\"?>\n<CaseDefinition>\n";
  for (int n = 3; n < c.line; ++n) text += "<!-- filler -->\n";
  text += "<CaseDescription><DocumentType>VEXOR XML</DocumentType></CaseDescription>\n</CaseDefinition>\n";
  auto path = TempDir() / (std::string(c.name) + c.extension);
  WriteFile(path, text);
  EXPECT_EQ(IsXmlCaseFile(path.string()), c.recognised);
  CaseWithMain target;
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  EXPECT_EQ(reader.ReadCaseFile(path.string(), false, true, ""), c.recognised) << reader.LastError().str();
}

INSTANTIATE_TEST_SUITE_P(Lines, XmlCaseDetectionTest,
                         ::testing::Values(DetectionCase{"Line15", 15, ".xml", true},
                                           DetectionCase{"Line16", 16, ".xml", false},
                                           DetectionCase{"UpperCaseExtension", 3, ".XML", true},
                                           DetectionCase{"OtherExtension", 3, ".txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- version 1.0

TEST(CXMLCaseReaderTest, VersionOneDocumentReads) {
  CaseWithMain target;
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  ASSERT_TRUE(
      reader.ReadCaseFile(std::string(VEXOR_TEST_DATA_DIR) + "/data/xml/version1.xml", false, true, ""))
      << reader.LastError().str();
  auto* first = dynamic_cast<XmlTestOp*>(target.Main()->FindFlowObj(&XmlOpType(), "Old1", false));
  auto* second = dynamic_cast<XmlTestOp*>(target.Main()->FindFlowObj(&XmlOpType(), "Old2", false));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->duty_, 42.0);
  EXPECT_EQ(first->label_, "v1 & old");
  ASSERT_NE(first->feed_, nullptr);
  EXPECT_EQ(first->feed_->GetName(), "S1");
  EXPECT_EQ(first->gain_, 7.0);
  // The second object keeps its parameters under its type name: version 2.0 rules from there on.
  EXPECT_EQ(second->duty_, 43.0);
  EXPECT_EQ(reader.Version(), 2.0);
}

// ---------------------------------------------------------------- bad input

struct BadInputCase {
  const char* name;
  const char* document;
  const char* expected;  // part of the error text
};

class XmlCaseBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(XmlCaseBadInputTest, RefusedWithAMessageAndNothingCreated) {
  const BadInputCase& c = GetParam();
  CaseWithMain target;
  target.Main()->CreateNewFlowObject(&XmlStreamType(), "Existing");
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  EXPECT_FALSE(reader.ReadCaseString(c.document));
  EXPECT_NE(reader.LastError().str().find(c.expected), std::string::npos) << reader.LastError().str();
  EXPECT_EQ(target.Main()->GetFlowObjectColn().size(), 1u);
  EXPECT_EQ(FlowSheetsOf(&target.Case()).size(), 1u);
}

constexpr const char* kHead =
    "<?xml version=\"1.0\"?><CaseDefinition><CaseDescription><DocumentType>VEXOR XML"
    "</DocumentType><XmlRecallVersion>2.0</XmlRecallVersion></CaseDescription>";

std::string Doc(const std::string& body) { return std::string(kHead) + body + "</CaseDefinition>"; }

const std::string kUnknownType =
    Doc("<FlowSheets><FlowSheet><Name>Main</Name><Objects>"
        "<Object><Name>T1</Name><Type>XmlTestTemplateObject</Type><FlowSheetName>S</FlowSheetName></Object>"
        "<Object><Name>P1</Name><Type>NoSuchPumpObject</Type></Object></Objects></FlowSheet></FlowSheets>");
// A known type that is no flowsheet object: its creation fails after the template was made.
const std::string kCreationFails =
    Doc("<FlowSheets><FlowSheet><Name>Main</Name><Objects>"
        "<Object><Name>T1</Name><Type>XmlTestTemplateObject</Type><FlowSheetName>S</FlowSheetName></Object>"
        "<Object><Name>V1</Name><Type>ViewableObject</Type></Object></Objects></FlowSheet></FlowSheets>");
const std::string kBadNumber =
    Doc("<FlowSheets><FlowSheet><Name>Main</Name><Objects><Object><Name>A</Name><Type>XmlTestOpObject</"
        "Type></Object>"
        "</Objects></FlowSheet></FlowSheets><FlowSheetObjects><XmlTestOpObject><Name>A</Name><TaggedName>A</"
        "TaggedName>"
        "<Type>XmlTestOpObject</Type><XmlTestOpObjectParams><Duty Type=\"Param\"><Value>1,5</Value>"
        "<ValueType>Real</ValueType></Duty></XmlTestOpObjectParams></XmlTestOpObject></FlowSheetObjects>");
std::string Deep() {
  std::string open, close;
  for (int i = 0; i < 500; ++i) {
    open += "<P" + std::to_string(i) + " Type=\"ParamSet\">";
    close = "</P" + std::to_string(i) + ">" + close;
  }
  return Doc("<CaseProperties>" + open + close + "</CaseProperties>");
}
const std::string kDeep = Deep();

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlCaseBadInputTest,
    ::testing::Values(BadInputCase{"Malformed", "<CaseDefinition><FlowSheets></CaseDefinition>",
                                   "malformed XML"},
                      BadInputCase{"WrongRoot", "<?xml version=\"1.0\"?><Recipe/>", "<Recipe>"},
                      BadInputCase{"WrongDocumentType",
                                   "<CaseDefinition><CaseDescription><DocumentType>OTHER</DocumentType>"
                                   "</CaseDescription></CaseDefinition>",
                                   "DocumentType"},
                      BadInputCase{"CreationFails", kCreationFails.c_str(), "Objects/Object"},
                      BadInputCase{"BadNumber", kBadNumber.c_str(), "XmlTestOpObjectParams/Duty"},
                      BadInputCase{"TooDeep", kDeep.c_str(), "nested deeper"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- web model

struct WebModelCase {
  const char* name;
  std::string contents;  // the case file's bytes
  std::string encoded;   // their base64 text
};

class XmlWebModelTest : public ::testing::TestWithParam<WebModelCase> {};

TEST_P(XmlWebModelTest, DocumentEmbedsTheCaseFile) {
  const WebModelCase& c = GetParam();
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("vexor_webmodel_" + std::to_string(::getpid()) + "_" + c.name);
  std::filesystem::create_directories(dir);
  std::string case_path = (dir / "plant.vsc").string();
  {
    std::ofstream f(case_path, std::ios::binary);
    f << c.contents;
  }
  CaseWithMain target;
  target.Case().SetWebModelName("Plant");
  target.Case().SetWebModelDescription("Gas plant");
  target.Case().SetWebModelServer("srv");
  target.Case().SetWebModelProject("proj");
  CXMLCaseReader reader(&target.Case());
  reader.SetDocumentFile(case_path);
  std::string out;
  ASSERT_TRUE(reader.WriteWebModel(out, nullptr, false));
  const std::string expected =
      "<?xml version=\"1.0\"?>\n<webmodels_root>\n"
      "\t<webmodel name=\"Plant\" description=\"Gas plant\" switch_time=\"20\" solve_time=\"10\" "
      "online_server=\"srv\" online_project=\"proj\">\n"
      "\t\t<txs_application id=\"vexor\" prog_id=\"VEXOR.Application\">\n"
      "\t\t\t<version major=\"3\" minor=\"2\" revision=\"0\"/>\n"
      "\t\t</txs_application>\n"
      "\t\t<file name=\"plant.vsc\" contents=\"" +
      c.encoded +
      "\"></file>\n"
      "\t\t<file name=\"plant_PFD.svg\" contents=\"\"></file>\n"
      "\t\t<flowsheet name=\"plant_PFD.svg\" >\n"
      "\t\t</flowsheet>\n"
      "\t</webmodel>\n"
      "</webmodels_root>\n";
  EXPECT_EQ(out, expected);
  // The file holds the same text.
  std::string web_path = (dir / "web.xml").string();
  ASSERT_TRUE(reader.WriteWebModelFile(web_path));
  std::ifstream in(web_path, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), expected);
  std::filesystem::remove_all(dir);
}

std::string Repeated(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, XmlWebModelTest,
    ::testing::Values(
        WebModelCase{"Empty", "", ""},
        WebModelCase{"Sentence", "Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
        // Longer than one piece of 8,192 bytes: the pieces join into one encoding.
        WebModelCase{"SeveralPieces", std::string(10000, 'a'), Repeated("YWFh", 3333) + "YQ=="}),
    [](const auto& info) { return std::string(info.param.name); });

// The user's texts and the case file's name are written as attribute values: quotes, ampersands and angle
// brackets in them are escaped, so the document stays well formed.
TEST(XmlWebModelTextTest, UserTextsAndFileNamesAreEscaped) {
  CaseWithMain target;
  target.Case().SetWebModelName("A&B \"east\"");
  target.Case().SetWebModelDescription("<gas> plant");
  target.Case().SetWebModelServer("srv");
  target.Case().SetWebModelProject("p&q");
  CXMLCaseReader reader(&target.Case());
  reader.SetDocumentFile("/nonexistent/R&D <1>.vsc");
  std::string out;
  ASSERT_TRUE(reader.WriteWebModel(out, nullptr, false));
  EXPECT_NE(out.find("<webmodel name=\"A&amp;B &quot;east&quot;\" description=\"&lt;gas&gt; plant\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("online_project=\"p&amp;q\""), std::string::npos) << out;
  EXPECT_NE(out.find("<file name=\"R&amp;D &lt;1&gt;.vsc\" contents=\"\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<flowsheet name=\"R&amp;D &lt;1&gt;_PFD.svg\" >"), std::string::npos) << out;
}

// ---------------------------------------------------------------- skipped with a warning

struct SkippedCase {
  const char* name;
  const char* document;
  const char* warning;  // part of the trace warning (names the element)
  const char* read;     // an object the reading still created
  double duty;          // its duty as read after the skipped part (kEmpty: not checked)
};

class XmlCaseSkippedTest : public ::testing::TestWithParam<SkippedCase> {};

TEST_P(XmlCaseSkippedTest, SkippedWithAWarningAndTheRestRead) {
  const SkippedCase& c = GetParam();
  CaseWithMain target;
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  ClearShown();
  ASSERT_TRUE(reader.ReadCaseString(c.document)) << reader.LastError().str();
  bool warned = false;
  for (const ShownItem& item : ShownItems()) {
    if (item.text.str().find(c.warning) != std::string::npos) warned = true;
  }
  EXPECT_TRUE(warned) << c.warning;
  FlowSheetObject* read = nullptr;
  for (FlowSheetObject* object : target.Main()->GetFlowObjectColn()) {
    if (object->GetName() == c.read) read = object;
  }
  ASSERT_NE(read, nullptr) << c.read;
  if (c.duty != kEmpty) {
    auto* op = dynamic_cast<XmlTestOp*>(read);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->duty_, c.duty);
    EXPECT_EQ(op->feed_, nullptr);
  }
}

const std::string kUnknownTarget =
    Doc("<FlowSheets><FlowSheet><Name>Main</Name><Objects><Object><Name>A</Name><Type>XmlTestOpObject</"
        "Type></Object></Objects></FlowSheet></FlowSheets><FlowSheetObjects>"
        "<NoSuchPumpObject><Name>P1</Name><TaggedName>P1</TaggedName><Type>NoSuchPumpObject</Type>"
        "<NoSuchPumpObjectParams><Duty Type=\"Param\"><Value>9</Value></Duty></NoSuchPumpObjectParams>"
        "</NoSuchPumpObject>"
        "<XmlTestOpObject><Name>A</Name><TaggedName>A</TaggedName><Type>XmlTestOpObject</Type>"
        "<XmlTestOpObjectParams><Duty Type=\"Param\"><Value>5</Value><ValueType>Real</ValueType></Duty>"
        "</XmlTestOpObjectParams></XmlTestOpObject></FlowSheetObjects>");
const std::string kMissingAttachmentThenDuty =
    Doc("<FlowSheets><FlowSheet><Name>Main</Name><Objects><Object><Name>A</Name><Type>XmlTestOpObject</"
        "Type></Object></Objects></FlowSheet></FlowSheets><FlowSheetObjects><XmlTestOpObject><Name>A</Name>"
        "<TaggedName>A</TaggedName><Type>XmlTestOpObject</Type><XmlTestOpObjectParams><Feed "
        "Type=\"Param\"><AttachmentName>Gone</AttachmentName><TaggedName>Gone</TaggedName>"
        "<Type>XmlTestStreamObject</Type></Feed><Duty Type=\"Param\"><Value>6</Value>"
        "<ValueType>Real</ValueType></Duty></XmlTestOpObjectParams></XmlTestOpObject></FlowSheetObjects>");

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlCaseSkippedTest,
    ::testing::Values(
        SkippedCase{"UnknownObjectType", kUnknownType.c_str(), "NoSuchPumpObject", "T1", kEmpty},
        SkippedCase{"UnknownTarget", kUnknownTarget.c_str(), "FlowSheetObjects/NoSuchPumpObject", "A", 5.0},
        SkippedCase{"MissingAttachment", kMissingAttachmentThenDuty.c_str(), "\"Gone\"", "A", 6.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

TEST(CXMLCaseReaderTest, BundledExampleOpens) {
  CaseWithMain target;
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  ASSERT_TRUE(reader.ReadCaseFile(std::string(VEXOR_SOURCE_DIR) + "/examples/simple.xml", false, true, ""))
      << reader.LastError().str();
  EXPECT_EQ(target.Case().GetName(), "Simple");
  EXPECT_EQ(target.Main()->GetName(), "Main");
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

TEST(XmlCaseTest, ReadXmlCaseOpensTheExampleAsANewCase) {
  RegisterXmlTestTypes();
  Text error;
  std::unique_ptr<SimulationCase> opened =
      ReadXmlCase(std::string(VEXOR_SOURCE_DIR) + "/examples/simple.xml", nullptr, error);
  ASSERT_NE(opened, nullptr) << error.str();
  EXPECT_EQ(opened->GetName(), "Simple");
  auto path = TempDir() / "reopened.xml";
  ASSERT_TRUE(WriteXmlCase(*opened, path.string(), error)) << error.str();
  EXPECT_NE(ReadFile(path).find("<Value>Simple</Value>"), std::string::npos);
}

TEST(XmlCaseTest, CaseReadThroughTheSessionRecordsTheSessionsBuild) {
  RegisterXmlTestTypes();
  OrvanelSession session;
  Text error;
  SimulationCase* opened = session.OpenCase(std::string(VEXOR_SOURCE_DIR) + "/examples/simple.xml", error);
  ASSERT_NE(opened, nullptr) << error.str();
  EXPECT_EQ(opened->HeaderBuildNumber(), session.BuildNumber());

  // Saved and opened again, the case carries the build recorded in its file's header.
  auto path = TempDir() / "simple.vsc";
  ASSERT_TRUE(SaveCaseFile(*opened, path.string(), error)) << error.str();
  const std::string bytes = ReadFile(path);
  BinaryFile file;
  SimulationCaseFileHeader header;
  ASSERT_TRUE(file.OpenBytes(bytes.data(), bytes.size()));
  ASSERT_TRUE(header.Recall(file, true)) << header.LastError();
  EXPECT_EQ(header.GetBuildNumber(), session.BuildNumber());
  SimulationCase* reopened = session.OpenCase(path.string(), error);
  ASSERT_NE(reopened, nullptr) << error.str();
  EXPECT_EQ(reopened->HeaderBuildNumber(), header.GetBuildNumber());
}

TEST(XmlCaseTest, ReadXmlCaseRefusesADocumentThatIsNotACaseDefinition) {
  auto path = TempDir() / "recipe.xml";
  WriteFile(path, "<?xml version=\"1.0\"?>\n<Recipe>VEXOR XML</Recipe>\n");
  Text error;
  EXPECT_EQ(ReadXmlCase(path.string(), nullptr, error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

struct TaggedCase {
  const char* name;
  const char* tagged;
  const char* type;
  const char* found;  // name of the object found, "" for none
};

class FindTaggedObjectTest : public ::testing::TestWithParam<TaggedCase> {};

TEST_P(FindTaggedObjectTest, FollowsTheFlowsheetsOfTheTaggedName) {
  const TaggedCase& c = GetParam();
  BuiltCase built;
  Build(built);
  CaseReaderOptions options;
  CXMLCaseReader reader(&built.holder.Case());
  reader.SetOptions(&options);
  Viewable* found = reader.FindTaggedObject(c.tagged, false, c.type);
  EXPECT_EQ(found == nullptr ? std::string() : found->GetName().str(), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindTaggedObjectTest,
    ::testing::Values(TaggedCase{"InSubFlowsheet", "Inner @Sub1", "XmlTestStreamObject", "Inner"},
                      TaggedCase{"SpacesAreTrimmed", "  Inner   @  Sub1 ", "XmlTestStreamObject", "Inner"},
                      TaggedCase{"UnknownFlowsheetFallsBackToMain", "Feed @NoSuch", "XmlTestStreamObject",
                                 "Feed"},
                      TaggedCase{"WrongFlowsheet", "Inner @NoSuch", "XmlTestStreamObject", ""},
                      TaggedCase{"AnyTypeWhenNoneGiven", "Feed", "", "Feed"},
                      TaggedCase{"OtherTypeNotFound", "Feed", "XmlTestOpObject", ""},
                      TaggedCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
  const char* name;
  const char* status;  // "" for no Status child
  bool defaults_as_specs;
  int state;
};

class ReadParamsStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ReadParamsStatusTest, StatusGivesTheModifyState) {
  const StatusCase& c = GetParam();
  CaseWithMain target;
  CaseReaderOptions options;
  options.SetTreatDefaultsAsSpecs(c.defaults_as_specs);
  std::string status = *c.status ? std::string("<Status>") + c.status + "</Status>" : std::string();
  std::string doc = Doc("<CaseProperties><Notes Type=\"Param\"><Value>n</Value><ValueType>Text</ValueType>" +
                        status + "</Notes></CaseProperties>");
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(doc.c_str()));
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  ASSERT_TRUE(reader.ReadCaseString(doc));  // sets the version
  CSpecInfo tree;
  reader.ReadParams(parsed.document_element().child("CaseProperties"), tree);
  ASSERT_EQ(tree.GetSpecList().size(), 1u);
  EXPECT_EQ(tree.GetSpecList()[0]->name_, "Notes");
  EXPECT_EQ(tree.GetSpecList()[0]->value_text_, "n");
  EXPECT_EQ(static_cast<int>(tree.GetSpecList()[0]->modify_state_), c.state);
}

INSTANTIATE_TEST_SUITE_P(States, ReadParamsStatusTest,
                         ::testing::Values(StatusCase{"None", "", false, 1},
                                           StatusCase{"Specified", "Specified", false, 1},
                                           StatusCase{"Calculated", "Calculated", false, 0},
                                           StatusCase{"DefaultSpecified", "DefaultSpecified", false, 0},
                                           StatusCase{"DefaultSpecifiedAsSpec", "DefaultSpecified", true, 1},
                                           StatusCase{"Adjustable", "Adjustable", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CXMLCaseReaderTest, ObjectListedTwiceIsCreatedOnce) {
  CaseWithMain target;
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  ASSERT_TRUE(
      reader.ReadCaseFile(std::string(VEXOR_TEST_DATA_DIR) + "/data/xml/version1.xml", false, true, ""));
  EXPECT_EQ(target.Main()->GetFlowObjectColn().size(), 3u);
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

// The parameters of an operation whose parameter callback refuses them.
constexpr const char* kRefusingOpElement =
    "<XmlTestRefusingOpObject><Name>R</Name><TaggedName>R</TaggedName>"
    "<Type>XmlTestRefusingOpObject</Type><XmlTestRefusingOpObjectParams><Duty "
    "Type=\"Param\"><Value>1</Value>"
    "<ValueType>Real</ValueType></Duty></XmlTestRefusingOpObjectParams></XmlTestRefusingOpObject>";

TEST(CXMLCaseReaderTest, ObjectThatRefusesItsParametersTakesBackTheWholeRead) {
  CaseWithMain target;
  target.Main()->CreateNewFlowObject(&XmlStreamType(), "Existing");
  CaseReaderOptions options;
  CXMLCaseReader reader(&target.Case());
  reader.SetOptions(&options);
  std::string doc = Doc(
      "<FlowSheets><FlowSheet><Name>Plant</Name><Objects>"
      "<Object><Name>T</Name><Type>XmlTestTemplateObject</Type><FlowSheetName>S</FlowSheetName></Object>"
      "<Object><Name>R</Name><Type>XmlTestRefusingOpObject</Type></Object></Objects></FlowSheet></FlowSheets>"
      "<FlowSheetObjects>" +
      std::string(kRefusingOpElement) + "</FlowSheetObjects>");
  EXPECT_FALSE(reader.ReadCaseString(doc));
  EXPECT_NE(reader.LastError().str().find("XmlTestRefusingOpObjectParams"), std::string::npos)
      << reader.LastError().str();
  EXPECT_EQ(target.Main()->GetFlowObjectColn().size(), 1u);
  EXPECT_EQ(FlowSheetsOf(&target.Case()).size(), 1u);
  EXPECT_EQ(target.Main()->GetName(), "Main");
}

}  // namespace
}  // namespace vexor::testing

#include "core/util_object.h"

namespace vexor::testing {
namespace {

const ObjectTypeInfo& XmlUtilityType() {
  static const ObjectTypeInfo type({.name = "XmlTestUtilityObject",
                                    .class_name = "XmlTestUtility",
                                    .parent = "UtilityObject",
                                    .factory_type = true,
                                    .create = &CreateWithOwner<UtilObject>});
  return type;
}

TEST(CXMLCaseReaderTest, UtilitiesFollowTheObjectsUnlessObjectsAreChosen) {
  BuiltCase built;
  Build(built);
  Viewable* utility = built.holder.Case().CreateUtility(&XmlUtilityType());
  ASSERT_NE(utility, nullptr);
  utility->SetName("Envelope & Co");
  CaseReaderOptions options;
  std::string text = Write(built.holder.Case(), &options);
  std::size_t at = text.find("<XmlTestUtilityObject>");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_GT(at, text.find("<XmlTestOpObject>"));
  EXPECT_LT(at, text.find("</FlowSheetObjects>"));
  EXPECT_NE(text.find("<Name>Envelope &amp; Co</Name>", at), std::string::npos);

  // The utility comes back with its name; reading the document again makes no second one.
  CaseWithMain second;
  CaseReaderOptions read_options;
  CXMLCaseReader reader(&second.Case());
  reader.SetOptions(&read_options);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(reader.ReadCaseString(text)) << reader.LastError().str();
    const std::vector<Viewable*> utilities = second.Case().GetUtilityObjects();
    ASSERT_EQ(utilities.size(), 1u) << pass;
    EXPECT_TRUE(utilities[0]->IsA(&XmlUtilityType()));
    EXPECT_EQ(utilities[0]->GetName(), "Envelope & Co");
  }

  // A read that fails takes back the utilities it made.
  CaseWithMain third;
  CXMLCaseReader failing(&third.Case());
  failing.SetOptions(&read_options);
  std::string doc = Doc(
      "<FlowSheets><FlowSheet><Name>Plant</Name><Objects>"
      "<Object><Name>R</Name><Type>XmlTestRefusingOpObject</Type></Object></Objects></FlowSheet></FlowSheets>"
      "<FlowSheetObjects><XmlTestUtilityObject><Name>U</Name><Type>XmlTestUtilityObject</Type>"
      "</XmlTestUtilityObject>" +
      std::string(kRefusingOpElement) + "</FlowSheetObjects>");
  EXPECT_FALSE(failing.ReadCaseString(doc));
  EXPECT_TRUE(third.Case().GetUtilityObjects().empty());

  CaseReaderOptions chosen;
  chosen.AppendActiveObject(built.op);
  EXPECT_EQ(Write(built.holder.Case(), &chosen).find("<XmlTestUtilityObject>"), std::string::npos);
}

}  // namespace
}  // namespace vexor::testing
