#pragma once
// The entry panel's window: a non-modal window owned by the main window whose rows of controls
// EntryPanel lays out. Empty boxes show their hints as grey placeholders, so a hint is never
// taken for a typed text.
#include <QWidget>
#include <memory>
#include <vector>

#include "entry/EntryPanel.h"

class ListSession;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

class EntryPanelWindow : public QWidget, private EntryPanelView {
    Q_OBJECT
  public:
    EntryPanelWindow(ListSession& session, QWidget* owner);
    ~EntryPanelWindow() override;

    EntryPanel& panel() { return *panel_; }

    // The generated controls, in layout order, for the program's tests.
    QWidget* input(int index) const { return inputs_.at(static_cast<size_t>(index)); }
    int inputCount() const { return static_cast<int>(inputs_.size()); }
    QLabel* label(int index) const { return labels_.at(static_cast<size_t>(index)); }
    QToolButton* keyButton(int index) const { return keyButtons_.at(static_cast<size_t>(index)); }
    QPushButton* enterButton() const { return enter_; }
    QPushButton* modifyButton() const { return modify_; }
    // The menu a key button pops up, its actions the key values; choosing one fills the boxes.
    std::unique_ptr<QMenu> keyValueMenu(int button);

  protected:
    // Esc closes the panel; Ctrl+Enter is 录入 anywhere in it.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int clientWidth() const override;
    void showLayout(const EntryLayout& layout) override;
    std::string inputText(int input) const override;
    void setInputText(int input, const std::string& text) override;

    QWidget* makeInput(const EntryInput& wanted);
    void showKeyValueMenu(int button);

    std::unique_ptr<EntryPanel> panel_;
    QPushButton* enter_ = nullptr;
    QPushButton* modify_ = nullptr;
    std::vector<QWidget*> inputs_;
    std::vector<QLabel*> labels_;
    std::vector<QToolButton*> keyButtons_;
};
