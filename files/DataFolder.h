#pragma once
// The places where the program and the tool may put a recording that has no home of its own:
// the user's data folder (the program's recovery copy; the recorder's second fallback) and the
// temporary folder (the last one). Paths are UTF-8 strings, as every path in the core.
//
//   Linux:   $XDG_DATA_HOME/Dvigatron when that is an absolute path, else ~/.local/share/Dvigatron
//   Windows: %LOCALAPPDATA%\Dvigatron (per user, not roamed: a recovery copy belongs to this PC)
//
// Folders are only named here; whoever writes creates the folder (CreateFolder). Any thread; the
// environment is read at each call.
#include <string>
#include <vector>

// What the folders are made of: environment values as they are ("" when unset).
struct FolderEnvironment {
    std::string xdgDataHome;
    std::string home;
    std::string localAppData;
    std::string temp; // the system's temporary folder
    static FolderEnvironment FromSystem();
};

// The user's data folder ("" when the environment names none).
std::string UserDataFolder(const FolderEnvironment& env = FolderEnvironment::FromSystem());

// Where a recording goes when its own file cannot be written, best first: the target's folder
// ("." for a bare name), the user's data folder, the temporary folder. Empty entries left out.
std::vector<std::string> FallbackFolders(const std::string& target,
                                         const FolderEnvironment& env = FolderEnvironment::FromSystem());

// folder joined with name by the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// Creates folder and its parents; true when it exists as a folder afterwards.
bool CreateFolder(const std::string& folder);
