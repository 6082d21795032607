/*
 * Builds each key table once, on first use, as function-local statics. Every key of a table refers
 * to its table's single section string, so that name is spelled in one place. Form keys are
 * numbered at call time: nameKey(3) gives "3" followed by the name suffix.
 */
#include "settings/SettingsKeys.h"

#include "platform/TextCodec.h"

const MainWindowKeys& mainWindowKeys() {
    static const std::string& section = GBK("主界面");
    static const MainWindowKeys keys{
        section,
        {section, GBK("分隔条位置"), 304},
        {section, GBK("显示查找框"), false},
        {section, GBK("自动列宽"), true},
        {section, GBK("树型框.索引"), 0},
    };
    return keys;
}

const FormLibraryKeys& formLibraryKeys() {
    static const std::string& section = GBK("表单库");
    static const FormLibraryKeys keys{
        section,
        {section, GBK("数量"), 0},
        {section, GBK("索引"), 0},
    };
    return keys;
}

std::string FormLibraryKeys::nameKey(int number) const {
    return std::to_string(number) + GBK("_名称");
}

std::string FormLibraryKeys::fieldsKey(int number) const {
    return std::to_string(number) + GBK("_字段");
}

const ListDefinitionKeys& listDefinitionKeys() {
    static const ListDefinitionKeys keys{GBK("使用表单库")};
    return keys;
}
