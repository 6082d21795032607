/*
 * Drives the Qt message boxes and file dialogs of QtDialogs from inside their own modal loops.
 * Before each blocking call, a test schedules a timer whose callback finds the active modal
 * widget, records what it shows into a SeenBox or SeenFileDialog, and answers it by a click, a key
 * or a typed file name. Because each dialog call blocks until it is answered, the helper must be
 * scheduled before the call, and the recorded struct is read only after the call returns. Texts go
 * in as GBK bytes and are compared as Qt strings, so the conversion is checked both ways.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/TextCodec.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslations.h"

namespace {

// What answerNextBox found on the last box it answered; the whole struct is overwritten for each
// box.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList buttonTexts;  // in the order of the standard buttons
};

// Answers the next message box by pressing button (NoButton: closes it with Escape).
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
    // The timer fires inside the box's modal event loop. When no QMessageBox is active yet, the
    // callback schedules itself again, so it keeps retrying until the box is up. seen is captured
    // by reference, so the caller's SeenBox must live until the box is answered.
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, button);
            return;
        }
        // Assigning the whole struct also empties buttonTexts left over from an earlier box before
        // the loop below appends to it.
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(), {}};
        // The fixed order here sets the order of buttonTexts; for example, a Yes/No/Cancel box
        // yields Yes, No, Cancel whatever order the box lays its buttons out in.
        for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            if (box->button(b)) seen.buttonTexts << box->button(b)->text();
        if (button == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            // The pressed button is expected to be one the box actually has.
            box->button(button)->click();
        }
    });
}

// Once the next modal box or dialog shows, hands it to `act`.
void withNextModal(std::function<void(QWidget*)> act) {
    // Polls every 10 ms until some modal widget is active, then hands the first one found to act,
    // whether it is a box or a dialog.
    QTimer::singleShot(10, [act] {
        if (QWidget* modal = QApplication::activeModalWidget()) return act(modal);
        withNextModal(act);
    });
}

struct SeenFileDialog {
    QString folder;
    QStringList filterTexts;  // as the dialog's filter list shows them
};

// Notes what the next file dialog shows, then chooses `file` with the filter at `filter`, or
// cancels when file is empty.
void answerNextFileDialog(SeenFileDialog& seen, const QString& file, int filter = 0) {
    // file and filter are captured by value because the caller's arguments may be gone by the time
    // the timer fires.
    QTimer::singleShot(10, [&seen, file, filter] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Nothing modal is up yet, so try again on the next tick.
        if (!modal) return answerNextFileDialog(seen, file, filter);
        if (!dialog) {  // anything else fails the caller's checks instead of waiting
            seen.folder = QStringLiteral("a box instead of the dialog");
            return modal->close(), void();
        }
        seen.folder = dialog->directory().absolutePath();
        seen.filterTexts.clear();
        // Looks up the dialog's filter list by its object name; if no such child exists,
        // filterTexts stays empty and the caller's comparison fails.
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i) seen.filterTexts << types->itemText(i);
        // An empty file means cancel, so exec ends as Rejected.
        if (file.isEmpty()) return dialog->reject();
        // As a user does: the filter chosen, the file's name typed, Enter.
        dialog->selectNameFilter(dialog->nameFilters().value(filter));
        // Moves to the file's own folder first, so the folder the dialog reports back is the one
        // holding the chosen file.
        dialog->setDirectory(QFileInfo(file).absolutePath());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return dialog->reject();
        name->setText(QFileInfo(file).fileName());
        // Return in the name field accepts the dialog, as pressing the Open or Save button would.
        QTest::keyClick(name, Qt::Key_Return);
    });
}

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives the buttons to show, the button to press, the expected answer, the icon
    // passed in, the Qt icon expected and the button texts expected, joined in SeenBox order. The
    // enums are carried as int.
    void showsGbkTextsAndReturnsTheAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<QString>("texts");
        auto row = [](const char* name, MessageButtons b, QMessageBox::StandardButton press,
                      MessageAnswer a, MessageIcon i, QMessageBox::Icon q, const char* texts) {
            QTest::newRow(name) << int(b) << int(press) << int(a) << int(i) << int(q)
                                << QString::fromUtf8(texts);
        };
        // The Exclamation row below expects QMessageBox::Warning, so two MessageIcon values share
        // one Qt icon.
        row("ok", MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok, MessageIcon::Information,
            QMessageBox::Information, "确定");
        row("ok-cancel, cancel", MessageButtons::OkCancel, QMessageBox::Cancel,
            MessageAnswer::Cancel, MessageIcon::Question, QMessageBox::Question, "确定,取消");
        row("ok-cancel, ok", MessageButtons::OkCancel, QMessageBox::Ok, MessageAnswer::Ok,
            MessageIcon::Exclamation, QMessageBox::Warning, "确定,取消");
        // Escape on a Yes/No box, which has no Cancel, must answer No.
        row("yes-no, escape", MessageButtons::YesNo, QMessageBox::NoButton, MessageAnswer::No,
            MessageIcon::Warning, QMessageBox::Warning, "是(&Y),否(&N)");
        row("yes-no-cancel, no", MessageButtons::YesNoCancel, QMessageBox::No, MessageAnswer::No,
            MessageIcon::Question, QMessageBox::Question, "是(&Y),否(&N),取消");
    }

    // The text holds CR LF and an emoji, so the GBK round trip must keep both exactly as the UTF-8
    // originals.
    void showsGbkTextsAndReturnsTheAnswer() {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QFETCH(int, qtIcon);
        QFETCH(QString, texts);
        QtDialogs dialogs;
        SeenBox seen;
        // Scheduled before showMessage because showMessage does not return until the box is
        // answered.
        answerNextBox(seen, QMessageBox::StandardButton(press));
        MessageAnswer got = dialogs.showMessage(utf8ToGbk("廣東\r\n😀"), utf8ToGbk("澄溪："),
                                                MessageIcon(icon), MessageButtons(buttons));
        QCOMPARE(int(got), answer);
        QCOMPARE(seen.text, QStringLiteral("廣東\r\n😀"));
        QCOMPARE(seen.title, QStringLiteral("澄溪："));
        QCOMPARE(int(seen.icon), qtIcon);
        QCOMPARE(seen.buttonTexts.join(','), texts);
    }

    // Y and N are the mnemonics of the translated texts 是(&Y) and 否(&N). Sent to the box itself,
    // they must answer it with or without a Cancel button.
    void yAndNAnswerAQuestion() {
        const struct {
            Qt::Key key;
            MessageButtons buttons;
            MessageAnswer answer;
        } cases[] = {{Qt::Key_Y, MessageButtons::YesNo, MessageAnswer::Yes},
                     {Qt::Key_N, MessageButtons::YesNo, MessageAnswer::No},
                     {Qt::Key_N, MessageButtons::YesNoCancel, MessageAnswer::No},
                     {Qt::Key_Y, MessageButtons::YesNoCancel, MessageAnswer::Yes}};
        for (const auto& c : cases) {
            QtDialogs dialogs;
            withNextModal([c](QWidget* box) { QTest::keyClick(box, c.key); });
            QCOMPARE(int(dialogs.showMessage("?", "t", MessageIcon::Question, c.buttons)),
                     int(c.answer));
        }
    }

    // An empty title falls back to the default title, while a title that is given wins over it.
    void aBoxWithoutATitleCarriesTheProductTitle() {
        QtDialogs dialogs;
        dialogs.setDefaultTitle(utf8ToGbk("澄溪·表单录入台"));
        SeenBox seen;
        answerNextBox(seen, QMessageBox::Ok);
        dialogs.showMessage("x", {}, MessageIcon::Exclamation, MessageButtons::Ok);
        QCOMPARE(seen.title, QStringLiteral("澄溪·表单录入台"));
        answerNextBox(seen, QMessageBox::Ok);
        dialogs.showMessage("x", utf8ToGbk("澄溪："), MessageIcon::Warning, MessageButtons::Ok);
        QCOMPARE(seen.title, QStringLiteral("澄溪："));
    }

    // The box's parent must be whichever window is active: first an owned dialog window, then the
    // main window itself.
    void aBoxComesUpOverTheActiveWindow() {
        QWidget main;
        main.show();
        auto* owned = new QWidget(&main, Qt::Dialog);
        owned->show();
        QtDialogs dialogs;
        dialogs.setParent(&main);
        for (QWidget* active : {owned, &main}) {
            active->activateWindow();
            // Window activation completes asynchronously, so wait for it before showing the box.
            QVERIFY(QTest::qWaitForWindowActive(active));
            QWidget* owner = nullptr;
            withNextModal([&owner](QWidget* box) {
                owner = box->parentWidget();
                box->close();
            });
            dialogs.showMessage("x", "t", MessageIcon::Warning, MessageButtons::Ok);
            QCOMPARE(owner, active);
        }
    }

    void fileDialogsNameTheirFiltersAndOpenInTheFolderUsedLast() {
        QTemporaryDir chosenFolder;
        const QString csv = chosenFolder.filePath(QStringLiteral("a.csv"));
        // Creates the file so that the open dialog has an existing file to accept.
        QFile(csv).open(QIODevice::WriteOnly);
        QtDialogs dialogs;
        const std::string filters =
            utf8ToGbk("csv文件 (*.csv);;csv文件 UTF-8 (*.csv);;全部文件 (*)");
        // The dialog shows each filter by its label only; the two csv filters share one pattern
        // and differ only in their labels.
        const QStringList shown{QStringLiteral("csv文件"), QStringLiteral("csv文件 UTF-8"),
                                QStringLiteral("全部文件")};

        SeenFileDialog seen;
        answerNextFileDialog(seen, csv);
        // The first dialog opens in the application's folder and returns the chosen path as GBK
        // bytes.
        QCOMPARE(dialogs.chooseOpenFiles("open", filters), std::vector<std::string>{toGbk(csv)});
        QCOMPARE(seen.folder, QDir(QCoreApplication::applicationDirPath()).absolutePath());
        QCOMPARE(seen.filterTexts, shown);

        const QString saved = chosenFolder.filePath(QStringLiteral("out.csv"));
        int filter = -1;
        answerNextFileDialog(seen, saved, 1);
        // The save dialog opens where the last chosen file lies and reports the chosen filter's
        // index, 1 here, through the out pointer.
        QCOMPARE(toQString(dialogs.chooseSaveFile("save", filters, {}, &filter)), saved);
        QCOMPARE(seen.folder, QDir(chosenFolder.path()).absolutePath());
        QCOMPARE(seen.filterTexts, shown);
        QCOMPARE(filter, 1);

        // A cancelled dialog leaves the folder as it was.
        answerNextFileDialog(seen, {});
        QVERIFY(dialogs.chooseOpenFiles("open", filters).empty());
        // The second cancel's seen.folder shows where the dialog opened after the first cancel:
        // still the folder of the file saved last.
        answerNextFileDialog(seen, {});
        dialogs.chooseOpenFiles("open", filters);
        QCOMPARE(seen.folder, QDir(chosenFolder.path()).absolutePath());
    }

    // For each source text, the translation must differ from the English and contain a character
    // at or above U+4E00, the start of the CJK Unified Ideographs block.
    void qtsOwnTextsAreChinese() {
        QVERIFY(installQtTranslations());
        for (const auto& [context, text] :
             {std::pair{"QFileDialog", "Look in:"}, std::pair{"QFileDialog", "File &name:"},
              std::pair{"QLineEdit", "&Copy"}, std::pair{"QPlatformTheme", "Cancel"}}) {
            const QString translated = QCoreApplication::translate(context, text);
            QVERIFY2(translated != QLatin1String(text), text);
            QVERIFY2(std::any_of(translated.begin(), translated.end(),
                                 [](QChar c) { return c.unicode() >= 0x4e00; }),
                     qPrintable(translated));
        }
    }
};

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
