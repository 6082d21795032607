/*
 * Builds one run in order: the application objects, then the single-instance guard, then the
 * settings, the start-up warnings, the form library, the lists and the main window. tearDown
 * destroys the window before the context.
 */
#include "app/qt/Program.h"

#include <QCoreApplication>

#include "app/Startup.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtText.h"
#include "platform/sqlite/SqliteRecordTables.h"

bool Program::start(const std::string& runDirectory) {
    // The context is built before the guard is asked. When another instance answers, start returns
    // false with only the context built, and the destructor's tearDown releases it.
    context_ = std::make_unique<AppContext>(runDirectory);
    if (!instance_.guard(toQString(runDirectory), qEnvironmentVariable("XDG_RUNTIME_DIR")))
        return false;

    AppContext& context = *context_;
    dialogs_.setDefaultTitle(productTitle());
    context.settings.setDialogs(&dialogs_);
    context.settings.setYieldToUi([] { QCoreApplication::processEvents(); });
    keepProgramFolderPrivate(context);
    openSettingsFile(context);
    sweepLeftoverTemporaries(context);
    // A start never ends unseen: an instance that holds the folder without answering is named.
    std::string warning;
    // Both warnings go into one message, shown once: the unanswered-instance text first, then the
    // read-only reason.
    if (instance_.unanswered())
        warning = GBK("本文件夹的程序已在运行，但一秒内没有应答（也许已无响应）。");
    if (!context.settings.writable())
        warning += GBK("设置文件") + context.settings.readOnlyReason() +
                   GBK("。本次运行为只读：表单、列表、记录和设置的改动都不会保存！");
    if (!warning.empty())
        dialogs_.showMessage(warning, context.productTitle, MessageIcon::Warning,
                             MessageButtons::Ok);
    const std::string leftOutForms = prepareFormLibrary(context);
    if (!leftOutForms.empty())
        dialogs_.showMessage(leftOutForms, context.productTitle, MessageIcon::Warning,
                             MessageButtons::Ok);
    connectLists(context, std::make_unique<SqliteRecordTables>(), dialogs_,
                 [] { QCoreApplication::processEvents(); });

    window_ = std::make_unique<MainWindow>(context, dialogs_);
    dialogs_.setParent(window_.get());
    // The window is the receiver, so Qt drops this connection when the window is destroyed;
    // activation requests from later starts then reach nothing.
    QObject::connect(&instance_, &SingleInstance::activationRequested, window_.get(),
                     &MainWindow::bringToFront);
    window_->showWithLastSelection();
    return true;
}

void Program::tearDown() {
    // The window was built with a reference to the context, so it goes first; resetting the
    // context first would leave the window referring to freed objects.
    window_.reset();
    context_.reset();
}
