#pragma once
// Message boxes and file dialogs on Qt, owned by a parent window once there is one. A message
// box comes up over the program's active window (the designer or the entry panel raise theirs
// over themselves); a box given no title carries the default one. File dialogs open in the folder
// used last, the program's folder the first time.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Dialogs.h"

class QtDialogs : public Dialogs {
  public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void setDefaultTitle(const std::string& title) { defaultTitle_ = title; }

    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override;
    std::vector<std::string> chooseOpenFiles(const std::string& title,
                                             const std::string& filter) override;
    std::string chooseSaveFile(const std::string& title, const std::string& filter,
                               const std::string& suggestedName,
                               int* chosenFilter = nullptr) override;

  private:
    QWidget* boxOwner() const;
    QString folder() const;
    void rememberFolderOf(const QString& file);

    QPointer<QWidget> parent_;
    std::string defaultTitle_;
    QString lastFolder_;
};
