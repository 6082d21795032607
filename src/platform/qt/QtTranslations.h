#pragma once
// Qt's own texts (file dialogs, the line edits' context menus, the standard buttons) in Chinese,
// from the translations the system's Qt ships. False when they are not installed: Qt then speaks
// English and the program runs on.
bool installQtTranslations();
