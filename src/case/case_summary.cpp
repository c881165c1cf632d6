#include "case/case_summary.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "case/xml_case_reader.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/packed_binary_file_header.h"
#include "framework/text_conversions.h"
#include "framework/text_file.h"
#include "framework/var_description.h"

namespace vexor {

namespace {

// Names are escaped so that an object named with "&", "<" or a quote still gives a well-formed document.
Text Esc(const Text& text) {
  Text out = text;
  XMLEscape(out);
  return out;
}

// Byte-by-byte (case-sensitive) name order.
template <class T>
void SortByName(std::vector<T*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) {
    return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) < 0;
  });
}

struct SummaryWriter {
  TextFile& file;
  std::string buffer;

  void Line(const Text& text, bool line_feed = true) {
    buffer += text.str();
    if (line_feed) buffer += '\n';
  }
  void Flush() {
    file.PutText(buffer, false);
    buffer.clear();
  }

  // The listed variables of an object: the variable definitions of its type that are neither attachments
  // (kind 4) nor kind 5, in name order.
  void Variables(SolvableObject& object, bool stream) {
    std::vector<VariableDefinition> definitions = object.GetObjectTypeInfo()->GetVariables();
    definitions.erase(std::remove_if(definitions.begin(), definitions.end(),
                                     [](const VariableDefinition& d) { return d.kind == 4 || d.kind == 5; }),
                      definitions.end());
    std::stable_sort(definitions.begin(), definitions.end(),
                     [](const VariableDefinition& a, const VariableDefinition& b) {
                       return std::strcmp(a.moniker.c_str(), b.moniker.c_str()) < 0;
                     });
    for (const VariableDefinition& definition : definitions) {
      VarDescription desc(definition.moniker.str());
      if (!desc.ParseError().IsEmpty()) continue;
      int flex = desc.NFlexDimensions();
      int rows = 1;
      int columns = 1;
      if (flex > 0) {
        DimInfo dims;
        object.Dimensions(desc, dims);
        rows = dims.Size(0);
        if (flex > 1) columns = dims.Size(1);
      }
      bool text = static_cast<int>(desc.Type()) == 3;
      const char* element = text ? "TextVariable" : "RealVariable";
      Line(FormattedText("        <%s Name=\"%s\" RowDim=\"%d\" ColDim=\"%d\" Moniker=\"%s\"", element,
                         Esc(desc.GetVarName(0, 0)), rows, columns, Esc(definition.moniker)),
           false);
      Line(FormattedText(stream ? " VarType = \"%s\">" : " VarType=\"%s\">", Esc(desc.GetVarName(1, 0))));
      auto value_line = [&](const VarDescription& d, int index, const char* indent) {
        ModifyState state = kModifyCalculated;
        int extra = 0;
        object.VariableStatus(d, state, extra);
        if (text) {
          Line(FormattedText("%s<Value Idx=\"%d\" Status=\"%d\" Val=\"%s\"/>", indent, index,
                             static_cast<int>(state), Esc(object.TextValue(d))));
        } else {
          Line(FormattedText("%s<Value Idx=\"%d\" Status=\"%d\" Val=\"%g\"/>", indent, index,
                             static_cast<int>(state), object.Value(d)));
        }
      };
      if (flex == 0) {
        value_line(desc, 1, stream && text ? "         " : "          ");
      } else {
        for (int row = 0; row < rows; ++row) {
          for (int column = 0; column < columns; ++column) {
            VarDescription d = desc;
            if (flex > 1) {
              d.FillRunning(row, column);
            } else {
              d.FillRunning(row);
            }
            value_line(d, row * columns + column, stream ? "          " : "        ");
          }
        }
      }
      Line(FormattedText("        </%s>", element));
      if (!stream) Flush();
      if (stream) Flush();
    }
  }

  void Ports(const char* element, const std::vector<SolvableObject*>& list, const char* port_indent) {
    std::vector<SolvableObject*> sorted(list.begin(), list.end());
    SortByName(sorted);
    for (SolvableObject* port : sorted) {
      Line(FormattedText("      <%s Name=\"%s\">", element, Esc(port->GetName())));
      Line(FormattedText("%s<PortInfo></PortInfo>", port_indent));
      Line(FormattedText("      </%s>", element));
    }
  }
};

}  // namespace

bool DumpXMLDoc(SimulationCase& sim_case, const Text& file_name) {
  TextFile file(file_name.str(), "xml");
  if (!file.Create()) return false;
  CLocaleScope c_locale;
  SummaryWriter out{file, {}};
  out.Line("<?xml version=\"1.0\"?>");
  out.Line(FormattedText("<Document Name=\"%s\" CrtnBld=\"%d\">", Esc(sim_case.GetName()),
                         static_cast<int>(PackedBinaryFileHeader::kCurrentBuildNumber)));
  for (FlowSheet* flowsheet : FlowSheetsOf(&sim_case)) {
    out.Line(FormattedText("  <Flowsheet Name=\"%s\">", Esc(flowsheet->GetName())));
    // Fluid and property packages are not part of the engine yet: the package is unnamed, without components.
    out.Line("    <PropertyPackage>", false);
    out.Line("      <Package Name=\"\">");
    out.Line("      </Package>");
    out.Line("    </PropertyPackage>");
    out.Line("    <Operations>");
    std::vector<FlowSheetObject*> streams;
    std::vector<FlowSheetObject*> operations;
    for (FlowSheetObject* member : flowsheet->GetFlowObjectColn()) {
      (member->IsA("StreamObject") ? streams : operations).push_back(member);
    }
    SortByName(streams);
    SortByName(operations);
    for (FlowSheetObject* op : operations) {
      Text type = op->GetObjectTypeInfo()->Name();
      out.Line(FormattedText("      <%s Name=\"%s\">", type, Esc(op->GetTaggedName(" "))));
      out.Ports("Feed", op->GetListOfMaterialFeeds(), "         ");
      out.Ports("EnergyFeed", op->GetListOfEnergyFeeds(), "        ");
      out.Ports("Product", op->GetListOfMaterialProducts(), "        ");
      out.Ports("EnergyOut", op->GetListOfEnergyProducts(), "        ");
      out.Variables(*op, false);
      out.Line(FormattedText("      </%s>", type));
    }
    out.Flush();
    out.Line("    </Operations>");
    out.Line("    <Streams>");
    for (FlowSheetObject* stream : streams) {
      Text type = stream->GetObjectTypeInfo()->Name();
      out.Line(FormattedText("      <%s Name=\"%s\">", type, Esc(stream->GetTaggedName(" "))));
      out.Variables(*stream, true);
      out.Line(FormattedText("      </%s>", type));
    }
    out.Line("    </Streams>");
    out.Line("  </Flowsheet>");
  }
  out.Line("</Document>");
  out.Flush();
  file.Close();
  return true;
}

}  // namespace vexor
