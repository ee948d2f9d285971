#pragma once
// The application language code the text tables are chosen by, from the host's locale text.
#include <string_view>

namespace host {

// "zh_TW"/"zh_HK..." 2, other "zh_..." 1, "ja_..." 3, "es_MX..." 5, other "es_..." 4, else 0.
int languageCodeForLocale(std::string_view locale);

// The code for the host's locale (the engine's Application answers the same once the
// application start gives it the host's locale as its provider).
int getCurrentLanguageEx();

// The application language is Chinese: the host's locale is a Chinese one.
bool isChineseLanguage();

}  // namespace host
