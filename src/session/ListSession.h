#pragma once
// The open list as the commands that act on it see it: its store, its tree and rows, the work
// running on it, and the one answer to whether its records may change now. connectLists makes it
// beside the parts it names, which outlive it.
#include <atomic>
#include <string>

class Dialogs;
class ListStore;
class ListTree;
class ListTreeController;
class RecordGrid;
class SettingsStore;
struct CurrentList;
struct TreeNavigation;

// Work on the open list that other commands must wait for.
enum class ListWork { None, Check, Transfer };

class ListSession {
  public:
    struct Parts {
        ListStore& store;
        ListTreeController& treeController;
        ListTree& tree;
        TreeNavigation& navigation;
        RecordGrid& grid;
        const SettingsStore& settings;
        Dialogs& dialogs;
        const std::string& messageTitle;
    };
    explicit ListSession(Parts parts) : parts_(parts) {}
    ListSession(const ListSession&) = delete;
    ListSession& operator=(const ListSession&) = delete;

    ListStore& store() const { return parts_.store; }
    ListTreeController& treeController() const { return parts_.treeController; }
    ListTree& tree() const { return parts_.tree; }
    TreeNavigation& navigation() const { return parts_.navigation; }
    RecordGrid& grid() const { return parts_.grid; }
    const CurrentList& current() const;
    Dialogs& dialogs() const { return parts_.dialogs; }
    const std::string& messageTitle() const { return parts_.messageTitle; }

    bool checkRunning = false;  // a field check runs; most commands refuse meanwhile
    // Read by the check's workers while the window's thread sets it and counts them.
    std::atomic<bool> checkStopRequested = false;  // the user asked the running check to stop
    std::atomic<int> checkWorkers = 0;             // check workers started and not yet finished
    bool transferRunning = false;                  // an import or export runs
    bool transferStopRequested = false;  // the user asked a running import or export to stop

    bool workRunning() const { return checkRunning || transferRunning; }
    // The records may not change while a check, an import or an export runs (other than the
    // caller's own work), nor while the settings are read-only (another process may hold this
    // folder, and this run changes nothing on the disk): then one message says why, and this is
    // true. A command refused must not start inside the running work's event processing.
    bool refuseRecordChange(ListWork own = ListWork::None) const;
    // Rows still loading or being sorted are not yet the rows to act on.
    bool rowsSettling() const;

  private:
    void warn(const std::string& text) const;

    Parts parts_;
};
