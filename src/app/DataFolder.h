#pragma once
// Which folder holds the settings, the forms and the lists. Paths here are as the disk spells
// them (UTF-8), not GBK.
#include <string>

struct DataFolderPlaces {
    std::string chosen;         // --data, or empty
    std::string programFolder;  // the executable's folder, links resolved
    std::string xdgDataHome;    // $XDG_DATA_HOME, or empty
    std::string home;           // $HOME, or empty
};

struct DataFolder {
    std::string path;     // empty when no folder could be had
    std::string problem;  // why not, in English, for the terminal
};

// The chosen folder when one is given; else the program's folder when this user may write there
// and it is no system folder of installed programs (a package's /usr/bin stays clean even for
// root), which keeps the portable use as it was; else <XDG_DATA_HOME or HOME/.local/share>/listaro.
// A chosen or XDG folder that is missing is made, mode 0700; one that exists keeps its mode.
DataFolder chooseDataFolder(const DataFolderPlaces& places);

// The places for chosen and programFolder, with the rest from the environment.
DataFolderPlaces dataFolderPlaces(std::string chosen, std::string programFolder);
