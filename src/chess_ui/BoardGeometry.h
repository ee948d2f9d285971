#pragma once
// The board picture and the touch grid of the xiangqi play screen share these numbers: the
// picture (drawn by assetgen) is the piece layer's background, so a grid point drawn at
// (gridX(col), gridYFromTop(row)) in the picture is where the piece of that point stands and
// where a touch selects it. Plain numbers only: assetgen includes this without the engine.
namespace chessboard {

// The piece layer and its picture.
inline constexpr float kBoardWidth = 720.f;
inline constexpr float kBoardHeight = 823.f;
// Centre of the piece layer on the play screen (before the banner offset).
inline constexpr float kBoardCentreX = 360.f;
inline constexpr float kBoardCentreY = 534.f;

// Distance between two neighbouring points of the grid.
inline constexpr float kSquare = 80.f;
// The first file's x and the top rank's distance from the picture's top edge.
inline constexpr float kGridLeft = 40.f;
inline constexpr float kGridTop = 48.f;
// A touch this close to the top edge is outside the board.
inline constexpr float kTopMargin = 3.f;

// Grid columns 0..8 (left to right) and rows 0..9 (top to bottom) as the picture is drawn.
inline constexpr int kColumns = 9;
inline constexpr int kRows = 10;
constexpr float gridX(int col) { return kGridLeft + kSquare * col; }
constexpr float gridYFromTop(int row) { return kGridTop + kSquare * row; }
// The same point with the y axis pointing up, as the piece layer places its children.
constexpr float gridYFromBottom(int row) { return kBoardHeight - gridYFromTop(row); }

}  // namespace chessboard
