#include "challenge/FamouseChess.h"

void FamouseChess::initElement() { buildCatalogueTiles(); }

void FamouseChess::clickItem(qe::ui::Widget*) { openCatalogueItem(); }
