#pragma once
// The records the two chess games hand to the save files. These are in-memory structs only: the
// bytes on disk are produced field by field by RecordCodec, never by copying a struct, so padding
// and the compiler's layout do not matter here.
#include <cstdint>

// Play-layer state of a xiangqi game.
struct _st_play_info {
    bool undo = false;         // an undo animation is running
    bool cmputerMove = false;  // the computer's move is ready to be animated
    bool startGame = false;    // the game clock runs
    char spare1 = 0;
    float time = 0.f;  // seconds played
    char spare2 = 0;
    bool touched = false;
    bool hintOnce = false;
    bool roateChess = false;  // board turned by 180 degrees
    bool players = false;     // two-player game
    bool drawImprove = false;
    bool pieceRaised = false;
    char spare3 = 0;
    int32_t sideToMove = 0;  // 0 red, 1 black
};

// One side of either chess game.
struct _st_role_info_ {
    int32_t roleKind = 0;  // 0 computer, 1 human
    bool moveDone = false;
    int32_t curStep = 0;  // moves made by this side
    bool hinted = false;
    bool finishSearch = false;
    bool moving = false;
};

#include "common/SearchInfo.h"

// One move of the xiangqi undo stack.
struct _move_pccapture {
    int32_t mv = 0;          // source square in the low byte, destination in the next byte
    int32_t pcCaptured = 0;  // 0 if none
    int32_t side = 0;        // side that moved
};

// Dark chess: the user data of each piece sprite.
struct _st_Piece_flip_ {
    int32_t pieceCode = 0;
    int32_t faceUp = 0;  // 0 face down, 1 face up
};

// Dark chess: the saved game state.
struct _st_anqi_play_info {
    bool clockRunning = false;
    float time = 0.f;         // seconds
    int32_t playerColor = 2;  // 1 red, 0 black, 2 not yet decided
    int32_t AIColor = 2;
    int32_t sdPlayer = 1;  // 1 while it is the player's turn
};

// Dark chess: one entry of the action stack.
struct _move_pccapture_dk {
    int32_t kind = 0;        // 0 turn over, 1 move, 2 capture
    int32_t from = 0;        // from cell
    int32_t to = 0;          // to cell; for a turn-over the piece code
    int32_t pcCaptured = 0;  // captured piece code
};

// Challenge progress: one block per catalogue.
struct _st_model_big_small {
    int32_t model = 0;         // 0 killer laws, 1 road chess, 2 famous games
    int32_t status[200] = {};  // 0 never opened, 1 solved, 2 opened but not solved
};

// The selected puzzle.
struct _st_int_model_big_small {
    int32_t model = -1;  // catalogue; -1 until a puzzle is chosen
    int32_t big = 0;     // group within the catalogue
    int32_t small = 0;   // flat index within the catalogue
};

// Locked range of one challenge catalogue.
struct _st_lock_file_info_ {
    int32_t index = 0;        // catalogue index
    int32_t lockCount = 0;    // number of locked puzzles
    int32_t firstLocked = 0;  // flat index of the first locked puzzle
};
