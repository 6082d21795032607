/*
 * Parses the command line. Terminal commands and parse errors run under a QCoreApplication with no
 * display; otherwise a QApplication is built, fonts and translations are installed, the data
 * folder is chosen and the Program runs the window loop.
 */
#include "app/qt/Startup.h"

#include <QApplication>
#include <QFile>
#include <iostream>

#include "app/DataFolder.h"
#include "app/qt/Program.h"
#include "cli/qt/TerminalStart.h"
#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtTranslations.h"

namespace {

DataFolder dataFolderOf(const CommandLine& line) {
    // applicationDirPath needs an application object, so this is only called once one exists.
    const QString programFolder = QCoreApplication::applicationDirPath();
    return chooseDataFolder(
        dataFolderPlaces(line.dataFolder, QFile::encodeName(programFolder).toStdString()));
}

}  // namespace

int startProgram(int argc, char** argv) {
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.kind != CommandKind::Window || !line.error.empty()) {
        // No window, so no display is needed nor touched.
        QCoreApplication app(argc, argv);
        // The data folder is handed over as a callback, so it is worked out only when the command
        // asks for it.
        return runFromTerminal(line, [&] { return dataFolderOf(line); });
    }
    QApplication app(argc, argv);
    installFontSubstitutes();
    installQtTranslations();
    const DataFolder folder = dataFolderOf(line);
    // An empty path means no data folder could be chosen; problem says why, and the exit code is
    // 1.
    if (folder.path.empty()) {
        std::cerr << "listaro: " << folder.problem << "\n";
        return 1;
    }
    Program program;
    // A start refused because another instance answered ends normally with 0. The folder path is
    // converted to GBK because Program takes GBK.
    if (!program.start(utf8ToGbk(folder.path))) return 0;
    app.exec();
    // Torn down while the QApplication still exists; the destructor's second tearDown only resets
    // pointers that are already empty.
    program.tearDown();
    return 0;
}
