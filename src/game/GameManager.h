// The controller of the game scene: the board, its pieces and lists, the mode and play
// flags, and the frame dispatcher that reveals pieces, runs the countdown, starts gravity
// and steps the shuffle. It sits on the board object "GameManager", which parents every
// hex piece. The rules live in one source file per area:
//   GameManager.cpp  scene start, mode table, frame dispatcher, reveal
//   Board.cpp        building the board, cell positions and names, GetBound, GetBlockPos
//   Groups.cpp       group search, selection, the pop
//   Gravity.cpp      gravity scans, single moves, the settled test
//   Chill.cpp        the chill refill: feed scans and growing columns
//   Additive.cpp     additive rows laid on top of the heap
//   GameOver.cpp     the move test and the end of a game
//   Powerups.cpp     what a power-up adds to a group, and the power-up drop
//   Shuffle.cpp      collecting, hiding, placing and showing the shuffled pieces
//   Progressive.cpp  the level table, the advance and the level rebuild
//   ads/AdReward.cpp the reward of a watched ad
#pragma once

#include <string>
#include <vector>

#include "game/Grid.h"
#include "game/HexBoard.h"
#include "platform/Services.h"

namespace hb {

class GameHud;
class MouseManager;

using Piece = Ref<GameObject>;
using PieceList = std::vector<Piece>;

class GameManager : public Component {
  public:
    // The controller of the loaded game scene; set when the scene starts.
    static Ref<GameManager> instance;

    // --- fields, in declaration order ---------------------------------------------
    std::vector<PrefabPtr> hexPieces;  // one template per colour; index = colour number
    Grid<Piece> cloneArray;            // the board: [x, y]
    PrefabPtr tile;                    // background tile template
    Grid<Ref<GameObject>> tiles;       // the tile of each cell
    Ref<GameObject> canvas;            // its rectangle's height sets `scale`
    // Grid width at build time; afterwards scratch: the width of the row last walked.
    int xSize = HexBoard::kColumns;
    int ySize = HexBoard::kRows;       // number of rows
    float xRowOne = -0.483f;           // x of cell (0, 0) before scaling
    float yRowOne = 1.11f;             // y of cell (0, 0) before scaling
    float xGridSpacingOffset = 1.0f;   // distance between cells of a row
    float yGridSpacingOffset = 0.86f;  // distance between rows
    Vector3 gridOrigin{};              // cell (0, 0) while placing pieces and tiles
    float scale = 0;                   // board scale factor
    PieceList adjacents;               // the current group, in search order
    PieceList board;                   // hidden pieces waiting for the reveal
    PieceList hasNeighbors;            // the move test's result
    PieceList destroy;                 // scratch: every piece under the board object
    PieceList boardOn;                 // held pieces, released after the reveal
    PieceList shuffle;                 // pieces of the running shuffle
    PieceList shuffleRemove;           // shuffle pieces still to hide
    std::vector<Vector3> shufflePos;   // local positions of the shuffle pieces
    std::vector<Cell> shuffleCoor;     // cells of the shuffle pieces
    PieceList reactivate;              // shuffled pieces waiting to show again
    bool isShifting = false;           // a reveal or shuffle is running: no taps, no gravity scan
    bool isMoving = false;             // pieces moving or play suspended: no taps
    bool gameOver = false;             // play has ended (or is frozen by an ad offer)
    bool hexAvail = false;             // gravity requested
    bool canUpdateMoves = true;        // a pop counts as a challenge move
    bool gameOverAD = false;           // an ad offer is pending for this dead end
    bool checkSide = false;            // gravity scan progress marker
    bool checkDown = false;            // gravity scan progress marker: downward pass finished
    bool quickdetect = false;          // run the settled test when the next scan ends settled
    bool chillMode = false;
    bool chalMode = false;
    bool timedMode = false;
    bool additMode = false;
    bool progMode = false;
    bool isCountingDown = false;  // timed mode: the countdown is running
    bool firstCountDown = true;   // timed mode: the countdown has never been started
    bool additCheck = false;      // additive mode: a row follows the next settled scan
    bool proglvlchanged = true;   // progressive mode: a level change is under way
    bool findpwrup = false;       // the current group's power-up has been handled
    bool canShuffle = false;      // the shuffle may begin hiding pieces
    int blocksDestroyed = 0;      // pieces popped by the last pop
    int level = 0;                // colours in play
    float levelNum = 0;           // the stored LevelSelected, as a float
    int leftOverCount = 0;        // pieces the clear-hexes reward removes
    float targetTime = 30;        // timed mode's starting time, seconds
    float timerCount = 0;         // timed mode's remaining time, seconds
    int progLV = 0;               // progressive level counter
    int progMIN = 0;              // progressive score goal
    Ref<GameObject> box;          // screen point (pixels) where the board's centre shows
    Ref<Camera> cam;              // the game camera
    AudioClipPtr selectButtonSFX;
    AudioClipPtr selectSFX;
    AudioClipPtr popSFX;
    Ref<AudioSource> audioSource1;  // pop and button clicks
    Ref<AudioSource> audioSource2;  // selection
    Vector3 savedFirstPos{};        // progressive mode: local position of cell (0, 0)'s piece
    Vector3 savedScale{};           // progressive mode: its local scale

