// Version information and the About texts of the session.

#include <sys/utsname.h>

#include "case/session.h"
#include "framework/messages.h"

namespace vexor {

namespace {

bool Named(const VarDescription& desc, std::string_view name) {
  return !desc.HasObjectPart() && desc.VariableIs(name);
}

bool Named(const VarDescription& desc, std::string_view name, int number) {
  return Named(desc, name) && desc.Number() == number;
}

// The operating system's name and release, as the About box shows it.
Text OSVersionString() {
  struct utsname info {};
  if (uname(&info) != 0) return Text();
  return FormattedText("%s %s", info.sysname, info.release);
}

// The About support's private build text: this build has none.
Text PrivateBuildText() { return Text(); }

}  // namespace

Text OrvanelSession::VersionText(bool full, bool with_name) {
  Text version = FormattedText("Version %d", kMarketingVersion);
  if (with_name) version = FormattedText("%s %s", VisibleProgramName(), version);
  if (full)
    return FormattedText("%s (%d.%d.%d.%d)", version, kVersionMajor, kVersionMinor, kVersionRelease,
                         kBuildNumber);
  return FormattedText("%s (%d.%d)", version, kVersionMajor, kVersionMinor);
}

Text OrvanelSession::ThermoFrameworkVersion() const {
  // The external thermodynamics framework is not installed here, and there is no registry to ask.
  return "Not Found";
}

Text OrvanelSession::HelpAboutDetails() const {
  Text details;
  Text extra = FindString("HelpAboutExtraInfo");
  Text stripped = extra;
  stripped.TrimEndsOfWhitespace();
  if (!stripped.IsEmpty()) {
    details += extra.str();
    details += "\n";
  }
  details += MessageText("DravomintVersion", ThermoFrameworkVersion()).str();
  details += "\n";
  details += MessageText("OSVersion", OSVersionString()).str();
  details += "\n\n";
  const Text private_build = PrivateBuildText();
  if (!private_build.IsEmpty()) {
    details += private_build.str();
    details += "\n\n";
  }
  details += FindString("ThirdPartyCopyrights").str();
  details += "\n\n";
  details += FindString("TarkoSupportText").str();
  return details;
}

Text OrvanelSession::TextValue(const VarDescription& desc) {
  if (Named(desc, "SecretText")) return FindString("SolverControlsWarning");
  if (Named(desc, "HelpAboutDetails", 100)) return HelpAboutDetails();
  if (Named(desc, "DravomintVersionNumber")) return ThermoFrameworkVersion();
  if (Named(desc, "SmallVersionString", 200)) return VersionText(false, true);
  if (Named(desc, "VersionString", 200)) return VersionText(true, true);
  if (Named(desc, "AboutTitle", 200)) return MessageText("AboutTitle", VisibleProgramName());
  if (Named(desc, "String", 200) && desc.FirstIndex() == 0) return VisibleProgramName();
  if (Named(desc, "PrivateBuildString", 200)) return PrivateBuildText();
  if (Named(desc, "OSVersionString")) return OSVersionString();
  return Session::TextValue(desc);
}

}  // namespace vexor
