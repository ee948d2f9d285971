// Chinese move notation against answers worked out by hand, one board per case of telling
// pieces apart, and the game record built from a finished board.
#include "rules/ChineseNotation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "TestBoards.h"
#include "rules/PositionTables.h"

namespace {

using rulestest::mv;
using rulestest::sq;

// "e0K": a piece letter (K A B N R C P, upper case red) on an ICCS point.
struct Board {
    uint8_t squares[256] = {};
    Board(std::initializer_list<const char*> pieces) {
        for (const char* p : pieces) {
            const char* kinds = "KABNRCP";
            int type = static_cast<int>(std::strchr(kinds, std::toupper(p[2])) - kinds);
            squares[sq(std::string(p, 2).c_str())] =
                static_cast<uint8_t>((std::isupper(static_cast<unsigned char>(p[2])) ? 8 : 16) + type);
        }
    }
};

TEST(ChineseNotation, NamesEveryKindOfMove) {
    struct Case {
        const char* what;
        Board board;
        const char* move;
        const char* expected;
    } cases[] = {
        {"red sideways", {"e0K", "e9k", "h2C"}, "h2e2", "炮二平五"},
        {"black knight forward", {"e0K", "e9k", "h9n"}, "h9g7", "马８进７"},
        {"red rook on its edge file", {"e0K", "e9k", "a0R"}, "a0a1", "车九进一"},
        {"black rook on its right file", {"e0K", "e9k", "i9r"}, "i9i8", "车９进１"},
        {"red knight back", {"e0K", "e9k", "g4N"}, "g4h2", "马三退二"},
        {"red cannon jumps seven ranks", {"e0K", "e9k", "b2C", "b7c", "b9n"}, "b2b9", "炮八进七"},
        {"red advisor up", {"e0K", "e9k", "d0A"}, "d0e1", "仕六进五"},
        {"red bishop up", {"e0K", "e9k", "c0B"}, "c0e2", "相七进五"},
        {"red king up and across", {"e0K", "e9k"}, "e0e1", "帅五进一"},
        {"red king across", {"e1K", "e9k"}, "e1d1", "帅五平六"},
        {"black advisor", {"e0K", "e9k", "f9a"}, "f9e8", "士６进５"},
        {"black bishop", {"e0K", "e9k", "g9b"}, "g9e7", "象７进５"},
        {"black knight back", {"e0K", "e9k", "g7n"}, "g7h9", "马７退８"},
        {"black king back", {"e0K", "e8k"}, "e8e9", "将５退１"},
        // Two of a kind on one file: place word instead of the file.
        {"front of two red rooks", {"e0K", "e9k", "a3R", "a0R"}, "a3d3", "前车平六"},
        {"rear of two red rooks", {"e0K", "e9k", "a3R", "a0R"}, "a0a1", "后车进一"},
        {"front of two black cannons", {"e0K", "e9k", "b7c", "b4c"}, "b4e4", "前炮平５"},
        {"rear of two black cannons", {"e0K", "e9k", "b7c", "b4c"}, "b7b8", "后炮退１"},
        {"front of two red knights", {"e0K", "e9k", "c2N", "c4N"}, "c4d6", "前马进六"},
        {"front of two red pawns", {"e0K", "e9k", "e5P", "e6P"}, "e6e7", "前兵进一"},
        {"rear of two red pawns", {"e0K", "e9k", "e5P", "e6P"}, "e5d5", "后兵平六"},
        // Different kinds on one file, and two advisors on one file, need no place word.
        {"rook before a pawn", {"e0K", "e9k", "e5R", "e6P"}, "e5d5", "车五平六"},
        {"rear advisor up", {"e0K", "e9k", "d0A", "d2A"}, "d0e1", "仕六进五"},
        {"front advisor back", {"e0K", "e9k", "d0A", "d2A"}, "d2e1", "仕六退五"},
        // Three, four and five pawns on a file.
        {"front of three", {"e0K", "d9k", "e5P", "e6P", "e7P"}, "e7e8", "前兵进一"},
        {"middle of three", {"e0K", "d9k", "e5P", "e6P", "e7P"}, "e6f6", "中兵平四"},
        {"rear of three", {"e0K", "d9k", "e5P", "e6P", "e7P"}, "e5d5", "后兵平六"},
        {"second of four", {"e0K", "d9k", "e5P", "e6P", "e7P", "e8P"}, "e7d7", "二兵平六"},
        {"last of four", {"e0K", "d9k", "e5P", "e6P", "e7P", "e8P"}, "e5f5", "四兵平四"},
        {"first of five", {"e0K", "d9k", "e4P", "e5P", "e6P", "e7P", "e8P"}, "e8e9", "一兵进一"},
        {"black middle of three", {"e0K", "e9k", "c2p", "c3p", "c4p"}, "c3d3", "中卒平４"},
        // Pawns doubled on two files: place and file, no piece name.
        {"two files, front on the seventh", {"e0K", "d9k", "c5P", "c6P", "e5P", "e6P"}, "c6c7", "前七进一"},
        {"two files, rear on the fifth", {"e0K", "d9k", "c5P", "c6P", "e5P", "e6P"}, "e5f5", "后五平四"},
        {"three and two, middle of three", {"e0K", "d9k", "g5P", "g6P", "g7P", "c5P", "c6P"}, "g6h6", "中三平二"},
        {"three and two, rear of two", {"e0K", "d9k", "g5P", "g6P", "g7P", "c5P", "c6P"}, "c5b5", "后七平八"},
        {"black two files", {"e0K", "e9k", "c4p", "c3p", "g4p", "g3p"}, "c3c2", "前３进１"},
        {"black two files, rear", {"e0K", "e9k", "c4p", "c3p", "g4p", "g3p"}, "g4h4", "后７平８"},
        // A lone pawn beside a doubled file keeps its plain name.
        {"single pawn beside a pair", {"e0K", "d9k", "e5P", "e6P", "a3P"}, "a3a4", "兵九进一"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::chineseMove(c.board.squares, mv(c.move)), c.expected) << c.what;
}

TEST(ChineseNotation, RefusesEmptyAndOffBoardSources) {
    Board board{"e0K", "e9k"};
    EXPECT_EQ(rules::chineseMove(board.squares, mv("a0a1")), "");
    EXPECT_EQ(rules::chineseMove(board.squares, rules::moveOf(0, 255)), "");
    board.squares[0] = 12;  // a rook off the board
    EXPECT_EQ(rules::chineseMove(board.squares, rules::moveOf(0, sq("a0"))), "");
    // A damaged save stacking ten pawns on a file: beyond place words, the plain form.
    Board stacked{"e0K", "e9k"};
    for (int rank = 0; rank <= 9; ++rank) stacked.squares[sq(("a" + std::to_string(rank)).c_str())] = 14;
    EXPECT_EQ(rules::chineseMove(stacked.squares, mv("a9b9")), "兵九平八");
}

// Plays the moves on a FEN's board, then builds the record from the board that results.
rules::GameRecord played(const char* fen, std::initializer_list<const char*> moves) {
    rules::FenBoard board{};
    std::string error;
    EXPECT_TRUE(rules::parseFen(fen, board, &error)) << error;
    std::vector<rules::PlayedMove> list;
    int side = board.side;
    for (const char* m : moves) {
        int move = mv(m);
        int src = rules::moveSrc(move), dst = rules::moveDst(move);
        list.push_back({move, board.squares[dst]});
        board.squares[dst] = board.squares[src];
        board.squares[src] = 0;
        side ^= 1;
    }
    return rules::GameRecord(board.squares, side, list);
}

TEST(GameRecord, RebuildsTheStartAndNumbersTheMoves) {
    rules::GameRecord game = played(rules::kStartFen, {"h2e2", "h9g7", "h0g2", "i9h9", "e2e6"});
    EXPECT_EQ(rules::toFen(game.start()), rules::kStartFen);
    EXPECT_EQ(game.lines(), (std::vector<std::string>{"1. 炮二平五 马８进７", "2. 马二进三 车９平８", "3. 炮五进四"}));
    EXPECT_EQ(game.copyText(), std::string(rules::kStartFen) + " moves h2e2 h9g7 h0g2 i9h9 e2e6");
}

TEST(GameRecord, PutsCapturedPiecesBack) {
    // The cannon takes the knight, the rook takes the cannon back.
    rules::GameRecord game = played(rules::kStartFen, {"h2h9", "i9h9"});
    EXPECT_EQ(rules::toFen(game.start()), rules::kStartFen);
    EXPECT_EQ(game.plies(), (std::vector<std::string>{"炮二进七", "车９平８"}));
}

TEST(GameRecord, AGameBlackOpenedStartsWithAnEllipsis) {
    const char* fen = "3k5/9/9/9/9/9/9/9/4A4/4K4 b - - 0 1";
    rules::GameRecord game = played(fen, {"d9e9", "e1d0"});
    EXPECT_EQ(game.lines(), (std::vector<std::string>{"1. … 将４平５", "2. 仕五退六"}));
    EXPECT_EQ(game.copyText(), std::string(fen) + " moves d9e9 e1d0");
    rules::GameRecord none = played(fen, {});
    EXPECT_TRUE(none.lines().empty());
    EXPECT_EQ(none.copyText(), fen);
}

}  // namespace
