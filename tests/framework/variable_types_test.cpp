#include "framework/variable_types.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "framework/empty.h"
#include "framework/units.h"

namespace vexor {
namespace {

// ---------------------------------------------------------------------------------------------------------
// Codes the engine compares by number keep their numbers, names, kinds and unit families.

struct FixedCode {
  const char* label;
  VariableType code;
  const char* name;
  VarKind kind;
  int family;
};

const FixedCode kFixedCodes[] = {
    {"VapourFraction", 0, "VapourFraction", VarKind::kReal, 0},
    {"Temperature", 1, "Temperature", VarKind::kReal, 1},
    {"Pressure", 2, "Pressure", VarKind::kReal, 2},
    {"MolarFlow", 3, "MolarFlow", VarKind::kReal, 3},
    {"MassFlow", 4, "MassFlow", VarKind::kReal, 4},
    {"HeatFlow", 6, "HeatFlow", VarKind::kReal, 6},
    {"MolarEnthalpy", 7, "Enthalpy", VarKind::kReal, 9},
    {"MoleFraction", 9, "MoleFraction", VarKind::kReal, 0},
    {"CompVolFlow", 14, "CompVolFlow", VarKind::kReal, 5},
    {"Index", 100, "Index", VarKind::kReal, -1},
    {"Count", 101, "Count", VarKind::kReal, -1},
    {"Boolean", 104, "Boolean", VarKind::kReal, -1},
    {"Enum", 105, "Enum", VarKind::kReal, -1},
    {"Attribute", 106, "Attribute", VarKind::kReal, 65},
    {"Selection", 107, "Selection", VarKind::kReal, -1},
    {"Percent", 110, "Percent", VarKind::kReal, 31},
    {"MolarDensity", 1001, "MolarDensity", VarKind::kReal, 7},
    {"Viscosity", 1008, "Viscosity", VarKind::kReal, 11},
    {"MassDensity", 1012, "MassDensity", VarKind::kReal, 16},
    {"StdLiqVolFlow", 1023, "StdLiqVolFlow", VarKind::kReal, 5},
    {"StdGasFlow", 1024, "StdGasFlow", VarKind::kReal, 47},
    {"ActVolFlow", 1026, "ActVolFlow", VarKind::kReal, 20},
    {"PressureDrop", 1503, "PressureDrop", VarKind::kReal, 45},
    {"Length", 1507, "Length", VarKind::kReal, 22},
    {"DeltaTemp", 1517, "DeltaTemp", VarKind::kReal, 24},
    {"ExtraData", 1519, "ExtraData", VarKind::kReal, 65},
    {"Time", 1520, "Time", VarKind::kReal, 44},
    {"Ignored", 1522, "Ignored", VarKind::kReal, -1},
    {"Fraction", 1525, "Fraction", VarKind::kReal, 0},
    {"Ratio", 1526, "Ratio", VarKind::kReal, 65},
    {"CalcLevel", 1529, "CalcLevel", VarKind::kReal, -1},
    {"Frequency", 3701, "Frequency", VarKind::kReal, 32},
    {"SmallLength", 4116, "SmallLength", VarKind::kReal, 36},
    {"SecondHeatFlow", 4121, "Power", VarKind::kReal, 6},
    {"KTurbDyn", 31004, "KTurbDyn", VarKind::kReal, 49},
    {"Torque", 32045, "Torque", VarKind::kReal, 35},
};

void PrintTo(const FixedCode& c, std::ostream* os) { *os << c.code << " " << c.name; }

class VariableTypesFixedCodeTest : public ::testing::TestWithParam<FixedCode> {};

TEST_P(VariableTypesFixedCodeTest, ByCodeAndByName) {
  const FixedCode& c = GetParam();
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(c.code);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name, c.name);
  EXPECT_EQ(info->kind, c.kind);
  EXPECT_EQ(info->unit_family, c.family);
  EXPECT_EQ(GetVarTypeFromVarName(c.name), c.code);
  EXPECT_EQ(GetVarNameFromVarType(c.code).str(), c.name);
  EXPECT_EQ(GetUnitConvTypeFromVarType(c.code), c.family);
  EXPECT_EQ(GetUnitConvTypeFromVarName(c.name), c.family);
  EXPECT_GT(info->reference, 0.0);
  EXPECT_LE(info->minimum, info->maximum);
}

INSTANTIATE_TEST_SUITE_P(Codes, VariableTypesFixedCodeTest, ::testing::ValuesIn(kFixedCodes),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Look-ups by name: without regard to case; unknown names and codes.

struct NameCase {
  const char* label;
  const char* name;
  bool known;
  VarKind kind;
};

const NameCase kNameCases[] = {
    {"ExactCase", "ExtraData", true, VarKind::kReal},
    {"LowerCase", "extradata", true, VarKind::kReal},
    {"OtherSpelling", "HeattranCoeff", true, VarKind::kReal},
    {"AttachmentType", "MaterialStream", true, VarKind::kObject},
    {"AttachmentOtherCase", "Sepstage", true, VarKind::kObject},
    {"Wildcard", "Any", true, VarKind::kObject},
    {"TextClass", "Notes", true, VarKind::kText},
    {"NameOnlyText", "MwvEstFlowUnit", true, VarKind::kText},
    {"Unknown", "NoSuchClass", false, VarKind::kReal},
    {"Empty", "", false, VarKind::kReal},
    {"Prefix", "Temp", false, VarKind::kReal},
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class VariableTypesNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(VariableTypesNameTest, FindsOrReportsUnknown) {
  const NameCase& c = GetParam();
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(std::string_view(c.name));
  if (!c.known) {
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(GetVarTypeFromVarName(c.name), kUnknownVariableType);
    EXPECT_EQ(GetUnitConvTypeFromVarName(c.name), -1);
    return;
  }
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, c.kind);
  EXPECT_EQ(GetVarTypeFromVarName(c.name), info->code);
}

INSTANTIATE_TEST_SUITE_P(Names, VariableTypesNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(VariableTypesTest, UnknownCodes) {
  for (VariableType code : {-1, 15, 99, 113, 49999, kUnknownVariableType}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(pVarTypes->FindVarInfo(code), nullptr);
    EXPECT_TRUE(GetVarNameFromVarType(code).IsEmpty());
    EXPECT_EQ(GetUnitConvTypeFromVarType(code), -1);
  }
}

// The table itself: codes and names unique, families known, non-real classes without units.
TEST(VariableTypesTest, TableIsConsistent) {
  std::set<int> codes;
  std::set<std::string> names;
  int previous = -2;
  for (const VariableTypeInfo& row : pVarTypes->All()) {
    SCOPED_TRACE(row.name);
    EXPECT_GT(row.code, previous) << "rows sorted by code";
    previous = row.code;
    EXPECT_TRUE(codes.insert(row.code).second);
    std::string lower = row.name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(names.insert(lower).second);
    EXPECT_EQ(pVarTypes->FindVarInfo(row.code), &row);
    EXPECT_EQ(pVarTypes->FindVarInfo(std::string_view(row.name)), &row);
    if (row.kind == VarKind::kReal) {
      if (row.unit_family >= 0) {
        EXPECT_NE(FindUnitFamily(row.unit_family), nullptr);
      }
    } else {
      EXPECT_EQ(row.unit_family, -1);
    }
    EXPECT_GE(row.tolerance, 0.0);
    EXPECT_GT(row.reference, 0.0);
    EXPECT_LE(row.minimum, row.maximum);
  }
}

// Every unit family's generic class names a real class of that family, so a unit-conversion type turns
// into a variable type and back.
TEST(VariableTypesTest, GenericClassOfEveryFamily) {
  for (const UnitFamilyInfo& family : UnitFamilies()) {
    SCOPED_TRACE(family.name);
    const Text name = GetAVarNameFromUnitConvType(family.family);
    EXPECT_EQ(name.str(), family.generic_class);
    if (name.IsEmpty()) continue;
    EXPECT_EQ(GetUnitConvTypeFromVarType(GetVarTypeFromVarName(name.str())), family.family);
  }
  EXPECT_EQ(GetAVarNameFromUnitConvType(1).str(), "Temperature");
  EXPECT_EQ(GetAVarNameFromUnitConvType(22).str(), "Length");
  EXPECT_TRUE(GetAVarNameFromUnitConvType(999).IsEmpty());
  EXPECT_TRUE(GetAVarNameFromUnitConvType(-1).IsEmpty());
}

// The compiled tables are what the generators make of the data files (a data edit without regeneration
// fails here).
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GeneratorCase {
  const char* label;
  const char* script;
  const char* input;  // relative to the source tree
  const char* output;
};

const GeneratorCase kGenerators[] = {
    {"VariableTypes", "scripts/gen-variable-types.py", "data/variable-types.csv",
     "src/framework/variable_types_table.inc"},
    {"Units", "scripts/gen-units.py", "data/units", "src/framework/units_table.inc"},
};

void PrintTo(const GeneratorCase& c, std::ostream* os) { *os << c.script; }

class GeneratedTableTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(GeneratedTableTest, MatchesDataFiles) {
  const GeneratorCase& c = GetParam();
  if (std::system("python3 -c 0 > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::filesystem::path source(VEXOR_SOURCE_DIR);
  const std::filesystem::path out =
      std::filesystem::path(VEXOR_BINARY_DIR) / (std::string("regenerated_") + c.label + ".inc");
  const std::string command = "python3 '" + (source / c.script).string() + "' '" +
                              (source / c.input).string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ReadFile(out), ReadFile(source / c.output)) << "run " << c.script << " and commit the result";
  std::filesystem::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Generators, GeneratedTableTest, ::testing::ValuesIn(kGenerators),
                         [](const auto& info) { return std::string(info.param.label); });

// A faulty data file stops the generator with a message that names the fault.
struct BadDataCase {
  const char* label;
  const char* script;
  const char* variable_types;  // data/variable-types.csv
  const char* families;        // data/units/families.csv (units generator only)
  const char* units;           // data/units/units.csv (units generator only)
  const char* message;
};

constexpr const char* kGoodTypes =
    "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n"
    "1,Temperature,1,1e-3,0,100,-273.15,1e30,real,stream temperature\n";
constexpr const char* kGoodFamilies =
    "family,name,internal,si,field,class\n1,Temperature,C,C,F,Temperature\n";
constexpr const char* kGoodUnits = "family,name,factor,offset\n1,C,1,\n1,F,5/9,-32*5/9\n";

const BadDataCase kBadData[] = {
    {"RepeatedCode", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n"
     "1,A,1,0,0,1,0,1,real,x\n1,B,1,0,0,1,0,1,real,x\n",
     "", "", "code 1 already"},
    {"RepeatedNameOtherCase", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n"
     "1,Temp,1,0,0,1,0,1,real,x\n2,TEMP,1,0,0,1,0,1,real,x\n",
     "", "", "name TEMP already"},
    {"UnknownKind", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n1,A,1,0,0,1,0,1,"
     "vector,x\n",
     "", "", "kind 'vector'"},
    {"ToleranceNotANumber", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n1,A,1,small,0,1,0,1,"
     "real,x\n",
     "", "", "tolerance 'small'"},
    {"ZeroReference", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n1,A,1,0,0,0,0,1,real,"
     "x\n",
     "", "", "reference must be positive"},
    {"MinimumAboveMaximum", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n1,A,1,0,0,1,5,1,real,"
     "x\n",
     "", "", "minimum above maximum"},
    {"NameWithColon", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n1,A:B,1,0,0,1,0,1,"
     "real,x\n",
     "", "", "not a moniker class name"},
    {"MissingField", "scripts/gen-variable-types.py",
     "code,name,unit_family,tolerance,check_type,reference,minimum,maximum,kind,source\n1,A,1,0,0,1,0,1,"
     "real\n",
     "", "", "9 fields, 10 expected"},
    {"WrongHeader", "scripts/gen-variable-types.py", "code,name\n1,A\n", "", "", "header must be"},
    {"UnitOfUnknownFamily", "scripts/gen-units.py", kGoodTypes, kGoodFamilies,
     "family,name,factor,offset\n1,C,1,\n1,F,5/9,-32*5/9\n7,x,1,\n", "family 7 is not in"},
    {"ZeroFactor", "scripts/gen-units.py", kGoodTypes, kGoodFamilies,
     "family,name,factor,offset\n1,C,1,\n1,F,0,\n", "factor must not be zero"},
    {"CodeInFactor", "scripts/gen-units.py", kGoodTypes, kGoodFamilies,
     "family,name,factor,offset\n1,C,1,\n1,F,__import__('os').getpid(),\n", "only numbers"},
    {"RepeatedUnitOtherCase", "scripts/gen-units.py", kGoodTypes, kGoodFamilies,
     "family,name,factor,offset\n1,C,1,\n1,F,5/9,\n1,f,5/9,\n", "unit 'f' of family 1 already"},
    {"SetUnitMissing", "scripts/gen-units.py", kGoodTypes,
     "family,name,internal,si,field,class\n1,Temperature,C,C,Z,Temperature\n", kGoodUnits, "field unit 'Z'"},
    {"InternalUnitNotIdentity", "scripts/gen-units.py", kGoodTypes,
     "family,name,internal,si,field,class\n1,Temperature,F,C,F,Temperature\n", kGoodUnits,
     "internal unit 'F' must have factor 1"},
    {"ClassOfOtherFamily", "scripts/gen-units.py", kGoodTypes,
     "family,name,internal,si,field,class\n1,Temperature,C,C,F,Pressure\n", kGoodUnits,
     "class 'Pressure' is not a real variable type of family 1"},
};

void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.label; }

class GeneratorBadDataTest : public ::testing::TestWithParam<BadDataCase> {};

TEST_P(GeneratorBadDataTest, StopsWithMessage) {
  const BadDataCase& c = GetParam();
  if (std::system("python3 -c 0 > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::filesystem::path source(VEXOR_SOURCE_DIR);
  const std::filesystem::path dir =
      std::filesystem::path(VEXOR_BINARY_DIR) / (std::string("generator_bad_") + c.label);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "units");
  std::ofstream(dir / "variable-types.csv") << c.variable_types;
  std::ofstream(dir / "units" / "families.csv") << c.families;
  std::ofstream(dir / "units" / "units.csv") << c.units;
  const bool units = std::string(c.script).find("units") != std::string::npos;
  const std::filesystem::path input = units ? dir / "units" : dir / "variable-types.csv";
  const std::filesystem::path output = dir / "out.inc";
  const std::filesystem::path messages = dir / "messages.txt";
  const std::string command = "python3 '" + (source / c.script).string() + "' '" + input.string() + "' '" +
                              output.string() + "' > '" + messages.string() + "' 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::string text = ReadFile(messages);
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
  EXPECT_EQ(text.find("Traceback"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(output));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Faults, GeneratorBadDataTest, ::testing::ValuesIn(kBadData),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Tolerance checks.

struct CheckCase {
  const char* label;
  int check;
  VariableType type;
  ToleranceCheckType effective;
};

const CheckCase kCheckCases[] = {
    {"Relative", 1, kVarTemperature, kToleranceRelative},
    {"Absolute", 0, kVarPressure, kToleranceAbsolute},
    {"OtherValueIsAbsolute", 7, kVarPressure, kToleranceAbsolute},
    {"NegativeIsAbsolute", -1, kVarPressure, kToleranceAbsolute},
    {"ClassDefaultRelative", 2, kVarPressure, kToleranceRelative},
    {"ClassDefaultAbsolute", 2, kVarTemperature, kToleranceAbsolute},
    {"EmptyMeansClassDefault", -32767, kVarMolarFlow, kToleranceRelative},
    {"ClassDefaultOfUnknownType", 2, 424242, kToleranceAbsolute},
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.check << " for " << c.type; }

class VariableTypesCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(VariableTypesCheckTest, EffectiveCheckType) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(EffectiveCheckType(c.check, c.type), c.effective);
}

INSTANTIATE_TEST_SUITE_P(Checks, VariableTypesCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct WithinCase {
  const char* label;
  double a;
  double b;
  double tolerance;
  int check;
  VariableType type;
  bool within;
};

const WithinCase kWithinCases[] = {
    {"AbsoluteInside", 100.0, 100.0005, 1e-3, 0, kVarTemperature, true},
    {"AbsoluteOutside", 100.0, 100.002, 1e-3, 0, kVarTemperature, false},
    {"RelativeScalesWithValue", 1000.0, 1000.05, 1e-4, 1, kVarPressure, true},
    {"RelativeOutside", 1000.0, 1000.5, 1e-4, 1, kVarPressure, false},
    // Near zero the class reference value (100 kPa) sets the scale, so tiny values do not fail.
    {"RelativeFlooredAtReference", 0.0, 0.005, 1e-4, 1, kVarPressure, true},
    {"EmptyToleranceUsesClassDefault", 100.0, 100.0005, kEmpty, 2, kVarTemperature, true},
    {"EmptyToleranceClassDefaultFails", 100.0, 100.01, kEmpty, 2, kVarTemperature, false},
};

void PrintTo(const WithinCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class VariableTypesWithinTest : public ::testing::TestWithParam<WithinCase> {};

TEST_P(VariableTypesWithinTest, Agrees) {
  const WithinCase& c = GetParam();
  EXPECT_EQ(WithinTolerance(c.a, c.b, c.tolerance, c.check, c.type), c.within);
  EXPECT_EQ(WithinTolerance(c.b, c.a, c.tolerance, c.check, c.type), c.within);
}

INSTANTIATE_TEST_SUITE_P(Values, VariableTypesWithinTest, ::testing::ValuesIn(kWithinCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Dimensions.

TEST(DimInfoTest, AddsDimensions) {
  DimInfo dims;
  dims.AddDim(0);  // nothing for a count that is not positive
  dims.AddDim(-3);
  EXPECT_EQ(dims.NDims(), 0);
  dims.AddDim(5);
  dims.AddDim(2, 4);
  dims.AddDim(0, 18, 0, 3);
  ASSERT_EQ(dims.NDims(), 4);
  EXPECT_EQ(dims.Lower(0), 0);
  EXPECT_EQ(dims.Upper(0), 4);
  EXPECT_EQ(dims.Size(0), 5);
  EXPECT_EQ(dims.Size(1), 3);
  EXPECT_EQ(dims.Size(2), 19);
  EXPECT_EQ(dims.Size(3), 4);
  EXPECT_EQ(dims.Size(4), 0);
  EXPECT_EQ(dims.Size(-1), 0);
  dims.AddDim(3, 1);  // an empty range counts no entries
  EXPECT_EQ(dims.Size(4), 0);
  dims.Clear();
  EXPECT_EQ(dims.NDims(), 0);
}

}  // namespace
}  // namespace vexor
