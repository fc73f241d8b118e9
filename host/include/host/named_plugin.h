// The plug-in a parameter file names for itself, so that the file alone opens its page (a desktop
// runs "corvane-host --params FILE"). Only a plain file name counts, looked up in the host's own
// folder: a file that came from elsewhere must not make the host load code from a path it chose.
#pragma once

#include <optional>
#include <string>

// NAME from the first comment line "# plug-in: NAME" of the text; empty when no line names one.
std::string PluginNamedInParameters(const std::string& text);

// The path of the plug-in that the parameter file at paramsPath names, in hostFolder; nullopt
// with a message when the file cannot be read or names none, or the name is not a plain ".so"
// file name.
std::optional<std::string> NamedPluginPath(
    const std::string& paramsPath, const std::string& hostFolder, std::string& error);
