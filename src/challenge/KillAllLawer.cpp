#include "challenge/KillAllLawer.h"

void KillAllLawer::initElement() { buildCatalogueTiles(); }

void KillAllLawer::clickItem(qe::ui::Widget*) { openCatalogueItem(); }
