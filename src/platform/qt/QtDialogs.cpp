#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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
// the system's language, and Yes and No their keys as Chinese desktops show them; the box takes
// Y and N alone as those buttons.
void nameButtonsInChinese(QMessageBox& box) {
    static const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } kTexts[] = {{QMessageBox::Ok, "确定"},
                  {QMessageBox::Cancel, "取消"},
                  {QMessageBox::Yes, "是(&Y)"},
                  {QMessageBox::No, "否(&N)"}};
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

// The filters read by their names alone ("csv文件"), their patterns still apply.
constexpr QFileDialog::Options kFilterNamesOnly = QFileDialog::HideNameFilterDetails;

// The dialog names the chosen filter by its name alone when it shows names only.
int filterIndex(const QStringList& filters, const QString& selected) {
    for (int i = 0; i < filters.size(); ++i) {
        const QString& filter = filters[i];
        if (filter == selected || filter.left(filter.lastIndexOf(QLatin1String(" ("))) == selected)
            return i;
    }
    return 0;
}

}  // namespace

QWidget* QtDialogs::boxOwner() const {
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : parent_.data();
}

QString QtDialogs::folder() const {
    return lastFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : lastFolder_;
}

void QtDialogs::rememberFolderOf(const QString& file) {
    if (!file.isEmpty()) lastFolder_ = QFileInfo(file).absolutePath();
}

MessageAnswer QtDialogs::showMessage(const std::string& text, const std::string& title,
                                     MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(boxIcon(icon), toQString(title.empty() ? defaultTitle_ : title),
                    toQString(text), boxButtons(buttons), boxOwner());
    nameButtonsInChinese(box);
    return answerOf(box.exec(), buttons);
}

std::vector<std::string> QtDialogs::chooseOpenFiles(const std::string& title,
                                                    const std::string& filter) {
    std::vector<std::string> files;
    const QStringList chosen = QFileDialog::getOpenFileNames(
        parent_, toQString(title), folder(), toQString(filter), nullptr, kFilterNamesOnly);
    for (const QString& file : chosen) files.push_back(toGbk(file));
    if (!chosen.isEmpty()) rememberFolderOf(chosen.front());
    return files;
}

std::string QtDialogs::chooseSaveFile(const std::string& title, const std::string& filter,
                                      const std::string& suggestedName, int* chosenFilter) {
    const QStringList filters = toQString(filter).split(QStringLiteral(";;"));
    QString selected = filters.value(0);
    // Replacing a file asks nothing: the export says what it wrote.
    const QString name = toQString(suggestedName);
    // A name alone opens the folder: a path to a folder would have it taken for the file's name.
    QString suggested = folder();
    if (QFileInfo(name).isAbsolute())
        suggested = name;
    else if (!name.isEmpty())
        suggested += QLatin1Char('/') + name;
    const QString path = QFileDialog::getSaveFileName(
        parent_, toQString(title), suggested, toQString(filter), &selected,
        QFileDialog::DontConfirmOverwrite | kFilterNamesOnly);
    rememberFolderOf(path);
    if (chosenFilter) *chosenFilter = filterIndex(filters, selected);
    return toGbk(path);
}
