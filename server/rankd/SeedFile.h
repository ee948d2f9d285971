#pragma once
// Operators' data for rankd: the ranking keys, gift codes, chapters, the recommended-app list and
// the open-app flags, one record per line, fields separated by tabs; '#' starts a comment line.
// Loading again (every start) adds what is missing and never gives back spent gift uses.
//   ranking  KEY  ORDER('1' higher is better, '0' lower)  LOWEST  HIGHEST
//   gift     CODE  VALUE  USES(-1: unlimited)  TEXT
//   chapter  FIRST  NUMBER  FLAG  VALUE  TEXT1  TEXT2  TEXT3
//   app      PACKAGE  NAME  SIZE  DESCRIPTION  PICTURE-URL  DOWNLOAD-URL
//   openapp  PACKAGE  FLAG1  FLAG2
#include <string>

#include "server/rankd/RankStorage.h"

namespace rankd {

// Applies every line; false with `error` naming the first bad line (lines before it stay).
bool loadSeedFile(const std::string& path, RankStorage& storage, std::string& error);
bool loadSeedText(const std::string& text, RankStorage& storage, std::string& error);

}  // namespace rankd
