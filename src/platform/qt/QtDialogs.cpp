#include "platform/qt/QtDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/QtText.h"

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The questions ask the user to press [是], [否] or [取消]: the buttons carry those words whatever
// the system's language.
void nameButtonsInChinese(QMessageBox& box) {
    static const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } kTexts[] = {{QMessageBox::Ok, "确定"},
                  {QMessageBox::Cancel, "取消"},
                  {QMessageBox::Yes, "是"},
                  {QMessageBox::No, "否"}};
    for (const auto& t : kTexts)
        if (QAbstractButton* b = box.button(t.button)) b->setText(QString::fromUtf8(t.text));
}

// Closing the box without a button counts as the most cautious answer it offers.
MessageAnswer answerOf(int button, MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
    }
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

}  // namespace

MessageAnswer QtDialogs::showMessage(const std::string& text, const std::string& title,
                                     MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(boxIcon(icon), toQString(title), toQString(text), boxButtons(buttons), parent_);
    nameButtonsInChinese(box);
    return answerOf(box.exec(), buttons);
}

std::vector<std::string> QtDialogs::chooseOpenFiles(const std::string& title,
                                                    const std::string& filter) {
    std::vector<std::string> files;
    const QStringList chosen =
        QFileDialog::getOpenFileNames(parent_, toQString(title), QString(), toQString(filter));
    for (const QString& file : chosen) files.push_back(toGbk(file));
    return files;
}

std::string QtDialogs::chooseSaveFile(const std::string& title, const std::string& filter,
                                      const std::string& suggestedName, int* chosenFilter) {
    const QStringList filters = toQString(filter).split(QStringLiteral(";;"));
    QString selected = filters.value(0);
    // Replacing a file asks nothing: the export says what it wrote.
    const QString path = QFileDialog::getSaveFileName(parent_, toQString(title),
                                                      toQString(suggestedName), toQString(filter),
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    if (chosenFilter)
        *chosenFilter = static_cast<int>(std::max<qsizetype>(0, filters.indexOf(selected)));
    return toGbk(path);
}
