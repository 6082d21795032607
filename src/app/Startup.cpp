#include "app/Startup.h"

#include <filesystem>
#include "app/AppContext.h"

#include "forms/FormLibraryStore.h"
#include "lists/ListStore.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "settings/ControlStates.h"

const std::string& productTitle() {
    return GBK("澄溪·表单录入台");
}

std::string settingsFilePath(const AppContext& context) {
    return context.runDirectory + "/" + context.productTitle + ".ini";
}

void keepProgramFolderPrivate(const AppContext& context) {
    makePrivateFolder(context.runDirectory);
    const std::string sideFiles = sideFileFolder(settingsFilePath(context));
    for (const std::string& folder : {listDataFolder(context.runDirectory), sideFiles}) {
        std::error_code missing;
        if (!std::filesystem::exists(diskPath(folder), missing)) continue;
        makePrivateFolder(folder);
        tightenFilesIn(folder);
    }
}

void openSettingsFile(AppContext& context) {
    context.productTitle = productTitle();
    context.settings.open(settingsFilePath(context));
}

std::string prepareFormLibrary(AppContext& context) {
    const std::vector<int> leftOut = loadLibrary(context.formLibrary, context.settings);
    if (context.formLibrary.empty()) seedSampleForm(context.formLibrary, context.settings);
    return leftOutFormsMessage(leftOut);
}