    // --- engine hooks ---------------------------------------------------------------
    void Start() override;   // scene start
    void Update() override;  // frame dispatcher
    void OnDestroy() override;

    // --- controller and frame loop ----------------------------------------------------
    void DetectLevel();
    // Colours in play in a LevelSelected value's mode (the mode table), 0 for a value that
    // selects no mode. For tools that lay out a board before the scene starts.
    static int ColoursInMode(int selected);
    void SlowInst();
    Routine StartCountDownDelay();
    Routine HexRowDelay();

    // --- board --------------------------------------------------------------------------
    void InstantiateBoard();
    Bounds GetBound(GameObject* hexObj);
    Piece GetBlockPos(const Piece& clickedBlock);
    // Shared geometry (the shape is HexBoard's) and naming.
    Vector3 CellPosition(int x, int y) const;  // unscaled, board coordinates
    static std::string PieceName(int x, int y);
    static std::string TileName(int x, int y);

    // --- groups ---------------------------------------------------------------------------
    void findNeighbor(const Piece& clickedBlock);
    void SelConnected();
    void PlaySound();
    void DeselConnected();
    void DestroyConnected();
    void ClearList();
    void ScoreUpdate();

    // --- gravity ----------------------------------------------------------------------------
    Routine FindEmptyHex();
    Routine ShiftHexDown(int x, int yStart, float shiftDelay);
    void NotMovingGODetect();
    // Single moves started and not yet finished. Between a scan's settled end and the end
    // of a move still waiting out its delay, the flags read "at rest" for a moment; this
    // tells whether a piece is really still on its way.
    int PendingMoves() const { return pendingMoves_; }
    // Gravity is under way: requested, or a scan or a single move is still alive. Resuming
    // from the pause must leave `isMoving` to the scans while this holds.
    bool GravityUnderWay() const { return hexAvail || scansAlive_ > 0 || pendingMoves_ > 0; }

    // --- feeds: the chill refill and additive rows --------------------------------------
    Routine ChillModeEmptyDetect();
    Routine ChillMode(int x, int yStart, float shiftDelay);
    Routine delayHexLine();
    void additiveMode();
    Cell findHighestHex();  // (column, row) of the row's anchor; column -1: the top row is taken
    // Feed sequences alive: chill pieces still growing, or an additive row still due.
    int PendingFeeds() const { return pendingFeeds_; }
    // A cell of the board proper (column 7 of an odd row is grid, not board).
    bool OnBoard(int x, int y) const { return HexBoard(ySize).OnBoard(x, y); }
    // A fed piece: drawn colour, placed at `world`, child of the board, filed at (x, y).
    Piece FeedPiece(Vector3 world, Vector3 localScale, int x, int y);

