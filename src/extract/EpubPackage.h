#pragma once

#include <string>
#include <string_view>
#include <vector>

// The path of the package document (OPF) that META-INF/container.xml
// names first; empty when it names none. Damaged when it is no XML.
std::string EpubPackagePath(std::string_view containerXml);

// The member paths of the chapters in the order of the package's spine,
// resolved against the package's folder (percent escapes decoded,
// fragments dropped). Damaged when the package is no XML.
std::vector<std::string> EpubSpinePaths(std::string_view packageXml, const std::string& packagePath);
