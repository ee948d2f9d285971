#include "host/Language.h"

#include "host/HostServices.h"

namespace host {

int languageCodeForLocale(std::string_view locale) {
    auto starts = [&](std::string_view p) { return locale.substr(0, p.size()) == p; };
    if (starts("zh_TW") || starts("zh_HK")) return 2;
    if (starts("zh_")) return 1;
    if (starts("ja_")) return 3;
    if (starts("es_MX")) return 5;
    if (starts("es_")) return 4;
    return 0;
}

int getCurrentLanguageEx() { return languageCodeForLocale(services()->getLocale()); }

bool isChineseLanguage() {
    std::string loc = services()->getLocale();
    return loc.rfind("zh", 0) == 0;
}

}  // namespace host