    // --- game over -----------------------------------------------------------------------------
    Routine DelayDetectGO();
    void DetectGameOver();
    void GameOver();
    void GameOverAD();
    PieceList& GetValidHexToDestroy();

    // --- power-ups (Powerups.cpp) -------------------------------------------------------------
    void findPowerup(const Piece& clickedBlock);
    void InstantiatePowerup();
    Cell ProgFindHighestHex();

    // --- ad reward (ads/AdReward.cpp) ------------------------------------------------------
    // A watched ad: the panels close, play goes on and the mode's reward is granted.
    void AdReward();

    // --- shuffle (Shuffle.cpp) ----------------------------------------------------------------
    void GetShuffleBoard();
    void DeactivateShuffleBoard();
    void DoTheShuffle();
    void ReactivateShuffleBoard();
    int LiveShuffleRemove() const;  // entries of `shuffleRemove` that still name a piece
    bool HoldsPieceOutsideShuffle(Cell cell) const;
    // From the pop that collects the pieces until the last one is shown again. Gravity
    // moves nothing meanwhile: a piece that fell out of its collected cell would be dealt
    // into another one and stay in both.
    bool ShuffleUnderWay() const {
        return !shuffleRemove.empty() || !shuffle.empty() || !reactivate.empty();
    }

    // --- progressive levels (Progressive.cpp) -------------------------------------------------
    void UpdateProgMin();
    void DetectLevelEnd(bool noMove, int pieces);  // the move test's progressive rule
    void progInstantiateBoard();
    Routine waitToInstantiate();

    // --- helpers shared by the rule files ------------------------------------------------------
    // The piece count: children of the board object, hidden ones and ones destroyed in
    // this frame included.
    int PieceCount() const;
    static MouseManager* MM(const Piece& p);
    // A cell is empty when it holds no piece (a piece destroyed in an earlier frame reads
    // as none). Free also counts a piece popped in this frame.
    bool IsEmpty(int x, int y) const { return !cloneArray(x, y); }  // the scans' inner test
    bool IsFree(int x, int y) const;

  private:
    // The steps of the frame dispatcher, in their order.
    void CountDown(GameHud* gui);          // timed mode's clock, and its end
    void RevealStep(GameHud* gui);         // the reveal, then what waits for it
    void ShuffleStep();                    // hide, deal and show the shuffled pieces
    void SettleAfterReveal();              // hand the board to gravity
    // Up to `leftOverCount` distinct random pieces pop; `challenge` adds the move counter's
    // score line.
    void ClearHexesPass(bool challenge);
    // Whether a piece popped in this frame still sits somewhere on the grid.
    bool AnyPoppedPieceOnGrid() const;
    void SettledScanEnd();  // the end of a gravity scan that found the board at rest
    // The gravity scan's test of a row, as plain code (every local of a routine lives in
    // its frame, and the scans run thousands of times a game): the column of the first
    // piece in row y (of `xSize` columns) that the scan moves, or -1; `shape` is the board
    // as the scan began.
    int FallingColumn(const HexBoard& shape, int y) const;

    bool gameEnded_ = false;  // GameOver has run for this game
    int pendingMoves_ = 0;
    int scansAlive_ = 0;  // gravity scans started and not yet finished
    int pendingFeeds_ = 0;
    int pendingMoveTests_ = 0;  // delayed move tests started and not yet run
    // Counts a routine while it is alive, however it ends (also when the board goes away
    // and its frame is destroyed).
    struct LiveCount {
        int& n;
        explicit LiveCount(int& counter) : n(counter) { ++n; }
        ~LiveCount() { --n; }
        LiveCount(const LiveCount&) = delete;
        LiveCount& operator=(const LiveCount&) = delete;
    };
    // Starts a delayed move test unless one is already waiting. Used where play would
    // otherwise stall with nobody left to judge the board: an empty board, or a challenge
    // game whose last move was spent.
    void EnsureMoveTestPending();
};

}  // namespace hb
