#pragma once
// How a node's pixels combine with what is drawn behind them. Apart from Renderer.h so that
// nodes can name it without seeing SDL.

namespace qe {

enum class BlendMode { Normal, Additive, None };

}  // namespace qe
