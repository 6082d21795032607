#pragma once
// The program's main window: toolbar, form selector, tree of lists, splitter, find box and the
// record grid on its five canvases, and the tray icon. Its handlers are thin: what they decide is
// in the logic (layout arithmetic, toolbar commands, control states, list tree).
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "app/MainWindowView.h"
#include "app/ToolbarCommands.h"
#include "app/qt/TrayIcon.h"

struct AppContext;
class ComboDropDown;
class QKeyEvent;
class QMenu;
class EntryPanelWindow;
class FormDesignerWindow;
class Exporter;
class Importer;
class RecordFinder;
struct QtDesktop;
class ListTreeModel;
class Dialogs;
class FindBox;
class MainToolbar;
class QComboBox;
class QTreeView;
class QtCanvas;
class SplitterBar;
class ToolbarCommands;

class MainWindow : public QMainWindow, public MainWindowView {
    Q_OBJECT
  public:
    MainWindow(AppContext& context, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window in its normal state (also when minimised or hidden), raises and
    // activates it: what a second start of the program asks for.
    void bringToFront();

    void mainWindowSizeChanged();
    // Moves the panes live; the position reaches the settings when the drag ends (or at close).
    void splitterMoved(int newLeft);
    void saveSplitterPosition();
    void mainWindowClosing();
    void trayEvent(TrayIcon::Click click);
    void toolbarClicked(int index);
    void formSelectorChosen(int index);
    // Local files dropped on the grid's data canvas, as full paths.
    void filesDropped(const QStringList& paths);

    // Shows the window, then selects the node selected at the last exit and shows its list.
    void showWithLastSelection();

    // Controls, for the program's other windows and for tests.
    MainToolbar* toolbar() const { return toolbar_; }
    QComboBox* formSelectorBox() const { return formSelector_; }
    FindBox* findBox() const { return findBox_; }
    SplitterBar* splitter() const { return splitter_; }
    QtCanvas* dataCanvas() const { return data_.get(); }
    QtCanvas* headerCanvas() const { return header_.get(); }
    QtCanvas* gridContainer() const { return container_.get(); }
    QTreeView* treeView() const { return tree_; }
    int splitterLeft() const { return splitterLeft_; }
    // The designer and the entry panel while they are open, else null.
    FormDesignerWindow* formDesigner() const;
    EntryPanelWindow* entryPanel() const;
    // The menu of the grid's current cell that the context-menu key and Shift+F10 show.
    std::unique_ptr<QMenu> cellMenu();

    // MainWindowView
    DropDownList& formSelector() override;
    bool toolbarChecked(int index) const override;
    void setToolbarChecked(int index, bool checked) override;
    std::string toolbarText(int index) const override;
    void setToolbarText(int index, const std::string& text) override;
    void setToolbarEnabled(int index, bool enabled) override;
    bool findBoxVisible() const override;
    void setFindBoxVisible(bool visible) override;
    void relayout() override;
    void openFormDesigner() override;
    void openEntryPanel() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildCanvases();
    void mainWindowCreated();
    void restoreLayoutSettings();
    void attachGrid();
    void bindTree();
    // The grid's keys, Enter and F3 in the find box (MainWindowKeys.cpp).
    void bindKeys();
    bool gridKeyPressed(QKeyEvent* event);
    void showCellMenu();
    // The toolbar's 开始PING: returns when the check has finished or stopped.
    void runFieldCheck();
    void routeWheel(QEvent* event);
    void forwardPointer(QEvent* event);
    bool entryPanelOpen() const;
    void recordChosen(int32_t bookmark);
    // Import, export, find and the drop target (MainWindowTransfer.cpp).
    ToolbarWork buildTransfer();
    bool dataCanvasDropEvent(QEvent* event);

    AppContext& context_;
    Dialogs& dialogs_;
    QWidget* client_ = nullptr;
    MainToolbar* toolbar_ = nullptr;
    QComboBox* formSelector_ = nullptr;
    std::unique_ptr<ComboDropDown> formSelectorList_;
    QTreeView* tree_ = nullptr;
    SplitterBar* splitter_ = nullptr;
    FindBox* findBox_ = nullptr;
    // The container first: its widget holds the others' widgets once the grid is attached.
    std::unique_ptr<QtCanvas> container_;
    std::unique_ptr<QtCanvas> header_;
    std::unique_ptr<QtCanvas> data_;
    std::unique_ptr<QtCanvas> hBar_;
    std::unique_ptr<QtCanvas> vBar_;
    ListTreeModel* treeModel_ = nullptr;
    std::unique_ptr<QtDesktop> desktop_;
    TrayIcon* tray_ = nullptr;
    std::unique_ptr<Importer> importer_;
    std::unique_ptr<Exporter> exporter_;
    std::unique_ptr<RecordFinder> finder_;
    std::unique_ptr<ToolbarCommands> commands_;
    QPointer<FormDesignerWindow> designer_;
    QPointer<EntryPanelWindow> entryPanel_;
    int splitterLeft_ = 304;
    bool splitterUnsaved_ = false;  // moved since the position was last stored
    bool closed_ = false;           // the close handler ran: a second close saves nothing twice
};
