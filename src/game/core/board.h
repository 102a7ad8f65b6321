// `Board`: the playing field of one level — its layers, the store of cell occupants, the walls,
// touch input and the chain, clearing and refill, and the glue to pets, enemies and obstacles.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/box.h"
#include "game/core/game_core.h"
#include "game/core/parts.h"
#include "game/core/rules/level_data.h"
#include "game/core/rules/spawn.h"
#include "game/core/rules/walls.h"
#include "game/services/rescache.h"
#include "host/agent.h"
#include "host/scene.h"

namespace host {
class Texture;
}  // namespace host

namespace velm {
class Font;
}  // namespace velm

namespace velm::ui {
class TouchNode;
}

namespace game::core {

class Candy;
class Link;
class Wall;

/// The pet set of the endless variant, in place of the save record's.
struct PetSet {
    std::array<std::array<std::optional<int>, 3>, 5> pets;  // levels by slot and position
    std::array<std::optional<int>, 5> use;                  // position in use per slot
};

struct BoardArgs {
    std::shared_ptr<const GameData> gameData;
    GameCore* gameCore = nullptr;
    std::shared_ptr<host::Agent> rtAgent;  // the game's agent; the board runs on a child of it
    std::shared_ptr<host::Node> stage;     // the game's stage; the board's root goes under it
    std::optional<PetSet> petInfos;
};

class Board : public std::enable_shared_from_this<Board> {
public:
    /// Builds the layers, the pieces of the level, the walls, the chain and the touch node.
    /// Raises velm::Error when a part the board needs is not registered (`coreParts`).
    static std::shared_ptr<Board> create(BoardArgs args);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // ---- geometry, store and walls
    std::shared_ptr<Box> getBox(int index) const;
    std::shared_ptr<Box> getBoxFromArray(int column, int row) const;
    void pushBox(int index, const std::shared_ptr<Box>& box);
    void pushBarrier(int index, const std::shared_ptr<Box>& obstacle);
    void popBox(int index);
    void popBarrier(int index);
    /// Every occupant of the store in index order, cells 1..110 (a snapshot).
    std::vector<std::shared_ptr<Box>> occupants() const;

    void newWall(int from, int to, int form, int wallType);
    void popWall(int from, int to);
    /// The wall between two neighbouring cells, or null.
    std::shared_ptr<Wall> getWall(int a, int b) const;
    bool isConnect(int a, int b) const { return walls_.isConnect(a, b); }
    /// A cell that never holds a piece (no code, or the obstacle with no look) among the board's
    /// pieces: drawn as the board's frame.
    bool isHole(int column, int row) const;
    bool checkConnectivity(int last, int current) const { return walls_.checkConnectivity(last, current); }
    const WallGrid& wallGrid() const { return walls_; }

    // ---- display
    void setBrightness(int colour);
    void unsetBrightness();
    void setGrayness();
    void setNormalColor();
    bool isGray() const;
    CsaSheetPtr getCandySheet() const;
    CsaSheetPtr getBarrierSheet() const;
    CsaSheetPtr getPetSheet(const std::string& name) const;
    int getTheme() const { return gameData->theme; }
    void lockOperate();
    void unlockOperate();
    /// The count of the board's input lock (0: touches reach the board).
    int lockCount() const;
    void boxToBack();
    void boxToFront();

    // ---- rounds, colours, hint
    void round();
    void updateCandyProbability();
    const ColourPercent& getCandyProbabilityList() const { return candyProbability; }
    int getRandomIndex();
    void hasConnectivity(std::function<void(std::optional<Triple>)> callback);
    void tipCandy(const Triple& triple);

    // ---- touch input and the chain
    void checkBox(int index);
    void checkAttack();
    void startLink(int colour);
    void cancelLink(bool hadPieces);
    void setComb(double factor);
    double getComb() const { return petComb; }
    void calcAttack(double amount);
    void calcCandyAttack(int colour, double amount);
    void cancelCandyAttack(int colour, double amount);
    void readyIgniteTrigger(int from, int to);
    void cancelIgniteTrigger(int from, int to);
    /// A delayed prop waits for a touched cell / forgets it.
    void itemSelect(int propId);
    void clearItemSelect();
    bool hasItemSelected() const { return selectedProp.has_value(); }

    // ---- clearing, scoring and refill
    void boxAttacking(const std::vector<std::shared_ptr<Candy>>& list);
    void appraise();
    void boxAttackInc();
    void boxAttackDec();
    void ignite(int from, int to);
    void addPoint(Box& piece, int points);
    void addAward(std::string_view name, int num, double x, double y);
    void pointAction(const std::shared_ptr<host::Node>& node);
    void recordCandy(int colour, int delta);
    void recordBarrier(std::string_view className, int delta);
    void refresh(Callback callback);
    void lancherRefresh(Callback callback);
    void setLancherPosition();
    void refreshCandy(Callback callback);
    bool canCreateGem();
    bool canCreateKey();
    /// True while a refill runs.
    bool refilling() const { return downDegree > 0; }
    /// The breaking particles at an occupant (default image for candies).
    void barrierBomb(Box& occupant);

