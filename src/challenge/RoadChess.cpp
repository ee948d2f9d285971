#include "challenge/RoadChess.h"

void RoadChess::initElement() { buildCatalogueTiles(); }

void RoadChess::clickItem(qe::ui::Widget*) { openCatalogueItem(); }
