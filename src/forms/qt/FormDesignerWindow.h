#pragma once
// The form designer's window: the controls FormDesigner keeps the state of, in their designed
// places. Each handler passes the user's action to the logic and shows its state again; texts the
// user is typing are only replaced when the logic changed them.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "forms/FormDesigner.h"

class Dialogs;
class Keys;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SettingsStore;

class FormDesignerWindow : public QWidget {
    Q_OBJECT
  public:
    FormDesignerWindow(FormLibrary& library, SettingsStore& settings, Dialogs& dialogs, Keys& keys,
                       std::string messageTitle,
                       std::function<void(std::optional<int>)> fillFormSelector, QWidget* owner);
    ~FormDesignerWindow() override;

    FormDesigner& designer() { return *designer_; }

    // Controls, for the program's tests.
    QListWidget* formList() const { return formList_; }
    QLineEdit* formNameBox() const { return formName_; }
    QPushButton* addFormButton() const { return addForm_; }
    QPushButton* deleteFormButton() const { return deleteForm_; }
    QListWidget* fieldList() const { return fieldList_; }
    QLineEdit* fieldNameBox() const { return fieldName_; }
    QComboBox* typeBox() const { return type_; }
    QCheckBox* keyBox() const { return key_; }
    QLineEdit* lengthBox() const { return length_; }
    QComboBox* linkBox() const { return link_; }
    QPushButton* addFieldButton() const { return addField_; }
    QPushButton* deleteFieldButton() const { return deleteField_; }
    QPushButton* moveUpButton() const { return moveUp_; }
    QPushButton* moveDownButton() const { return moveDown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc closes the designer.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    void connectControls();
    // Runs a handler of the logic, then shows its state.
    void run(const std::function<void()>& handler);
    void showState();

    std::unique_ptr<FormDesigner> designer_;
    Keys& keys_;
    bool showing_ = false;  // the controls are being set from the state: no handler runs
    QListWidget* formList_ = nullptr;
    QLineEdit* formName_ = nullptr;
    QPushButton* addForm_ = nullptr;
    QPushButton* deleteForm_ = nullptr;
    QListWidget* fieldList_ = nullptr;
    QLineEdit* fieldName_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* key_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLabel* linkLabel_ = nullptr;
    QComboBox* link_ = nullptr;
    QPushButton* addField_ = nullptr;
    QPushButton* deleteField_ = nullptr;
    QPushButton* moveUp_ = nullptr;
    QPushButton* moveDown_ = nullptr;
};
