#pragma once
// The program folder: settings, databases and templates lie beside the executable.
// TAVORA_HOME overrides it; tests set it directly.
#include <QString>

namespace ProgramFolder {
QString path();                           // absolute, no trailing slash
QString file(const QString& name);        // path() + "/" + name
void setOverride(const QString& folder);  // empty: back to TAVORA_HOME / the executable's folder
}  // namespace ProgramFolder