    // ---- pets, enemies and obstacle skills
    Pet* getPet(int slot) const;
    void updatePetSkill();
    void tapPetSkillInfo();
    /// The pet skill panel.
    PetSkillPanel* petSkillInfo() const { return petSkillInfo_.get(); }
    void newPetAttack(const PetAttack& attack);
    void startPetAttack();
    void petAttackInc();
    void petAttackDec();
    void petUseSkill(Callback callback);
    void enemyUseSkill(Callback callback);
    void boxUseSkill(Callback callback);
    std::shared_ptr<Enemy> getEnemy() const;
    int getEnemyNumber() const;
    std::vector<std::shared_ptr<Box>> getCanMoveCandyList() const;
    std::shared_ptr<Box> getCanMoveCandy();
    std::shared_ptr<Box> getCandyForPetSkill();
    std::shared_ptr<Box> getCanMoveCandyWithoutSkill();
    /// The level is won: no hint, the cheer, every pet's cheer.
    void gameWin();
    void bonusTime(Callback callback);
    void perilTime(Callback callback);

    // ---- obstacles from data
    /// `newCandy`: a candy of a piece code (nothing: a random colour) stored at the cell.
    std::shared_ptr<Candy> newCandy(int index, std::optional<int> code);
    /// `newBarrier`: an obstacle of a level code (1 .. 13, 1000, 2000) stored (or laid as a cover).
    std::shared_ptr<Box> newBarrier(int index, int code);
    /// An obstacle of a barrier-table kind ("Gem", "Key" ...) stored at the cell.
    std::shared_ptr<Box> newBarrierOfKind(int index, std::string_view kind);
    /// The same obstacle made at the cell without storing it; `life` in place of the row's (an
    /// enemy skill's barrier).
    std::shared_ptr<Box> makeBarrier(int index, std::string_view kind,
                                     std::optional<double> life = std::nullopt);

    // ---- fields (the names of the design)
    std::shared_ptr<const GameData> gameData;
    GameCore* gameCore = nullptr;
    std::shared_ptr<host::Agent> rtAgent;
    int roundIndex = 0;
    std::shared_ptr<host::Node> stage, mapStage, enemyStage, boxBg, boxFrame, linkStageDown, linkStage,
        boxStage, boxMask, stone, petStage, appraiseStage, bonusStage, controlNode;
    std::shared_ptr<velm::ui::TouchNode> touchNode;
    std::shared_ptr<Link> link;
    int boxAttackNumber = 0;
    int petAttackNumber = 0;
    int petUseSkillNum = 0;
    double bombCD = 0.1;
    int downDegree = 0;
    /// Per refill pass, each piece that moved and the number of consecutive passes it has fallen.
    struct Fall {
        std::weak_ptr<Box> piece;
        int count = 0;
    };
    std::vector<std::vector<Fall>> downTipList;
    double petComb = 1;
    double lastCombo = 0;
    std::optional<Triple> tipList, recordTipList;
    std::optional<int> selectedProp;  // the delayed prop waiting for a cell
    std::optional<int> itemSelected;  // the prop's id, then the touched cell
    SpawnState spawn;
    ColourPercent candyProbability{20, 20, 20, 20, 20};
    std::array<int, 6> candyRecord{};                       // `record.Candy`: candies of each colour 1..5
    std::map<std::string, int, std::less<>> barrierRecord;  // `record` per obstacle class
    std::vector<PetInfo> recordPetSkillInfos;
    std::shared_ptr<Blasts> blasts;
    std::shared_ptr<HintShuffle> hint;
    std::shared_ptr<WinSequence> win;
    Props* props = nullptr;  // the game's props in play, set by the game
    int slugCount = 0;       // slugs thrown onto this board and not removed (at most 6)

    /// Occupants made by this board since it was built (for the invariants of tests).
    std::size_t occupantsMade() const { return made_; }

private:
    explicit Board(BoardArgs args);
    void build(std::optional<PetSet> petInfos);
    void buildLayers();
    void initBox();
    void drawHoles();
    void initWall();
    void initPet(const std::optional<PetSet>& petInfos);
    std::vector<PetInfo> petInfosFromRecord(const std::optional<PetSet>& petInfos, bool atStart);
    void registerTouch();
    void refillPass(Callback callback);
    std::shared_ptr<Box> spawnPiece(int cell);
    void finishRefill(Callback callback);
    friend class Box;

    WallGrid walls_;
    std::array<std::shared_ptr<Wall>, kCells + 1> downWalls_, rightWalls_;
    std::array<std::shared_ptr<Box>, kCells + kColumns + 2> store_;
    std::vector<std::shared_ptr<Box>> falling_;  // pieces between two cells of a refill pass
    std::array<std::shared_ptr<Pet>, 6> petQueue_;
    std::shared_ptr<PetSkillPanel> petSkillInfo_;
    std::shared_ptr<EnemyWaves> map_;
    bool clearing_ = false;      // the clearing's join is armed
    bool petAttacking_ = false;  // the pets' attack's join is armed
    bool dragging_ = false;
    host::TimerId releaseTimer_ = 0;
    std::size_t made_ = 0;
    std::shared_ptr<velm::Font> pointFont_;  // the score numbers' font, held while the board lives
    std::vector<std::shared_ptr<host::Texture>> burstImages_;  // the break bursts' images, likewise
};

}  // namespace game::core
